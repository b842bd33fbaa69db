/*
 * Runs the dog house chooser: activate opens it on the last checkpoint level, update reads the
 * buttons and keys, and updateGraph redraws the number, gem counts and go button after a change of
 * selection. The static helpers turn levels into dog house numbers and back by walking the
 * controller's checkpoint states. levelSelected is the shared state; go copies it to the
 * controller and the stored preferences before the game scene is loaded again.
 */
#include "game/ui/LevelSelect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/services/GameServices.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/TransitionController.h"

namespace tw {

namespace {
constexpr int LAST_LEVEL = GameController::LEVEL_COUNT - 1;

int checkpointState(int level) {
    const GameController* gc = GameController::instance;
    // Without a controller, or for a level outside its list, the answer is 0 (no dog house), so
    // the loops up to LEVEL_COUNT may run past a shorter list.
    if (!gc || level < 0 || level >= static_cast<int>(gc->checkpoints.size())) return 0;
    return gc->checkpoints[static_cast<std::size_t>(level)];
}

bool usable(const SimpleButton* b) { return b && b->clickable; }
} // namespace

// With dog houses at levels 0, 4 and 9, level 4 gives 2 and level 9 gives 3: the level's own dog
// house is not counted, the starting 1 stands for it.
int LevelSelect::getCheckpointDisplayNumber(int level) {
    int n = 1;
    for (int i = 0; i < level && i < GameController::LEVEL_COUNT; ++i)
        if (checkpointState(i) != 0) ++n;
    return n;
}

int LevelSelect::getFirstLevelForCheckpoint(int cp) {
    int last = -1;
    int count = 0;
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
        // Tested before the level is taken, so the walk stops just after the wanted dog house.
        // With dog houses at 0, 4 and 9, cp 1 reaches a count of 2 at level 4, breaks at level 5
        // and returns 4.
        if (count > cp) break;
        last = i;
        if (checkpointState(i) != 0) ++count;
    }
    return last;
}

// With dog houses at 0, 4 and 9, cp 1 gives 9 - 1 = 8, the level before the next dog house.
int LevelSelect::getLastLevelForCheckpoint(int cp) { return getFirstLevelForCheckpoint(cp + 1) - 1; }

bool LevelSelect::isLast(int level) {
    for (int i = level + 1; i < GameController::LEVEL_COUNT; ++i)
        if (checkpointState(i) == progress::CHECKPOINT_UNLOCKED) return false;
    return true;
}

bool LevelSelect::isFirst(int level) {
    for (int i = 0; i < level && i < GameController::LEVEL_COUNT; ++i)
        if (checkpointState(i) == progress::CHECKPOINT_UNLOCKED) return false;
    return true;
}

void LevelSelect::awake() {
    object().setLocalPosition({0, 0, 0});
    object().setActive(false);
}

void LevelSelect::activate() {
    // Ignored while the opening zoom is still running.
    if (openTimer != 0) return;
    openTimer = 1;
    object().setActive(true);
    const eng::Vec3 s = object().localScale();
    object().setLocalScale({1.1f, 1.1f, s.z});
    if (const GameController* gc = GameController::instance) levelSelected = gc->lastCheckPointLevel;
    updateGraph();
    if (SoundManager* sm = SoundManager::instance) sm->playSound(sm->menuOpenAudioClip, 0.8f, false);
    GameServices::TrackScreenView("Level Select");
}

void LevelSelect::deactivate() {
    object().setActive(false);
    // A timer left over from a zoom cut short would make activate refuse the next opening.
    openTimer = 0;
}

