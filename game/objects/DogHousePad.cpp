/*
 * Runs the checkpoint on a dog house: its lit or dark look, the basket where the dog wakes up, the
 * hint for a locked house, and the saved checkpoint state. A landing either opens the dialog or
 * calls activate(); unlock() records the new state and then calls activate() too. Activation
 * darkens the pad that was active before and starts a timer, which fixedUpdate turns into frames.
 * The checkpoint states live in the GameController, shared by all pads, and are written to the
 * preferences when they change.
 */
#include "game/objects/DogHousePad.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Trig.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/services/Achievements.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/TextComponent.h"
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>

namespace tw {

// Looks up the parents once and keeps the result, so later calls cost nothing.
Level* DogHousePad::ownLevel() {
    // The pad is built as a child of its level.
    if (!level)
        for (eng::Object* o = object().parent(); o && !level; o = o->parent())
            level = o->getComponent<Level>();
    return level;
}

void DogHousePad::showDogHouseFrame(int frame) {
    Level* l = ownLevel();
    if (!l || !l->dogHouse || doghouseSrites.empty()) return;
    auto* sr = l->dogHouse->getComponentInChildren<eng::SpriteRenderer>();
    if (!sr) return;
    // The clamp lets callers pass a frame beyond a short sprite list. It needs a non-empty list,
    // since the upper bound would otherwise be -1; the check above sees to that.
    sr->sprite = doghouseSrites[static_cast<std::size_t>(
        std::clamp<int>(frame, 0, static_cast<int>(doghouseSrites.size()) - 1))];
}

void DogHousePad::showBasketFrame(int frame) {
    Level* l = ownLevel();
    if (!l || !l->dogBasket || dogBasketSprites.empty()) return;
    // The basket's picture may hang from a child of its object: the drawer that shows.
    std::vector<eng::SpriteRenderer*> drawers;
    l->dogBasket->getComponentsInChildren(drawers);
    auto it =
        std::find_if(drawers.begin(), drawers.end(), [](const eng::SpriteRenderer* r) { return r->enabled; });
    if (it == drawers.end()) return;
    eng::SpriteRenderer* sr = *it;
    sr->sprite = dogBasketSprites[static_cast<std::size_t>(
        std::clamp<int>(frame, 0, static_cast<int>(dogBasketSprites.size()) - 1))];
}

// Changes the look at once and leaves activateTimer and the saved checkpoint alone; activate()
// uses it to darken the previous pad.
void DogHousePad::setActivated(bool a) {
    activated = a;
    showDogHouseFrame(a ? static_cast<int>(doghouseSrites.size()) - 1 : 0);
}

void DogHousePad::setDisplayNumber(int levelNumber) {
    if (number) number->setValue(LevelSelect::getCheckpointDisplayNumber(levelNumber));
}

void DogHousePad::start() {
    ownLevel();
    GameController* gc = GameController::instance;
    // Must be set before placeBasket, which uses the dog without a check when it is to wake up.
    dog = gc ? gc->dog : nullptr;
    // The dog sleeps in its basket only where play starts: the level the game started in, whose
    // pad construction lit.
    placeBasket(level && level->index == GameController::currentLevelIndex && activated && dog);
}

// With wakeUp true the caller must have made sure that dog is set. Without a basket nothing is
// marked as done, so fixedUpdate can try again later.
void DogHousePad::placeBasket(bool wakeUp) {
    if (basketPlaced_ || !level || !level->dogBasket) return;
    // The shift is relative, so a second run would move the basket by another 34 and -30 units.
    basketPlaced_ = true;
    level->dogBasket->translate(BASKET_SHIFT);
    if (wakeUp) {
        dogBasketTimer = 1;
        dog->autoStartTimer = 1; // the dog waits
    } else {
        // No wake-up here, so the basket goes straight to its last, empty frame.
        showBasketFrame(static_cast<int>(dogBasketSprites.size()) - 1);
    }
}

void DogHousePad::fixedUpdate() {
    // A level built while the dog plays may make its basket after its pad.
    if (!basketPlaced_) placeBasket(false);

    if (activateTimer > 0) {
        activated = true;
        // Two steps per frame: timer 1 shows frame 0 and timer 75 shows frame 37, which then
        // stays.
        showDogHouseFrame(activateTimer / 2);
        activateTimer = activateTimer == ACTIVATE_STEPS ? 0 : activateTimer + 1;
    }

    if (dogBasketTimer > 0) {
        showBasketFrame(dogBasketTimer / 2);
        // Compares the value before the increment, so step 62 still shows frame 31 before the
        // timer is cleared and the dog released.
        if (dogBasketTimer++ == WAKE_UP_STEPS) {
            dogBasketTimer = 0;
            if (dog) {
                dog->setColor({1, 1, 1, 1});
                dog->autoStartTimer = 0; // the dog may start
            }
        }
    }
}

bool DogHousePad::showsWayIn() const {
    const GameController* gc = GameController::instance;
    if (!gc || !level || level->index != GameController::currentLevelIndex) return false;
    const auto i = static_cast<std::size_t>(level->index);
    if (i >= gc->checkpoints.size() || gc->checkpoints[i] != progress::CHECKPOINT_LOCKED) return false;
    // Only until the player has found a way in: one unlocked house is the start's.
    if (std::count(gc->checkpoints.begin(), gc->checkpoints.end(), progress::CHECKPOINT_UNLOCKED) > 1) return false;
    if (gc->ui && gc->ui->checkpoint && gc->ui->checkpoint->isOpen()) return false;
    const DogController* d = gc->dog;
    // Standing on the house or being dead hides the hint as well; without a dog, neither can
    // apply.
    return !(d && (d->hitDogHouse || d->deadTimer > 0));
}

void DogHousePad::update() {
    if (!wayIn) return;
    const bool show = showsWayIn();
    if (wayIn->activeSelf() != show) {
        wayIn->setActive(show);
        // The text is filled in on first showing, and a text that is already there is kept.
        if (show && wayInText && wayInText->getStringValue().empty()) wayInText->setStringValue(WAY_IN_TEXT);
    }
    if (!show) return;
    // A hop every second, frame-driven so it also moves while the game stands still.
    const float t = static_cast<float>(engine().frameCount() % 60) / 60.0f;
    const eng::Vec3 p = wayIn->localPosition();
    // The sine covers half a wave per 60 frames, so the height goes from 54 up to 59 at frame 30
    // and back.
    wayIn->setLocalPosition({p.x, WAY_IN_Y + 5 * std::fabs(eng::portableSin(t * 3.14159f)), p.z});
}

// Stores currentLevelIndex rather than the pad's own level index, so it has to be called on the
// current level's pad. The activated flag itself follows on the next fixedUpdate.
void DogHousePad::activate() {
    if (activated || activateTimer != 0) return;
    activateTimer = 1;
    GameController* gc = GameController::instance;
    if (gc)
        if (Level* previous = GameController::getLevel(gc->lastCheckPointLevel);
            previous && previous->dogHousePad)
            if (auto* pad = previous->dogHousePad->getComponent<DogHousePad>()) pad->setActivated(false);
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->checkPointAudioClip, 0.7f, false);
    if (gc) gc->lastCheckPointLevel = GameController::currentLevelIndex;
    eng::PrefsStore& prefs = engine().prefs();
    prefs.setInt(progress::LAST_CP, GameController::currentLevelIndex);
    prefs.save();
}

