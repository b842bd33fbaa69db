/*
 * Runs the cross-promotion pop-up from download to dismissal and checks how it holds the title,
 * takes input and opens links. The test's server supplies a document with two games and their
 * pictures, and openTitle loads a title scene that points at it. Because the download takes real
 * time, tests wait with framesUntil and only then send taps or keys. They then look at the opened
 * address, the time scale and the state of the title's buttons.
 */
#include "game/services/PopupController.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Progress.h"
#include "game/ui/Settings.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/TransitionController.h"
#include "scenes/TitleScene.h"
#include "tests/game/services/CrossPromotionTestSupport.h"

namespace {

using tw::CrossPromotion;
using tw::PopupController;
using tw::TitleScreen;

// The pop-up on the real title scene, fed by the test's own service.
class PopupControllerTest : public twtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A proxy set in the environment could catch the requests meant for the test's own server,
        // so the variables are removed before an engine starts.
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY", "HTTPS_PROXY"}) ::unsetenv(name);
        server_.setDocument("<crossPromotion>" + server_.gameSlot("a") + server_.gameSlot("b") + "</crossPromotion>");
    }
    // A title scene in a session that offers a game.
    TitleScreen& openTitle() {
        // The engine comes first because the preferences belong to it. The session number and the
        // service address must be in place before the scene loads. Each call refreshes title_ and
        // popup_, so a test may open the title more than once.
        startEngine();
        engine().prefs().setInt(tw::progress::CROSS_PROMOTION_SESSION_NUMBER, 1);
        engine().prefs().save();
        tw::registerTitleScene(engine(), {{"crossPromotion.url", server_.url("/promo")}});
        engine().loadSceneNow(tw::TransitionController::TITLE);
        title_ = find<TitleScreen>();
        popup_ = title_->popup;
        return *title_;
    }
    // Frames in real time until `done`; false if it never happened. Not a timing test: the deadline
    // only keeps a broken client from hanging the suite.
    bool framesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            frames(1);
            // The pause gives the download real time to proceed; frames alone could run through
            // far faster than a reply can come.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met by the very last frame still counts.
        return done();
    }
    // Tests each step for null, because the picture is asked for while the promotion or its chosen
    // ad may not exist yet.
    bool pictureArrived() const {
        const CrossPromotion* cp = CrossPromotion::instance;
        return cp && cp->popupAd && cp->popupAd->image;
    }
    float alpha(eng::Object* o) const { return o->getComponent<eng::SpriteRenderer>()->color.a; }

    twtest::PromotionServer server_{dir_.path()};
    TitleScreen* title_ = nullptr;
    PopupController* popup_ = nullptr;
};

TEST_F(PopupControllerTest, ShowsTheChosenGameOverAStillTitleAndATapOpensItsStorePage) {
    TitleScreen& t = openTitle();
    ASSERT_TRUE(framesUntil([&] { return popup_->isVisible(); }));
    EXPECT_EQ(popup_->url, "https://store.example/a");
    EXPECT_TRUE(CrossPromotion::instance->GetCrossPromotionDisplayed());
    // Time scale 0 is what holds the title. The pop-up's own fade must not depend on it, as the
    // opacity below still rises to 1.
    EXPECT_EQ(engine().timeScale(), 0);
    EXPECT_FALSE(t.cog->clickable);
    EXPECT_FALSE(t.playButton->clickable);
    const auto* sprite = popup_->picture->getComponent<eng::SpriteRenderer>()->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->worldW, 200);
    EXPECT_FLOAT_EQ(sprite->worldH, 140);

    frames(30); // fades in
    EXPECT_NEAR(popup_->opacity, 1, 0.01);
    EXPECT_NEAR(alpha(popup_->overlay), 0.6f, 0.01);
    // Taken once the fade is over. It must stay equal while the pop-up is up and grow again after
    // the pop-up has gone.
    const int counter = t.runningTimer;
    frames(5);
    EXPECT_EQ(t.runningTimer, counter) << "the title stands still behind it";

    tap({-60, 30}); // on the picture
    EXPECT_EQ(openedUrl(), "https://store.example/a");
    // Time and buttons come back with the tap itself, before the fade-out has run.
    EXPECT_EQ(engine().timeScale(), 1);
    EXPECT_TRUE(t.cog->clickable);
    EXPECT_FALSE(t.isLeaving()) << "the release was the pop-up's, not the play area's";
    frames(30);
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_FALSE(popup_->overlay->activeSelf());
    EXPECT_GT(t.runningTimer, counter);
}

