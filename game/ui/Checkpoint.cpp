/*
 * Runs the dog house purchase dialog, from its opening pop to the payment. open() looks up the
 * price, fills in the texts and picks the live or the grey video button; update() then plays the
 * animations and passes presses and keys on to pay(), watchAd() or close(). The object's active
 * flag is the open state, while openTimer and refuseTimer only drive the two animations. A refused
 * payment leaves the dialog open, and a successful one writes the new gem total to the preferences
 * before the pad is unlocked.
 */
#include "game/ui/Checkpoint.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Trig.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/level/Level.h"
#include "game/objects/DogHousePad.h"
#include "game/services/GameServices.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {
constexpr float OPEN_Y = 16;
constexpr float HELD_SINK = 4;
} // namespace

// Hides the dialog and records the resting places of the price and the pay button. They have to be
// read here, before update() starts to shift them, as every later position is worked out from
// them.
void Checkpoint::awake() {
    object().setLocalPosition({0, OPEN_Y, 0});
    object().setActive(false);
    if (gemCost) gemCostPosY = gemCost->object().localPosition().y;
    if (gemCost) costX_ = gemCost->object().localPosition().x;
    if (payButton) payX_ = payButton->object().localPosition().x;
}

// Derives the line from cost, so cost must be current when this runs. With a price of 10 and 7
// gems it reads "NEED 3 MORE GEMS", with 9 gems "NEED 1 MORE GEM", and with 10 or more it is
// hidden. Without a game controller nothing counts as missing.
void Checkpoint::showShortfall() {
    if (!needMore) return;
    const GameController* gc = GameController::instance;
    const int missing = gc ? cost - gc->totalGems : 0;
    if (missing > 0) {
        needMore->object().setActive(true);
        needMore->setStringValue("NEED " + std::to_string(missing) + (missing == 1 ? " MORE GEM" : " MORE GEMS"));
    } else {
        needMore->object().setActive(false);
    }
}

void Checkpoint::refuse() {
    // Starts the shake at its first frame, also when an earlier one is still running. update()
    // calls pay() before it reaches the shake, so the movement begins in the same frame as the
    // press.
    refuseTimer = 1;
    showShortfall();
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->noShakeAudioClip, 0.9f, false);
}

bool Checkpoint::isOpen() const { return object().activeSelf(); }

void Checkpoint::open() {
    // A call while the opening pop still plays is ignored, so the pop does not start over.
    if (openTimer != 0) return;
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->menuOpenAudioClip, 0.8f, false);
    openTimer = 1;
    object().setActive(true);
    const eng::Vec3 s = object().localScale();
    object().setLocalScale({1.1f, 1.1f, s.z});

    const int level = GameController::currentLevelIndex;
    // The index is checked before the table is read; outside a valid level the previous cost
    // stays.
    if (const GameController* gc = GameController::instance; gc && level >= 0 && level < GameController::LEVEL_COUNT)
        cost = gc->levelParameters[static_cast<std::size_t>(level)].cost;
    if (gemCost) gemCost->setValue(cost);
    // A shake cut short by closing does not carry on here; the next update() puts the button and
    // the price back at rest.
    refuseTimer = 0;
    showShortfall();

    const bool video = GameServices::IsVideoAdAvailable();
    if (watchAdGreyButton) watchAdGreyButton->setActive(!video);
    if (watchAdButton) watchAdButton->object().setActive(video);
    keys_.reset({payButton, watchAdButton});
    GameServices::TrackScreenView("Checkpoint");
}

void Checkpoint::close() {
    object().setActive(false);
    // Needed when the dialog closes in the middle of its pop: a timer left above 0 would make the
    // next open() return at once.
    openTimer = 0;
}

DogHousePad* Checkpoint::currentPad() {
    const Level* level = GameController::getCurrentLevel();
    return level && level->dogHousePad ? level->dogHousePad->getComponent<DogHousePad>() : nullptr;
}

