#include "game/ui/TitleScreen.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/PopupController.h"
#include "game/ui/ExitDialog.h"
#include "game/ui/Settings.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TransitionController.h"
#include "platform/ServicesInbox.h"
#include "platform/ServicesListener.h"
#include "scenes/TitleScene.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

#include <chrono>
#include <thread>

namespace {

using tw::TitleScreen;
using tw::TransitionController;

class TitleScreenTest : public twtest::ScreenTest {
protected:
    TitleScreen& openTitle() {
        startEngine();
        tw::registerTitleScene(engine(), {});
        engine().registerScene("Game", [](eng::Engine& e) { e.world().createObject("the game"); });
        engine().loadSceneNow(TransitionController::TITLE);
        TitleScreen* t = find<TitleScreen>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    // The middle of the play area, wherever the screen's shape has put it.
    eng::Vec2 playArea(const TitleScreen& t) const {
        const auto* box = t.playButton->object().getComponent<eng::Collider>();
        return t.playButton->object().transformPoint(box->offset);
    }
    void framesUntilStep(const TitleScreen& t, int step) {
        while (t.runningTimer != 0 && t.runningTimer < step) frames(1);
    }
    void hold(int n) {
        for (int i = 0; i < n; ++i) frames(1);
    }
};

TEST_F(TitleScreenTest, AnimationShowsAPictureEveryTwoStepsThenThePromptBlinks) {
    TitleScreen& t = openTitle();
    ASSERT_EQ(t.sprites.size(), 70u);
    for (int i = 0; i < 70; ++i) ASSERT_NE(t.sprites[static_cast<std::size_t>(i)], nullptr) << "picture " << i;
    EXPECT_EQ(TitleScreen::pictureName(TitleScreen::PICTURE_PREFIX, 7), "title_screen_new/intro_frames_07");

    frames(1); // step 1 shows picture 1 (counter 2)
    EXPECT_EQ(t.picture->sprite->name, "title_screen_new/intro_frames_01");
    frames(40); // counter 42
    EXPECT_EQ(t.picture->sprite->name, "title_screen_new/intro_frames_21");
    frames(96);
    EXPECT_NE(t.runningTimer, 0);

    // The 138th step shows the last picture, ends the animation and starts the prompt: 20 steps
    // hidden, 20 shown.
    std::string seen;
    for (int i = 0; i < 80; ++i) {
        frames(1);
        seen += t.startGraph->activeSelf() ? '#' : '.';
    }
    EXPECT_EQ(t.runningTimer, 0);
    EXPECT_EQ(t.picture->sprite->name, "title_screen_new/intro_frames_69");
    EXPECT_EQ(seen, std::string(20, '.') + std::string(20, '#') + std::string(20, '.') + std::string(20, '#'));
}

TEST_F(TitleScreenTest, PlayHeldDuringTheAnimationWaitsUntilStep100AndHoldsTheBackKey) {
    TitleScreen& t = openTitle();
    TransitionController::fromTitleScreen = false;
    framesUntilStep(t, 40);
    pointerDown(playArea(t));
    ASSERT_TRUE(t.playButton->down);

    // Held through steps 41..99: nothing starts, and Back does not ask to quit meanwhile.
    eng::InputState heldBack;
    heldBack.pointerPosition = toScreen(playArea(t));
    heldBack.pointerHeld = true;
    heldBack.keysDown = static_cast<std::uint32_t>(eng::Key::Back);
    engine().injectInput(heldBack);
    frames(1);
    EXPECT_EQ(services_.count("showExitConfirm"), 0);
    while (t.runningTimer < 99) frames(1);
    EXPECT_FALSE(t.isLeaving());
    frames(1); // the step makes the counter 100, then the held button is read
    ASSERT_EQ(t.runningTimer, 100);
    EXPECT_TRUE(t.isLeaving()) << "held on to step 100, the game starts";
    EXPECT_TRUE(TransitionController::fromTitleScreen);
    EXPECT_TRUE(t.transition->isCovering());
    EXPECT_EQ(t.transition->nextScene, "Game");
    EXPECT_FLOAT_EQ(t.transition->transitionSpeed, 0.08f);
    EXPECT_TRUE(TransitionController::useDog);

    // The game may load in the background behind the loading animation, in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine().currentScene() != "Game" && std::chrono::steady_clock::now() < deadline) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(engine().currentScene(), "Game");
}

TEST_F(TitleScreenTest, APressOnceTheAnimationHasEndedStartsTheGameOnce) {
    TitleScreen& t = openTitle();
    framesUntilStep(t, 200);
    ASSERT_EQ(t.runningTimer, 0);
    pointerDown(playArea(t));
    ASSERT_TRUE(t.isLeaving());
    const float opacityAfterFirst = t.transition->opacity;
    const int sounds = tw::SoundManager::instance->indexSound;
    hold(10); // still held: the covering goes on, it is not restarted every frame
    EXPECT_GT(t.transition->opacity, opacityAfterFirst);
    EXPECT_EQ(tw::SoundManager::instance->indexSound, sounds) << "one curtain sound, not one a frame";
}

TEST_F(TitleScreenTest, BackAsksToLeaveAndTheAnswerQuits) {
    TitleScreen& t = openTitle();
    frames(3);
    key(eng::Key::Back);
    EXPECT_EQ(services_.count("showExitConfirm"), 1);
    EXPECT_FALSE(engine().quitRequested());

    tw::ServicesListener* listener = tw::ServicesInbox::findListener(engine().world(), "TitleScreen");
    ASSERT_NE(listener, nullptr) << "the exit dialog answers the object named TitleScreen";
    EXPECT_FALSE(listener->receiveServicesMessage("Delete", ""));
    EXPECT_TRUE(listener->receiveServicesMessage("Quit", "ignored"));
    EXPECT_TRUE(engine().quitRequested());
    (void)t;
}

// On the desktop the services component asks for the game's own exit question. Keys and the
// gamepad (which arrives as the same keys) answer it: the focus starts on "no", so Confirm alone
// or Back stays; right then Confirm quits. While it shows, a tap on the title does not play.
TEST_F(TitleScreenTest, TheExitQuestionIsTheGamesOwnDialogAndTheKeysAnswerIt) {
    TitleScreen& t = openTitle();
    framesUntilStep(t, 200);
    tw::ServicesListener* listener = tw::ServicesInbox::findListener(engine().world(), "TitleScreen");
    ASSERT_NE(listener, nullptr);
    auto ask = [&] {
        EXPECT_TRUE(listener->receiveServicesMessage("ShowExitDialog", ""));
        frames(1);
        ASSERT_TRUE(t.exitDialog->isOpen());
        EXPECT_TRUE(t.darkenBackground->activeSelf());
    };
    ask();
    tap({0, 60}); // over the title, clear of the dialog
    EXPECT_FALSE(t.isLeaving());
    EXPECT_TRUE(t.exitDialog->isOpen());
    key(eng::Key::Confirm);
    EXPECT_FALSE(t.exitDialog->isOpen()) << "Confirm alone answers no";
    EXPECT_FALSE(engine().quitRequested());
    EXPECT_FALSE(t.darkenBackground->activeSelf());

    ask();
    key(eng::Key::Back);
    EXPECT_FALSE(t.exitDialog->isOpen());
    EXPECT_EQ(services_.count("showExitConfirm"), 0) << "the back that closed it did not ask again";
    EXPECT_FALSE(engine().quitRequested());

    ask();
    tapOn(t.exitDialog->noButton->object());
    EXPECT_FALSE(t.exitDialog->isOpen());
    EXPECT_FALSE(engine().quitRequested());

    ask();
    key(eng::Key::Right);
    EXPECT_TRUE(t.exitDialog->yesButton->focused);
    key(eng::Key::Confirm);
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(TitleScreenTest, CogOpensSettingsOverAStillTitleAndBackClosesItWithoutAskingToQuit) {
    TitleScreen& t = openTitle();
    frames(20);
    tapOn(t.cog->object());
    ASSERT_TRUE(t.settings->isOpen());
    EXPECT_TRUE(t.darkenBackground->activeSelf());
    EXPECT_FALSE(t.playButton->clickable);
    EXPECT_FALSE(t.cog->clickable);
    EXPECT_EQ(engine().timeScale(), 0);
    EXPECT_EQ(services_.texts("reportScreenView").back(), "Settings");

    const int counter = t.runningTimer;
    frames(10);
    EXPECT_EQ(t.runningTimer, counter) << "the animation stands still behind the dialog";
    // The play area beside the dialog does not answer.
    tap({-110, -60});
    EXPECT_FALSE(t.isLeaving());

    key(eng::Key::Back);
    EXPECT_FALSE(t.settings->isOpen());
    EXPECT_FALSE(t.darkenBackground->activeSelf());
    EXPECT_TRUE(t.playButton->clickable);
    EXPECT_TRUE(t.cog->clickable);
    EXPECT_EQ(engine().timeScale(), 1);
    EXPECT_EQ(services_.count("showExitConfirm"), 0) << "that Back was the dialog's";
    frames(2);
    EXPECT_GT(t.runningTimer, counter);
}

TEST_F(TitleScreenTest, SignInButtonSignsInOrOut) {
    TitleScreen& t = openTitle();
    frames(2);
    tapOn(t.googlePlusButton->object());
    EXPECT_EQ(services_.count("leaderboardUserSignIn"), 1);
    services_.signedIn = true;
    tapOn(t.googlePlusButton->object());
    EXPECT_EQ(services_.count("googlePlayServicesSignOut"), 1);
}

TEST_F(TitleScreenTest, CornerButtonsFollowTheScreenShape) {
    TitleScreen& t = openTitle();
    frames(1);
    // The headless screen is 1280 x 720.
    const float r = 1280.0f / 720.0f;
    EXPECT_NEAR(t.cog->object().localPosition().x, 106 * r - 16, 1e-3);
    EXPECT_NEAR(t.googlePlusButton->object().localPosition().x, -106 * r + 20, 1e-3);
    EXPECT_NEAR(t.darkenBackground->localScale().x, 106 * r * 2 / 50, 1e-3);
    EXPECT_EQ(TitleScreen::titleUIScale, 1.0f) << "only screens narrower than 3:2 shrink the UI";
}

// "Tap to play" means it: a tap anywhere but on the corner buttons starts the game, down to a click
// whose press and release fall in one frame; the corner buttons keep their own taps.
TEST_F(TitleScreenTest, ATapAnywhereButTheCornerButtonsPlays) {
    const float w = 106 * 1280.0f / 720.0f;
    struct Case {
        const char* where;
        eng::Vec2 at;
        bool oneFrame;
        bool plays;
    };
    for (const Case c : {Case{"middle", {0, 0}, false, true}, Case{"top middle", {0, 100}, false, true},
                         Case{"right edge", {w - 3, -20}, false, true}, Case{"left edge", {-w + 3, 40}, true, true},
                         Case{"bottom corner", {w - 3, -103}, true, true}, Case{"prompt", {0, -88}, true, true},
                         Case{"cog", {}, true, false}, Case{"sign-in", {}, false, false}}) {
        TitleScreen& t = openTitle();
        framesUntilStep(t, 200);
        eng::Vec2 at = c.at;
        if (std::string(c.where) == "cog") at = t.cog->object().worldPosition().xy();
        if (std::string(c.where) == "sign-in") at = t.googlePlusButton->object().worldPosition().xy();
        eng::InputState in;
        in.pointerPosition = toScreen(at);
        in.pointerDown = in.pointerHeld = true;
        in.pointerUp = c.oneFrame;
        in.pointerHeld = !c.oneFrame;
        engine().injectInput(in);
        frames(1);
        if (!c.oneFrame) pointerUp(at);
        frames(1);
        EXPECT_EQ(t.isLeaving(), c.plays) << c.where;
    }
}

TEST_F(TitleScreenTest, KeyboardConfirmPlaysOnceTheAnimationAllows) {
    TitleScreen& t = openTitle();
    frames(10);
    key(eng::Key::Confirm);
    EXPECT_FALSE(t.isLeaving()) << "during the animation the play button does not answer";
    framesUntilStep(t, 120);
    key(eng::Key::Confirm);
    EXPECT_TRUE(t.isLeaving());
}

} // namespace
