/*
 * Steps the scene-change cover one frame at a time and checks when it lets the next scene load. A
 * call to fadeIn starts three movements that run side by side, the cover's opacity, the curtain
 * and the logo, and the load waits for the slowest of them. Once a scene is uncovered, remove
 * sends the logo away and the extra buttons fade with it. The flags useDog and fromTitleScreen are
 * static, so they carry a choice from one scene into the next. Pointers into a scene have to be
 * fetched again after a load.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Progress.h"
#include "game/ui/UIDog.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

// A game scene whose transition has finished uncovering; "TitleScreen" counts its loads.
class Transition : public testing::Test {
protected:
    void SetUp() override {
        h.engine().registerScene(TransitionController::TITLE, [this](eng::Engine&) { ++titleLoads; });
        h.start();
        tc = h.gc().transition;
        ASSERT_NE(tc, nullptr);
        // Enough frames for the opening cover to clear and the curtain to go, so that the tests
        // count their frames from a settled state.
        h.frames(25);
        ASSERT_EQ(tc->opacity, 0);
        ASSERT_TRUE(tc->object().activeSelf()) << "with the dog the clear cover stays to show the logo";
        ASSERT_FALSE(h.ui().uiDog->object().activeSelf());
    }
    UiHarness h{"transition"};
    // Borrowed from the running scene; not to be read once titleLoads has gone up.
    TransitionController* tc = nullptr;
    int titleLoads = 0;
};

// The expected frame is 1/speed rounded up: 1/0.08 is 12.5, so frame 13, and 1/0.2 is frame 5.
struct CoverCase {
    float speed;
    int opaqueFrame;
};

class CoverTiming : public Transition, public testing::WithParamInterface<CoverCase> {};

// Covering runs from clear to opaque in 1/speed frames, but the scene changes only once the
// curtain (invisible without the dog) has arrived and the logo has eased into the middle.
TEST_P(CoverTiming, OpaqueOnTimeAndLoadsOnlyOnceCurtainAndLogoArrived) {
    tc->fadeIn(TransitionController::TITLE, false, GetParam().speed);
    EXPECT_FALSE(TransitionController::useDog);
    EXPECT_FALSE(tc->logo->activeSelf());
    EXPECT_FALSE(h.ui().uiDog->face->activeSelf());
    int opaque = -1, curtain = -1, logo = -1, loaded = -1;
    // Notes the first frame on which each condition holds; -1 means not yet. The limit of 120
    // keeps a change that never happens from hanging the test, and the checks below then fail on
    // the -1.
    for (int f = 1; f <= 120 && loaded < 0; ++f) {
        h.frames(1);
        // Looked at before the cover and the curtain are read, because both belong to the scene
        // that has just been replaced.
        if (titleLoads > 0) {
            loaded = f;
            break;
        }
        if (opaque < 0 && tc->opacity >= 1) opaque = f;
        if (curtain < 0 && h.ui().uiDog->isOpen) curtain = f;
        if (logo < 0 && tc->logo->localPosition().x >= 0) logo = f;
    }
    EXPECT_EQ(opaque, GetParam().opaqueFrame);
    EXPECT_EQ(curtain, 17);
    // The logo waits 20 frames, rushes to -200 in 10 and eases into the middle.
    EXPECT_GT(logo, 40);
    EXPECT_LT(logo, 60);
    // The logo is the last of the three to arrive, so it alone decides the frame of the load.
    EXPECT_EQ(loaded, logo + 1);
    EXPECT_EQ(titleLoads, 1);
}

// Both speeds turn the cover opaque before the curtain's frame 17, so opacity is never what holds
// the load back, and the other times are the same for both.
INSTANTIATE_TEST_SUITE_P(TransitionController, CoverTiming, testing::Values(CoverCase{0.08f, 13}, CoverCase{0.2f, 5}));

TEST_F(Transition, LogoRushesThenEasesAndCoveringGoesOnFromTheCurrentOpacity) {
    tc->fadeIn(TransitionController::TITLE, true, 0.08f);
    EXPECT_TRUE(tc->logo->activeSelf());
    EXPECT_TRUE(h.ui().uiDog->face->activeSelf());
    // The logo starts to move on frame 20, so 19 frames is the last moment at which it still
    // stands at its starting place.
    h.frames(19);
    EXPECT_EQ(tc->logo->localPosition().x, -500) << "the logo waits for the curtain";
    h.frames(1);
    EXPECT_EQ(tc->logo->localPosition().x, -470);
    // The rush is 30 a frame: ten moves, on frames 20 to 29, take it from -500 to -200.
    h.frames(9);
    EXPECT_EQ(tc->logo->localPosition().x, -200);
    h.frames(1);
    // An easing step covers 1/6.5 of the way to 6, and from -200 that way is 206. Aiming a little
    // past the middle lets the logo really reach 0 instead of only creeping towards it.
    EXPECT_FLOAT_EQ(tc->logo->localPosition().x, -200 + 206 / 6.5f);
    // Calling again while covering restarts the logo and keeps the opacity.
    const float op = tc->opacity;
    tc->fadeIn(TransitionController::TITLE, true, 0.08f);
    EXPECT_EQ(tc->logo->localPosition().x, -500);
    EXPECT_EQ(tc->opacity, op);
    // Starting the count at 20 skips the wait, so the very next frame already moves the logo.
    EXPECT_EQ(tc->logoEnterTimer, 20) << "the curtain is already over the screen";
    h.frames(1);
    EXPECT_EQ(tc->logo->localPosition().x, -470);
}

TEST_F(Transition, WaitsForTheCurtainHoweverLongItTakes) {
    tc->fadeIn(TransitionController::TITLE, false, 0.08f);
    h.frames(20);
    h.ui().uiDog->close(); // pulled away before it arrived
    // Far more than the cover and the logo need, so the curtain is the one condition left open.
    h.frames(100);
    ASSERT_EQ(titleLoads, 0) << "cover opaque and logo in the middle, but no curtain";
    EXPECT_EQ(tc->logo->localPosition().x, 0);
    h.ui().uiDog->open();
    h.frames(16);
    ASSERT_EQ(titleLoads, 0);
    // The curtain arrives on its 17th frame; the cover sees it then or on the next one.
    h.frames(2);
    EXPECT_EQ(titleLoads, 1);
}

TEST_F(Transition, SendingTheLogoAwayDuringACoveringCannotStopTheSceneChange) {
    tc->fadeIn(TransitionController::TITLE, false, 0.08f);
    for (int f = 0; f < 120 && titleLoads == 0; ++f) {
        // Called before every frame, so there is no moment of the covering at which sending the
        // logo away goes untried.
        tc->remove();
        h.frames(1);
    }
    EXPECT_EQ(titleLoads, 1);
}

TEST(TransitionLogo, TwoSwipesSendItAwayOnceAndTheExtraButtonsFadeWithIt) {
    UiHarness h("logo-leaves");
    // Stored before the start, since the scene decides on the extra buttons as it comes up.
    h.prefs().setInt(progress::HAS_SEEN_TUTORIAL, 1);
    h.start();
    TransitionController& tc = *h.gc().transition;
    eng::Object& extra = *h.ui().extraButtons;
    h.frames(14);
    ASSERT_TRUE(extra.activeSelf()) << "a replay with the tutorial seen shows the extra buttons";
    ASSERT_EQ(tc.logo->localPosition().x, 0);

    tc.remove();
    tc.remove();
    h.frames(1);
    // One step of 30 and not 60: the second call neither doubles the speed nor starts the leaving
    // over.
    EXPECT_EQ(tc.logo->localPosition().x, 30);
    h.frames(1);
    EXPECT_EQ(tc.logo->localPosition().x, 60);
    EXPECT_FLOAT_EQ(tc.extraButtonsOpacity, 0.9f);
    auto* sr = extra.findChild("Achievements")->getComponent<eng::SpriteRenderer>();
    EXPECT_FLOAT_EQ(sr->color.a, 0.9f);
    int hiddenAt = -1;
    // Counting goes on from the two frames already run, so hiddenAt is measured from the call to
    // remove.
    for (int f = 3; f <= 30 && hiddenAt < 0; ++f) {
        h.frames(1);
        if (!extra.activeSelf()) hiddenAt = f;
        // The buttons may not be switched off while they can still be seen.
        if (tc.extraButtonsOpacity > 0) {
            EXPECT_TRUE(extra.activeSelf()) << f;
        }
    }
    EXPECT_GT(hiddenAt, 10);
    // At 30 a frame the logo is at 480 on frame 16 and at 510 on frame 17, the first place beyond
    // 500.
    EXPECT_LT(hiddenAt, 17) << "gone before the logo passes 500";
    EXPECT_TRUE(tc.object().activeSelf());
    while (tc.logo->localPosition().x <= 480) h.frames(1);
    // The cover switches itself off on the frame after the logo has passed 500, and the timer
    // returns to 0 ready for another leaving.
    h.frames(1);
    EXPECT_FALSE(tc.object().activeSelf());
    EXPECT_FALSE(tc.logo->activeSelf());
    EXPECT_EQ(tc.logoRemoveTimer, 0);
}

// One way into the game scene, and whether the extra buttons should show there; name also becomes
// the test's name.
struct EntryCase {
    const char* name;
    bool fromTitleScreen;
    int hasSeenTutorial;
    bool extraButtons;
};

class GameEntry : public testing::TestWithParam<EntryCase> {};

// The game scene reloads through the transition (a death, the level select, or the title's play
// button); the next scene's transition decides on the extra buttons.
TEST_P(GameEntry, ExtraButtonsOnlyOnAReplayAfterTheTutorial) {
    UiHarness h(std::string("entry-") + GetParam().name);
    h.registerGameScene();
    h.prefs().setInt(progress::HAS_SEEN_TUTORIAL, GetParam().hasSeenTutorial);
    h.start();
    h.frames(20);
    // Set only now that the first scene is up, because a starting transition clears the flag.
    TransitionController::fromTitleScreen = GetParam().fromTitleScreen;
    h.gc().transition->fadeIn(TransitionController::GAME, true, 0.08f);
    for (int f = 0; f < 120 && h.gameScenesBuilt == 0; ++f) h.frames(1);
    ASSERT_EQ(h.gameScenesBuilt, 1);
    h.frames(1);
    EXPECT_EQ(h.ui().extraButtons->activeSelf(), GetParam().extraButtons);
    EXPECT_FALSE(TransitionController::fromTitleScreen) << "cleared by the new transition";
    // Fetched anew: the transition that did the covering went with the old scene.
    TransitionController& tc = *h.gc().transition;
    EXPECT_TRUE(tc.logo->activeSelf());
    EXPECT_EQ(tc.logo->localPosition().x, 0);
    h.frames(30);
    EXPECT_TRUE(tc.object().activeSelf()) << "the logo waits for the first swipe";
    EXPECT_EQ(h.ui().extraButtons->activeSelf(), GetParam().extraButtons);
    EXPECT_EQ(h.engine().timeScale(), 1) << "the curtain slid away and gave time back";
}

INSTANTIATE_TEST_SUITE_P(TransitionController, GameEntry,
                         testing::Values(EntryCase{"replay", false, 1, true}, EntryCase{"fromTitle", true, 1, false},
                                         EntryCase{"tutorialNotSeen", false, 0, false}),
                         [](const testing::TestParamInfo<EntryCase>& i) { return std::string(i.param.name); });

TEST(TransitionLoading, AlternatesItsPicturesAndLoadsTheNextSceneInTheBackground) {
    UiHarness h("loading");
    int otherLoads = 0;
    h.engine().registerScene("Other", [&](eng::Engine&) { ++otherLoads; });
    // A scene without a game controller: a camera, a UI root and a transition with the animation.
    eng::Object* cam;
    TransitionController* tc;
    TransitionController::useDog = false; // the last change had no dog
    {
        eng::World::Batch batch(h.engine().world());
        cam = h.engine().world().createObject("cam");
        cam->addComponent<eng::Camera>();
        UIController& root = buildUiRoot(h.engine(), *cam);
        tc = &buildTransition(h.engine(), root, true);
    }
    ASSERT_NE(tc->loadingAnim, nullptr);
    EXPECT_FALSE(tc->loadingAnim->activeSelf());
    // Empty sprites are enough, as only their addresses are compared.
    eng::Sprite a, b;
    tc->loadingSprites = {&a, &b};
    auto* sr = tc->loadingAnim->getComponent<eng::SpriteRenderer>();
    h.engine().runFrame();
    tc->fadeIn("Other", false, 0.2f);
    // The two pictures take turns every 8 frames, before and while the load runs.
    int changes = 0;
    const eng::Sprite* last = sr->sprite;
    for (int f = 0; f < 200 && otherLoads == 0 && !tc->hasCalledCoroutine; ++f) {
        h.engine().runFrame();
        // Whole division makes steps 0 to 7 show a, 8 to 15 show b, and 16 to 23 show a again.
        EXPECT_EQ(sr->sprite, (tc->timer / 8) % 2 ? &b : &a) << tc->timer;
        if (sr->sprite != last) {
            EXPECT_EQ(tc->timer % 8, 0);
            ++changes;
        }
        last = sr->sprite;
    }
    // Four changes 8 steps apart span at least 24 frames, so the pictures were seen to alternate
    // and not just to change once.
    EXPECT_GE(changes, 4);
    ASSERT_TRUE(tc->hasCalledCoroutine);
    EXPECT_TRUE(tc->loadingAnim->activeSelf());
    ASSERT_NE(tc->asyncOp, nullptr);
    // A shared copy keeps the load's state alive to be asked afterwards, when the transition that
    // held it may be gone.
    std::shared_ptr<eng::SceneLoad> op = tc->asyncOp;
    for (int i = 0; i < 5000 && otherLoads == 0; ++i) {
        h.engine().runFrame();
        // The load runs in real time, so the loop gives it a millisecond a frame; 5000 rounds
        // allow it at least five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(otherLoads, 1) << "started once, however many frames the load took";
}

} // namespace
} // namespace tw