// Checks come first and changes after: enough gems, then a pad that is still locked, and only then
// are gems taken. The new total goes to the counter and the preferences before the pad opens.
void Checkpoint::pay() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    if (gc->totalGems < cost) {
        refuse(); // not enough: the dialog stays open and says how many more it takes
        return;
    }
    DogHousePad* pad = currentPad();
    const int level = GameController::currentLevelIndex;
    // The range test must stay in front of the lookup, since the current level index may lie
    // outside the checkpoints list.
    const bool locked = level >= 0 && level < static_cast<int>(gc->checkpoints.size()) &&
                        gc->checkpoints[static_cast<std::size_t>(level)] != progress::CHECKPOINT_UNLOCKED;
    if (!pad || !locked) {
        // Nothing left to buy here (the dog house went away or is open already): never take gems
        // for it.
        eng::Log::warn("checkpoint dialog: no locked dog house in level " + std::to_string(level) + "; no gems taken");
        close();
        return;
    }
    gc->totalGems -= cost;
    if (gc->ui && gc->ui->gemCount) gc->ui->gemCount->setValue(gc->totalGems);
    eng::PrefsStore& prefs = engine().prefs();
    prefs.setInt(progress::TOTAL_GEMS, gc->totalGems);
    prefs.save();
    pad->unlock();
    close();
    GameServices::TrackEvent("Unlock Checkpoint", "Paid Gems", "");
}

void Checkpoint::watchAd() {
    close();
    // Paused before asking: an answer that comes at once resumes the game again.
    if (GameController* gc = GameController::instance) gc->pauseForVideo();
    GameServices::ShowVideoAd();
    if (SoundManager* sm = SoundManager::instance) sm->fadeOutMusic();
    GameServices::TrackEvent("Unlock Checkpoint", "Watched Ad", "");
}

void Checkpoint::update() {
    if (openTimer > 0) {
        ++openTimer;
        // The pop shrinks from the 1.1 set in open() by 0.02 a frame: the timer goes to 2 and
        // gives 1.08, then 1.06, 1.04, 1.02, and at 6 the scale is 1 and the timer returns to 0.
        float s = static_cast<float>(6 - openTimer) / 50 + 1;
        if (s <= 1) {
            s = 1;
            openTimer = 0;
        }
        const eng::Vec3 cur = object().localScale();
        object().setLocalScale({s, s, cur.z});
    }

    SimpleButton* chosen = keys_.update(engine().input(), {payButton, watchAdButton});
    auto taken = [chosen](SimpleButton* b) { return b && (b->isPressed() || chosen == b); };

    if (closeButton && closeButton->isPressed()) close();
    if (taken(payButton)) pay();
    if (taken(watchAdButton)) watchAd();
    if (gemCost) gemCost->object().setLocalY(payButton && payButton->down ? gemCostPosY - HELD_SINK : gemCostPosY);
    // The refusal: the pay button and its price shake a few times, dying away, and the line jumps.
    float shake = 0;
    if (refuseTimer > 0) {
        const float t = static_cast<float>(refuseTimer);
        // The factor in brackets fades the swing from 23/24 of 3.5 units at frame 1 to nothing at
        // frame 24, so the button ends exactly at rest.
        shake = eng::portableSin(t * 1.3f) * 3.5f * (1 - t / REFUSE_FRAMES);
        // The line starts at about 1.22 times its size and is back to 1 from frame 8 on.
        if (needMore) needMore->setScale2(1 + 0.25f * std::max(0.0f, 1 - t / 8));
        refuseTimer = refuseTimer >= REFUSE_FRAMES ? 0 : refuseTimer + 1;
    }
    // Set from the resting place plus the offset and not added to the current position, so shakes
    // cannot make the button drift.
    if (payButton) payButton->object().setLocalX(payX_ + shake);
    if (gemCost) gemCost->object().setLocalX(costX_ + shake);
    if (engine().input().keyDown(eng::Key::Back)) close();
}

} // namespace tw