void LevelSelect::updateGraph() {
    const GameController* gc = GameController::instance;
    if (goButton) {
        const bool unlocked = checkpointState(levelSelected) == progress::CHECKPOINT_UNLOCKED;
        goButton->spriteUp = unlocked ? upActiveSprite : upGreySprite;
        goButton->setClickable(unlocked);
    }
    const int n = getCheckpointDisplayNumber(levelSelected);
    if (levelNumber) levelNumber->setValue(n);
    // Display numbers start at 1 and cp at 0, so n - 1 is the selected stretch and n the one after
    // it. With dog houses at 0, 4 and 9 and level 4 selected, n is 2 and the sums cover levels 4
    // to 8.
    const int from = getFirstLevelForCheckpoint(n - 1);
    const int to = getFirstLevelForCheckpoint(n) - 1;
    int collected = 0;
    int available = 0;
    const eng::PrefsStore& prefs = engine().prefs();
    for (int level = std::max(from, 0); level <= to; ++level) {
        collected += prefs.getInt(progress::gemsCollectedKey(level));
        if (gc) available += gc->getTotalGemsInLevel(level);
    }
    if (number1) number1->setValue(collected);
    if (number2) number2->setValue(available);
    // From 10 gems on the count has a second digit, and the icon moves 7 units further left.
    if (gem) gem->setLocalX(collected <= 9 ? -20.0f : -27.0f);
}

void LevelSelect::update() {
    GameController* gc = GameController::instance;
    const eng::InputState& in = engine().input();

    if (openTimer > 0) {
        // The zoom shrinks from 1.10 at timer 1 through 1.08 at 2 down to 1 at 6, where the timer
        // returns to 0.
        const float s = static_cast<float>(6 - openTimer) / 50 + 1;
        openTimer = s <= 1 ? 0 : openTimer + 1;
        const eng::Vec3 cur = object().localScale();
        object().setLocalScale({std::max(s, 1.0f), std::max(s, 1.0f), cur.z});
    }

    if (closeButton && closeButton->isPressed()) {
        deactivate();
        if (gc) gc->unpauseGame();
    }

    // The key counts only while the go button is clickable, which updateGraph allows for unlocked
    // dog houses, so Confirm cannot start from a locked one.
    const bool goKey = in.keyDown(eng::Key::Confirm) && usable(goButton);
    if (goKey) goButton->playClick();
    if (goButton && (goButton->isPressed() || goKey)) {
        eng::PrefsStore& prefs = engine().prefs();
        if (GameController::singleLifeCompleteIsOn == 1) {
            // Only the stored flag: the run that is loaded keeps its own until the next start-up.
            prefs.setInt(progress::SINGLE_LIFE_COMPLETE_IS_ON, 0);
            prefs.save();
        }
        // Kept in the controller, where activate reads it back, and in the preferences, which are
        // saved before the fade to the game scene begins.
        if (gc) gc->lastCheckPointLevel = levelSelected;
        prefs.setInt(progress::LAST_CP, levelSelected);
        prefs.save();
        if (gc && gc->transition) gc->transition->fadeIn(TransitionController::GAME, true, 0.08f);
    }

    const bool rightKey = in.keyDown(eng::Key::Right);
    if (rightKey && rightButton) rightButton->playClick();
    if (rightButton && (rightButton->isPressed() || rightKey)) {
        if (isLast(levelSelected)) return;
        if (levelSelected < LAST_LEVEL) {
            // Steps at least once, then on over levels without a dog house; a locked one also ends
            // the walk. isLast has just shown that an unlocked one lies ahead, so the walk ends on
            // a dog house.
            do
                ++levelSelected;
            while (levelSelected < LAST_LEVEL && checkpointState(levelSelected) == 0);
            updateGraph();
        }
    }

    const bool leftKey = in.keyDown(eng::Key::Left);
    if (leftKey && leftButton) leftButton->playClick();
    if (leftButton && (leftButton->isPressed() || leftKey)) {
        if (isFirst(levelSelected)) return;
        if (levelSelected >= 1) {
            // The same walk downwards; the isFirst test above ensures there is a dog house to stop
            // on.
            do
                --levelSelected;
            while (levelSelected > 0 && checkpointState(levelSelected) == 0);
            updateGraph();
        }
    }

    if (in.keyDown(eng::Key::Back)) {
        deactivate();
        if (gc) gc->unpauseGame();
    }
}

} // namespace tw
