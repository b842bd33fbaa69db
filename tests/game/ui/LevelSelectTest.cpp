/*
 * Checks the dog house arithmetic of the level select, then works the dialog itself with taps,
 * keys and frames. Everything starts from the controller's checkpoints, where 0 is a dog house not
 * seen, 1 a locked one and 2 an unlocked one. The open helper writes these states before it
 * activates the dialog and then runs the opening zoom to its end, so the tests that use it tap a
 * dialog at rest. The gem tests reuse the same fixture and add saved gem counts, which have to be
 * in the prefs before open is called.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "game/core/Progress.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/TextComponent.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

// The checkpoint states the arithmetic reads, on a controller of its own.
void setStates(GameController& gc, std::initializer_list<std::pair<int, int>> states) {
    // Cleared first, so a level missing from the list counts as unseen whatever the start of the
    // game wrote there.
    std::fill(gc.checkpoints.begin(), gc.checkpoints.end(), 0);
    for (auto [level, state] : states) gc.checkpoints[static_cast<std::size_t>(level)] = state;
}

TEST(LevelSelectArithmetic, CountsTheDogHousesSeen) {
    UiHarness h("ls-arith");
    GameController& gc = h.start();
    setStates(gc, {{0, 2}, {5, 1}, {9, 2}});
    EXPECT_EQ(LevelSelect::getCheckpointDisplayNumber(0), 1);
    EXPECT_EQ(LevelSelect::getCheckpointDisplayNumber(5), 2);
    // The number is one more than the dog houses seen on earlier levels. Before level 6 lie those
    // at 0 and 5, so 2 + 1 = 3; before level 83 lie all three, which gives 4.
    EXPECT_EQ(LevelSelect::getCheckpointDisplayNumber(6), 3);
    EXPECT_EQ(LevelSelect::getCheckpointDisplayNumber(83), 4);
    EXPECT_EQ(LevelSelect::getFirstLevelForCheckpoint(-1), -1);
    EXPECT_EQ(LevelSelect::getFirstLevelForCheckpoint(0), 0);
    // The argument counts dog houses from 0 while the displayed number counts from 1: index 1 is
    // level 5, which is shown as 2.
    EXPECT_EQ(LevelSelect::getFirstLevelForCheckpoint(1), 5);
    EXPECT_EQ(LevelSelect::getFirstLevelForCheckpoint(2), 9);
    EXPECT_EQ(LevelSelect::getFirstLevelForCheckpoint(3), 83) << "past the last: the last level";
    EXPECT_EQ(LevelSelect::getLastLevelForCheckpoint(0), 4);
    // A stretch ends one level before the next dog house, as in 5 - 1 = 4 above. After the last
    // one the next start is taken as 83, so the end is 82.
    EXPECT_EQ(LevelSelect::getLastLevelForCheckpoint(2), 82);
    EXPECT_TRUE(LevelSelect::isFirst(0));
    EXPECT_FALSE(LevelSelect::isFirst(5));
    EXPECT_FALSE(LevelSelect::isLast(5));
    EXPECT_TRUE(LevelSelect::isLast(9));
}

// The level select opened over the paused game, as the restart button leaves it.
class Select : public testing::Test {
protected:
    void open(std::initializer_list<std::pair<int, int>> states, int lastCp) {
        GameController& gc = h.start();
        // Lets the curtain of the starting scene slide away before the dialog opens.
        h.frames(25);
        setStates(gc, states);
        gc.lastCheckPointLevel = lastCp;
        ls = h.ui().levelSelect;
        // The game is paused before the dialog appears, so a test can see that closing it sets
        // time running again.
        gc.pauseGame();
        ls->activate();
        h.frames(8); // the opening zoom
    }
    void tap(SimpleButton* b) { h.tap(*b); }
    // Both halves count: the button must accept taps and also wear the active picture instead of
    // the grey one.
    bool goActive() const { return ls->goButton->clickable && ls->goButton->spriteUp == ls->upActiveSprite; }

    UiHarness h{"ls"};
    LevelSelect* ls = nullptr;
};

TEST_F(Select, OpensOnTheActiveDogHouseWithAZoom) {
    GameController& gc = h.start();
    h.frames(25);
    setStates(gc, {{0, 2}, {5, 2}});
    gc.lastCheckPointLevel = 5;
    ls = h.ui().levelSelect;
    ls->activate();
    EXPECT_EQ(ls->levelSelected, 5);
    EXPECT_EQ(ls->levelNumber->getValue(), 2);
    // The first value is taken before any frame has run, so six frames give seven values.
    std::vector<float> scales{ls->object().localScale().x};
    for (int f = 0; f < 6; ++f) {
        h.frames(1);
        scales.push_back(ls->object().localScale().x);
    }
    // The first frame still shows the full 1.1; after that each frame takes off 0.02, and five of
    // those reach 1.0.
    const std::vector<float> expected{1.1f, 1.1f, 1.08f, 1.06f, 1.04f, 1.02f, 1.0f};
    ASSERT_EQ(scales.size(), expected.size());
    for (std::size_t i = 0; i < scales.size(); ++i) EXPECT_FLOAT_EQ(scales[i], expected[i]) << i;
    EXPECT_EQ(ls->openTimer, 0);
}

TEST_F(Select, OnlyTheFirstDogHouse) {
    open({{0, 2}}, 0);
    EXPECT_EQ(ls->levelNumber->getValue(), 1);
    EXPECT_TRUE(goActive());
    tap(ls->rightButton);
    EXPECT_EQ(ls->levelSelected, 0);
    tap(ls->leftButton);
    EXPECT_EQ(ls->levelSelected, 0);
}

TEST_F(Select, ArrowsStepOverLockedDogHousesWhileAnUnlockedOneLiesAhead) {
    open({{0, 2}, {5, 1}, {9, 2}}, 0);
    // The arrow makes one stop at a time: it lands on the locked dog house at 5 instead of jumping
    // it, and may do so because 9 further on is unlocked.
    tap(ls->rightButton);
    EXPECT_EQ(ls->levelSelected, 5);
    EXPECT_EQ(ls->levelNumber->getValue(), 2);
    EXPECT_FALSE(goActive()) << "a locked dog house shows a grey go button";
    EXPECT_EQ(ls->goButton->spriteUp, ls->upGreySprite);
    tap(ls->rightButton);
    EXPECT_EQ(ls->levelSelected, 9);
    EXPECT_TRUE(goActive());
    tap(ls->rightButton);
    EXPECT_EQ(ls->levelSelected, 9) << "nothing unlocked further right";
    tap(ls->leftButton);
    EXPECT_EQ(ls->levelSelected, 5);
    tap(ls->leftButton);
    EXPECT_EQ(ls->levelSelected, 0);
    tap(ls->leftButton);
    EXPECT_EQ(ls->levelSelected, 0);
    // A grey go button does nothing.
    tap(ls->rightButton);
    tap(ls->goButton);
    EXPECT_FALSE(h.gc().transition->isCovering());
}

TEST_F(Select, ALockedDogHouseWithNothingUnlockedBeyondIsNotReachable) {
    open({{0, 2}, {5, 1}}, 0);
    // These are the states of the arrow test without the unlocked one at 9. With no unlocked dog
    // house further right, the selection must not move at all.
    tap(ls->rightButton);
    EXPECT_EQ(ls->levelSelected, 0);
}

TEST_F(Select, KeysWorkTheArrowsGoAndClose) {
    open({{0, 2}, {5, 1}, {9, 2}}, 0);
    h.key(eng::Key::Right);
    h.key(eng::Key::Right);
    EXPECT_EQ(ls->levelSelected, 9);
    h.key(eng::Key::Left);
    EXPECT_EQ(ls->levelSelected, 5);
    h.key(eng::Key::Confirm);
    EXPECT_FALSE(h.gc().transition->isCovering()) << "Confirm on a locked dog house does nothing";
    h.key(eng::Key::Back);
    EXPECT_FALSE(ls->object().activeSelf());
    EXPECT_EQ(h.engine().timeScale(), 1);
}

TEST_F(Select, GoRestartsTheRunAtTheChosenDogHouse) {
    // Must come before the go button is used: the restart loads this scene, and gameScenesBuilt
    // counts it.
    h.registerGameScene();
    open({{0, 2}, {3, 2}}, 0);
    // Starting from 1 lets the checks tell the saved value, which must become 0, from the running
    // one, which must stay 1.
    GameController::singleLifeCompleteIsOn = 1;
    tap(ls->rightButton);
    h.key(eng::Key::Confirm);
    EXPECT_EQ(h.gc().lastCheckPointLevel, 3);
    EXPECT_EQ(h.prefs().getInt(progress::LAST_CP), 3);
    EXPECT_EQ(h.prefs().getInt(progress::SINGLE_LIFE_COMPLETE_IS_ON), 0);
    EXPECT_EQ(GameController::singleLifeCompleteIsOn, 1) << "the running game keeps its flag";
    EXPECT_TRUE(TransitionController::useDog);
    for (int f = 0; f < 100 && h.gameScenesBuilt == 0; ++f) h.frames(1);
    ASSERT_EQ(h.gameScenesBuilt, 1);
    EXPECT_EQ(GameController::currentLevelIndex, 3);
}

// The icon moves with the width of the number beside it: one digit puts it at -20, two digits 7
// further left at -27.
struct GemCase {
    int collected;
    float gemX;
};

class GemIcon : public Select, public testing::WithParamInterface<GemCase> {};

TEST_P(GemIcon, SitsLeftOfTheCollectedCount) {
    // Dog houses at 2 and 6: the first stretch is levels 0 and 1 (and the gems of both count).
    h.prefs().setInt(progress::gemsCollectedKey(0), GetParam().collected - 1);
    h.prefs().setInt(progress::gemsCollectedKey(1), 1);
    // Level 2 begins the next stretch, so its 50 must stay out of the sum. For the first case that
    // is (9 - 1) + 1 = 9.
    h.prefs().setInt(progress::gemsCollectedKey(2), 50);
    open({{0, 2}, {2, 2}}, 0);
    EXPECT_EQ(ls->number1->getValue(), GetParam().collected);
    EXPECT_EQ(ls->number2->getValue(), h.gc().getTotalGemsInLevel(0) + h.gc().getTotalGemsInLevel(1));
    EXPECT_EQ(ls->gem->localPosition().x, GetParam().gemX);
}

// 9 and 10 lie on either side of the step from one digit to two.
INSTANTIATE_TEST_SUITE_P(LevelSelect, GemIcon, testing::Values(GemCase{9, -20}, GemCase{10, -27}));

} // namespace
} // namespace tw