TEST_F(PopupControllerTest, CloseButtonAndBackSendItAwayWithoutOpeningAnything) {
    for (bool useBack : {false, true}) {
        SCOPED_TRACE(useBack ? "Back" : "close button");
        // Each round opens the title afresh, so the second does not depend on how the first
        // dismissal left it.
        openTitle();
        ASSERT_TRUE(framesUntil([&] { return popup_->isVisible(); }));
        frames(20);
        if (useBack)
            key(eng::Key::Back);
        else
            tapOn(*popup_->closeButton);
        EXPECT_EQ(openedUrl(), "");
        // isOpen turns false at the press, while isVisible stays true until the fade-out ends,
        // hence the thirty frames before the second check.
        EXPECT_FALSE(popup_->isOpen());
        EXPECT_EQ(engine().timeScale(), 1);
        EXPECT_EQ(services_.count("showExitConfirm"), 0) << "that Back was the pop-up's";
        frames(30);
        EXPECT_FALSE(popup_->isVisible());
        EXPECT_FALSE(title_->settings->isOpen()) << "the release did not press the cog either";
    }
}

TEST_F(PopupControllerTest, AFingerAlreadyDownWhenItAppearsOpensNothing) {
    openTitle();
    // The press comes before the pop-up is visible and only the release after it. A release
    // without its own press must not count as a tap on the picture.
    pointerDown({90, 40}); // over where the picture will be, off the play area
    ASSERT_TRUE(framesUntil([&] { return popup_->isVisible(); }));
    frames(20);
    pointerUp({90, 40});
    frames(2);
    EXPECT_EQ(openedUrl(), "");
    EXPECT_TRUE(popup_->isOpen());
}

TEST_F(PopupControllerTest, WaitsWhileTheSettingsDialogIsOpen) {
    // Atomic because the reply handler polls it while the test sets it.
    std::atomic<bool> release{false};
    server_.pictureOverride = [&](const std::string&) {
        // Holds the picture back until the dialog is open. The wait ends by itself after 2000
        // steps of a millisecond, about two seconds, so the server cannot hang on a failed test.
        for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return twtest::replyWith(200, server_.png());
    };
    TitleScreen& t = openTitle();
    frames(2);
    tapOn(t.cog->object());
    ASSERT_TRUE(t.settings->isOpen());
    release = true;
    // Waiting for the picture first makes the next check meaningful: the pop-up is ready to show
    // and is kept back only by the dialog.
    ASSERT_TRUE(framesUntil([&] { return pictureArrived(); }));
    frames(5);
    EXPECT_FALSE(popup_->isVisible());
    EXPECT_EQ(engine().timeScale(), 0) << "the dialog still holds the title";

    // Back closes the dialog, and one frame later the waiting pop-up takes over, so the cog is not
    // clickable again in between.
    key(eng::Key::Back);
    frames(1);
    EXPECT_TRUE(popup_->isVisible());
    EXPECT_FALSE(t.cog->clickable);
}

TEST_F(PopupControllerTest, ALinkThatIsNotAWebAddressIsNeverOpened) {
    openTitle();
    ASSERT_TRUE(framesUntil([&] { return popup_->isVisible(); }));
    frames(20);
    // Replaced after the pop-up has appeared, so the address has to be checked at the tap and not
    // just when the document is read.
    popup_->url = "file:///etc/passwd"; // however it got there
    tap({-60, 30});
    EXPECT_EQ(openedUrl(), "");
    EXPECT_FALSE(popup_->isOpen()) << "the pop-up still goes, and the game goes on";
    EXPECT_EQ(engine().timeScale(), 1);
}

} // namespace
