#include "game/ui/Checkpoint.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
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

namespace tw {

namespace {
constexpr float OPEN_Y = 16;
constexpr float HELD_SINK = 4;
} // namespace

void Checkpoint::awake() {
    object().setLocalPosition({0, OPEN_Y, 0});
    object().setActive(false);
    if (gemCost) gemCostPosY = gemCost->object().localPosition().y;
}

bool Checkpoint::isOpen() const { return object().activeSelf(); }

void Checkpoint::open() {
    if (openTimer != 0) return;
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->menuOpenAudioClip, 0.8f, false);
    openTimer = 1;
    object().setActive(true);
    const eng::Vec3 s = object().localScale();
    object().setLocalScale({1.1f, 1.1f, s.z});

    const int level = GameController::currentLevelIndex;
    if (const GameController* gc = GameController::instance; gc && level >= 0 && level < GameController::LEVEL_COUNT)
        cost = gc->levelParameters[static_cast<std::size_t>(level)].cost;
    if (gemCost) gemCost->setValue(cost);

    const bool video = GameServices::IsVideoAdAvailable();
    if (watchAdGreyButton) watchAdGreyButton->setActive(!video);
    if (watchAdButton) watchAdButton->object().setActive(video);
    keys_.reset({payButton, watchAdButton});
    GameServices::TrackScreenView("Checkpoint");
}

void Checkpoint::close() {
    object().setActive(false);
    openTimer = 0;
}

DogHousePad* Checkpoint::currentPad() {
    const Level* level = GameController::getCurrentLevel();
    return level && level->dogHousePad ? level->dogHousePad->getComponent<DogHousePad>() : nullptr;
}

void Checkpoint::pay() {
    GameController* gc = GameController::instance;
    if (!gc || gc->totalGems < cost) return; // not enough: the dialog stays open
    DogHousePad* pad = currentPad();
    const int level = GameController::currentLevelIndex;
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
    if (engine().input().keyDown(eng::Key::Back)) close();
}

} // namespace tw
