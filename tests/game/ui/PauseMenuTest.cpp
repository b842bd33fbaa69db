/*
 * Plays the pause menu frame by frame along with the curtain, the transition, the level select and
 * the checkpoint dialog, which all act on the same overlay and time scale. Calling open() works as
 * a switch: it slides the menu in and stops time, or slides it out and starts time again. The
 * fixture registers a title scene that only counts its loads, and lets the starting curtain leave,
 * because the menu refuses to open while a transition covers the screen. Slides take many frames,
 * so tests wait on timers or on activeSelf, with a limit, before they touch the next dialog.
 */
#include <gtest/gtest.h>

#include "game/core/GlobalSettings.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/UIDog.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

class PauseMenuFlow : public testing::Test {
protected:
    void SetUp() override {
        // Registered before the game starts. The counter lets a test tell leaving for the title
        // from carrying on with the same game.
        h.engine().registerScene(TransitionController::TITLE, [this](eng::Engine&) { ++titleLoads; });
        h.start();
        menu = h.ui().pauseMenu;
        dog = h.ui().uiDog;
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->object().activeSelf());
        // The closed menu waits out of sight on the left: half the screen's width from the middle,
        // and 500 more.
        EXPECT_EQ(menu->object().localPosition().x,
                  -500 - GlobalSettings::cameraZoomNormalSize * GlobalSettings::screenRatio);
        h.frames(25); // the scene's own curtain has slid away
    }
    // Frames until the menu stands in the middle.
    int slideIn() {
        // The timer falls back to 0 when the slide is over. Call this only after open(): with no
        // slide running the timer is 0 already, and the loop would return after one frame.
        for (int f = 1; f <= 100; ++f) {
            h.frames(1);
            if (menu->openTimer == 0) return f;
        }
        return -1;
    }
    UiHarness h{"pause"};
    PauseMenu* menu = nullptr;
    UIDog* dog = nullptr;
    int titleLoads = 0;
};

TEST_F(PauseMenuFlow, OpeningTwiceSlidesInThenOutWithTheCurtain) {
    menu->open();
    EXPECT_TRUE(menu->isOpen) << "open as soon as it starts sliding";
    EXPECT_EQ(h.engine().timeScale(), 0);
    EXPECT_EQ(h.gc().transition->logoRemoveTimer, 1) << "the start logo leaves";
    const int in = slideIn();
    EXPECT_GT(in, 17);
    EXPECT_LT(in, 60);
    EXPECT_EQ(menu->object().localPosition().x, 0);
    EXPECT_TRUE(dog->isOpen);

    menu->open();
    // Closing starts both timers within the call itself, so menu and curtain leave together, and
    // time runs again before they are gone.
    EXPECT_EQ(menu->closeTimer, 1);
    EXPECT_EQ(dog->closeTimer, 1);
    EXPECT_EQ(h.engine().timeScale(), 1);
    h.frames(1);
    EXPECT_FALSE(menu->isOpen);
    int out = -1;
    // Starts at 2 because one frame has already run since the closing call. If the right edge were
    // at 300, the count expected below would be (300 + 120) / 30 + 1 = 15.
    for (int f = 2; f <= 40 && out < 0; ++f) {
        h.frames(1);
        if (!menu->object().activeSelf()) out = f;
    }
    // Past the right edge plus 120, 30 per frame.
    EXPECT_EQ(out, static_cast<int>((GlobalSettings::cameraZoomNormalSize * GlobalSettings::screenRatio + 120) / 30) + 1);
    h.frames(10);
    EXPECT_FALSE(dog->object().activeSelf()) << "the curtain went with it";
}

TEST_F(PauseMenuFlow, DoesNotOpenWhileATransitionCoversTheScreen) {
    h.gc().transition->fadeIn(TransitionController::TITLE, true, 0.08f);
    // On its way in: a scene change has begun.
    h.frames(5);
    menu->open();
    EXPECT_FALSE(menu->object().activeSelf());
    // Twenty frames in all: the curtain now stands fully over the screen. This is the second stage
    // in which the menu must refuse, after the one where it was still moving in.
    h.frames(15);
    ASSERT_TRUE(dog->isOpen);
    menu->open();
    EXPECT_FALSE(menu->object().activeSelf());
    EXPECT_FALSE(menu->isOpen);
}

TEST_F(PauseMenuFlow, ClosesTheCheckpointDialogAndHidesTheLevelSelect) {
    h.ui().checkpoint->open();
    menu->open();
    EXPECT_FALSE(h.ui().checkpoint->isOpen());
    EXPECT_TRUE(menu->isOpen);
    menu->open();
    // Time for the menu to slide out completely, so the next open() call opens it and does not
    // meet a slide still running.
    h.frames(30);

    // The level select caught in its opening zoom still opens the next time.
    h.ui().levelSelect->activate();
    // The zoom takes six frames, so two leave it half done. Whatever its timer holds when the menu
    // hides the dialog must not keep the dialog from opening again later.
    h.frames(2);
    menu->open();
    EXPECT_FALSE(h.ui().levelSelect->object().activeSelf());
    slideIn();
    h.tap(*menu->restartButton);
    for (int f = 0; f < 40 && !h.ui().levelSelect->object().activeSelf(); ++f) h.frames(1);
    EXPECT_TRUE(h.ui().levelSelect->object().activeSelf());
}