// A checkpoint in neither of the two states below is ignored, as is a level index outside the
// list.
void DogHousePad::dogLanded() {
    GameController* gc = GameController::instance;
    const int i = GameController::currentLevelIndex;
    if (!gc || i < 0 || i >= static_cast<int>(gc->checkpoints.size())) return;
    if (gc->checkpoints[i] == progress::CHECKPOINT_LOCKED) {
        if (gc->ui && gc->ui->checkpoint) gc->ui->checkpoint->open();
    } else if (gc->checkpoints[i] == progress::CHECKPOINT_UNLOCKED) {
        activate();
    }
}

void DogHousePad::unlock() {
    GameController* gc = GameController::instance;
    const int i = GameController::currentLevelIndex;
    if (!gc || i < 0 || i >= static_cast<int>(gc->checkpoints.size())) {
        eng::Log::warn("dog-house pad: no game or no checkpoint for level " + std::to_string(i) +
                       "; not unlocked");
        return;
    }
    // Leaving here also keeps the achievement from being reported again for a house that is
    // already unlocked.
    if (gc->checkpoints[i] == progress::CHECKPOINT_UNLOCKED) return;
    gc->checkpoints[i] = progress::CHECKPOINT_UNLOCKED;
    eng::PrefsStore& prefs = engine().prefs();
    prefs.setInt(progress::checkpointKey(i), progress::CHECKPOINT_UNLOCKED);
    // Saved before activate(), which returns early without saving if the pad is already active or
    // animating.
    prefs.save();
    activate();
    const auto unlocked =
        std::count(gc->checkpoints.begin(), gc->checkpoints.end(), progress::CHECKPOINT_UNLOCKED);
    // The count already includes this house. Testing for equality reports the achievement on the
    // unlock that brings it from 49 to 50.
    if (unlocked == CHECKPOINTS_FOR_ALL) {
        eng::Log::info("REPORT ACHIEVEMENT: ALL CHECKPOINTS UNLOCKED");
        Achievements::report(Achievements::UNLOCK_ALL_DOGHOUSES);
    }
}

} // namespace tw
