/*
 * Plays the ending as a chain of step counters in fixedUpdate(). startTimer holds back the start,
 * runningTimer picks pictures and sounds of the first sequence, then starts again at 1 for the
 * second, which pauseTimer halts once on the way. When the second count reaches PERCENTAGE_AT, the
 * gem share worked out in awake() appears and the completion is reported. update() watches for the
 * tap or Confirm that starts the fade to the title.
 */
#include "game/ui/Ending.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/services/Achievements.h"
#include "game/services/GameServices.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/TransitionController.h"

namespace tw {

namespace {

// Picture numbers start at 1 and the list at 0, so picture 1 lands in entry 0. A missing picture
// keeps its null entry, which leaves the timing of the others unchanged.
std::vector<const eng::Sprite*> loadSequence(eng::Resources& res, const char* prefix, int count) {
    std::vector<const eng::Sprite*> out(static_cast<std::size_t>(count), nullptr);
    for (int i = 1; i <= count; ++i) {
        const std::string name = Ending::pictureName(prefix, i);
        if (res.hasSprite(name)) out[static_cast<std::size_t>(i - 1)] = res.sprite(name);
    }
    return out;
}

// Takes a pointer to member, so the clip is read from the sound manager only once one is known to
// exist.
void play(const SoundManager::Clip SoundManager::*clip) {
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->*clip, 1.0f, false);
}

} // namespace

// 30 gems out of 120 give 25; a count above the total is capped at 100.
float Ending::percentOf(int gemsCollected) {
    return std::min(static_cast<float>(gemsCollected) / static_cast<float>(GameController::totalGemsInGame) * 100.0f,
                    100.0f);
}

// Picture 7 becomes prefix + "0007" and 12 becomes prefix + "0012". The padding fits one and two
// digits, so a sequence must stay below 100 pictures.
std::string Ending::pictureName(const char* prefix, int i) {
    return std::string(prefix) + (i > 9 ? "00" : "000") + std::to_string(i);
}

void Ending::awake() {
    eng::Engine& e = engine();
    firstPartSprites = loadSequence(e.resources(), FIRST_PREFIX, nImages1);
    secondPartSprites = loadSequence(e.resources(), SECOND_PREFIX, nImages2);
    if (percentageContainer) percentageContainer->setActive(false);

    percentGems = percentOf(GameController::totalGemsCollected);
    std::ostringstream line;
    line << "GEMS COLLECTED: " << percentGems << "%";
    eng::Log::info(line.str());

    if (SoundManager* sm = SoundManager::instance) sm->fadeOutMusic();

    if (GameController::singleLifeCompleteIsOn == 1) {
        eng::Log::info("REPORT ACHIEVEMENT: SINGLE LIFE COMPLETION");
        Achievements::report(Achievements::SINGLE_LIFE_COMPLETION);
        // Cleared and saved straight after the report, so the same run is not reported again at a
        // later ending.
        e.prefs().setInt(progress::SINGLE_LIFE_COMPLETE_IS_ON, 0);
        e.prefs().save();
    }
    GameServices::TrackScreenView("Ending");
}

void Ending::show(const std::vector<const eng::Sprite*>& seq, std::size_t i) {
    // A missing picture leaves the last one standing.
    if (picture && i < seq.size() && seq[i]) picture->sprite = seq[i];
}

void Ending::fixedUpdate() {
    // The counter starts at 1 and reaches 50 on the 49th step; the first picture shows in that
    // same step.
    if (startTimer >= 1 && ++startTimer == 50) {
        startTimer = 0;
        runningTimer = 1;
    }

    if (firstPart) {
        if (runningTimer < 1) return;
        // The integer division holds a picture for two steps: counts 2 and 3 both give entry 1,
        // and 185 gives 92. From 186 on the last entry, 93, stays.
        show(firstPartSprites, runningTimer <= 185 ? static_cast<std::size_t>(runningTimer / 2) : nImages1 - 1);
        ++runningTimer;
        if (runningTimer >= 241) {
            // From count 241 the value grows by 0.2 a step, and the second sequence takes over
            // once it has passed 1.
            fadingOpacity += 0.2f;
            if (fadingOpacity > 1) {
                firstPart = false;
                fadingOpacity = 1;
                runningTimer = 1;
            }
        } else if (runningTimer == 75) {
            play(&SoundManager::knifeHitAudioClip);
        } else if (runningTimer == 180) {
            play(&SoundManager::flipTileAudioClip);
        }
        return;
    }

    // The halt begins when the second count reaches 48. That count, and with it entry 24, is held
    // until pauseTimer gets to 30, 29 steps later, when counting resumes in the same step.
    if (pauseTimer >= 1 && ++pauseTimer == 30) pauseTimer = 0;
    if (runningTimer >= 1) {
        show(secondPartSprites, runningTimer <= 115 ? static_cast<std::size_t>(runningTimer / 2) : nImages2 - 1);
        if (pauseTimer == 0 && ++runningTimer == 48) pauseTimer = 1;
    }
    if (runningTimer == 8) play(&SoundManager::finishAudioClip);
    if (runningTimer == 118) play(&SoundManager::gemsSpendAudioClip);
    // The count keeps rising past this value, so the block runs once. The cast cuts off the
    // fraction: 66.7 shows as 66.
    if (runningTimer == PERCENTAGE_AT) {
        if (percentageContainer) percentageContainer->setActive(true);
        if (percent) percent->setValue(static_cast<int>(percentGems));
        eng::Log::info("REPORT ACHIEVEMENT: GAME COMPLETED");
        Achievements::report(Achievements::COMPLETE_THE_GAME);
    }
}

void Ending::update() {
    // The tap area answers on touch-down, once the figure is about to show.
    if (leaving_ || firstPart || runningTimer < TAP_FROM) return;
    if (!((tap && tap->down) || engine().input().keyDown(eng::Key::Confirm))) return;
    // Set before the fade starts, so further taps during it do not start another.
    leaving_ = true;
    TransitionController::useDog = false;
    if (transition) transition->fadeIn(TransitionController::TITLE, false, 0.08f);
}

} // namespace tw