TEST_F(PauseMenuFlow, RestartKeepsTimeStoppedUntilTheLevelSelectIsClosed) {
    menu->open();
    slideIn();
    h.tap(*menu->restartButton);
    EXPECT_EQ(h.engine().timeScale(), 0) << "the curtain leaves but time stays stopped";
    int opened = -1;
    for (int f = 1; f <= 40 && opened < 0; ++f) {
        h.frames(1);
        if (h.ui().levelSelect->object().activeSelf()) opened = f;
    }
    EXPECT_GT(opened, 0);
    EXPECT_EQ(h.engine().timeScale(), 0);
    EXPECT_FALSE(menu->object().activeSelf());
    h.frames(8); // the opening zoom
    h.tap(*h.ui().levelSelect->closeButton);
    EXPECT_FALSE(h.ui().levelSelect->object().activeSelf());
    EXPECT_EQ(h.engine().timeScale(), 1);
    // The game's timer moves by one for each frame while time runs, so exactly 3 more after three
    // frames shows that the game has resumed.
    const int timer = h.gc().timer;
    h.frames(3);
    EXPECT_EQ(h.gc().timer, timer + 3) << "the same game goes on";
    // Both counters at 0 mean that no scene was loaded on the way, neither a new game nor the
    // title.
    EXPECT_EQ(h.gameScenesBuilt, 0);
    EXPECT_EQ(titleLoads, 0);
}

TEST_F(PauseMenuFlow, ExitLeavesTheCurtainAndGoesToTheTitle) {
    menu->open();
    slideIn();
    h.tap(*menu->exitButton);
    // Unlike closing or restarting, leaving for the title keeps the curtain where it is while the
    // scene changes beneath it.
    EXPECT_TRUE(dog->isOpen) << "the curtain is part of the covering";
    EXPECT_FALSE(TransitionController::useDog);
    EXPECT_TRUE(h.gc().transition->isCovering());
    for (int f = 0; f < 80 && titleLoads == 0; ++f) h.frames(1);
    EXPECT_EQ(titleLoads, 1);
}

// The three flags are what must hold after the keys: at most one of restart and exit is true, and
// the menu is still open only if no button was pressed.
struct KeyCase {
    const char* name;
    std::vector<eng::Key> keys;
    bool restart, exit, stillOpen;
};

class PauseKeys : public PauseMenuFlow, public testing::WithParamInterface<KeyCase> {};

TEST_P(PauseKeys, ArrowsMoveTheFocusAndConfirmPresses) {
    menu->open();
    slideIn();
    for (eng::Key k : GetParam().keys) h.key(k);
    // isOpen drops a frame after closing begins, so it cannot be read straight after the last key.
    h.frames(1);
    // A restart passes through two stages, first a running timer and then the level select itself,
    // and either one counts as proof.
    EXPECT_EQ(h.gc().openLevelSelectTimer > 0 || h.ui().levelSelect->object().activeSelf(), GetParam().restart);
    EXPECT_EQ(h.gc().transition->isCovering(), GetParam().exit);
    EXPECT_EQ(menu->isOpen, GetParam().stillOpen);
}

INSTANTIATE_TEST_SUITE_P(PauseMenu, PauseKeys,
                         testing::Values(KeyCase{"confirmContinues", {eng::Key::Confirm}, false, false, false},
                                         KeyCase{"downConfirmRestarts", {eng::Key::Down, eng::Key::Confirm}, true, false, false},
                                         KeyCase{"downDownConfirmExits",
                                                 {eng::Key::Down, eng::Key::Down, eng::Key::Confirm}, false, true, false},
                                         // The focus stops at the ends.
                                         KeyCase{"upStaysOnContinue", {eng::Key::Up, eng::Key::Confirm}, false, false, false},
                                         KeyCase{"arrowsAlone", {eng::Key::Down, eng::Key::Down, eng::Key::Down}, false, false, true}),
                         [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST_F(PauseMenuFlow, FocusShowsOnlyOnceAnArrowWasUsed) {
    menu->open();
    slideIn();
    EXPECT_FALSE(menu->continueButton->focused);
    h.key(eng::Key::Down);
    // The first arrow already moves: focus begins on continue without being shown, so one Down
    // lands on restart.
    EXPECT_TRUE(menu->restartButton->focused);
    EXPECT_FALSE(menu->continueButton->focused);
    menu->open(); // closes
    h.frames(30);
    menu->open();
    EXPECT_FALSE(menu->restartButton->focused) << "a new opening starts on continue, unshown";
}

} // namespace
} // namespace tw
