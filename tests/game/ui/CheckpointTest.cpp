/*
 * Plays through the checkpoint dialog: paying with gems, asking for the video, being refused and
 * being closed. The fixture's open method stores the progress, starts the game on the test level
 * and lets the dog land on the pad, which brings up the dialog. Tests then tap or press keys
 * through the harness and read the dialog, the controller and the preferences. A recording
 * component answers whether a video is available and notes each service call, including the
 * tracked events.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prefs/PrefsStore.h"
#include "game/core/Progress.h"
#include "game/level/Level.h"
#include "game/objects/DogHousePad.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/TextComponent.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

// The dog stands on the locked dog house of level 1 (price 5) with `gems` to spend.
class Dialog : public testing::Test {
protected:
    // Returns void because the fatal ASSERT checks compile only in such a function. The video
    // answer and the preferences are set before the game starts, so that it starts from them.
    void open(int gems, bool videoAvailable) {
        services.answers["isRewardedVideoAvailable"] = videoAvailable;
        h.prefs().setInt(progress::LAST_CP, 1);
        h.prefs().setInt(progress::TOTAL_GEMS, gems);
        GameController& gc = h.start({}, "pad_level");
        h.frames(25);
        ASSERT_EQ(GameController::currentLevelIndex, 1);
        ASSERT_EQ(gc.checkpoints[1], progress::CHECKPOINT_LOCKED);
        Level* level = GameController::getCurrentLevel();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->dogHousePad, nullptr);
        pad = level->dogHousePad->getComponent<DogHousePad>();
        // The level's pad object may come without its component, so one is added when it is
        // absent.
        if (!pad) pad = &level->dogHousePad->addComponent<DogHousePad>();
        dialog = h.ui().checkpoint;
        pad->dogLanded();
        ASSERT_TRUE(dialog->isOpen());
        h.frames(6); // the opening zoom
        // Drops the calls made by the start and the opening, so that each test counts only its
        // own.
        services.calls.clear();
    }
    // Counts tracked events by their second argument. The size test comes first, so that shorter
    // argument lists are never indexed.
    int tracked(const std::string& action) const {
        return static_cast<int>(std::count_if(services.calls.begin(), services.calls.end(), [&](const auto& c) {
            return c.method == "trackEvent" && c.args.size() == 3 && std::get<std::string>(c.args[1]) == action;
        }));
    }

    // Declared before the harness, so it is installed before the game starts and removed only
    // after the harness has gone.
    services_test::RecordingComponent services;
    UiHarness h{"checkpoint"};
    DogHousePad* pad = nullptr;
    Checkpoint* dialog = nullptr;
};

TEST_F(Dialog, OpensWithTheLevelsPriceAndKeepsGameTimeRunning) {
    open(3, true);
    EXPECT_EQ(dialog->cost, 5);
    EXPECT_EQ(dialog->gemCost->getValue(), 5);
    EXPECT_EQ(dialog->object().localPosition().y, 16);
    EXPECT_EQ(h.engine().timeScale(), 1);
    // The timer moves one step per frame, so two frames add exactly 2 if the dialog does not hold
    // the game.
    const int timer = h.gc().timer;
    h.frames(2);
    EXPECT_EQ(h.gc().timer, timer + 2);
}

TEST_F(Dialog, PayingExactlyThePriceUnlocksAndLeavesNothing) {
    // The boundary case: 5 gems against a price of 5 are enough, and 5 - 5 leaves 0 in the
    // controller, the display and the preferences.
    open(5, true);
    h.tap(*dialog->payButton);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(h.gc().totalGems, 0);
    EXPECT_EQ(h.ui().gemCount->getValue(), 0);
    EXPECT_EQ(h.prefs().getInt(progress::TOTAL_GEMS, -1), 0);
    EXPECT_EQ(h.gc().checkpoints[1], progress::CHECKPOINT_UNLOCKED);
    EXPECT_EQ(h.prefs().getInt(progress::checkpointKey(1)), progress::CHECKPOINT_UNLOCKED);
    EXPECT_EQ(h.prefs().getInt(progress::LAST_CP), 1);
    EXPECT_EQ(tracked("Paid Gems"), 1);
}

// Too few gems buy nothing, and the dialog says so: the line under the kennel tells how many more
// it takes from the moment it opens, and a press of pay shakes the button (it comes back to rest).
TEST_F(Dialog, TooFewGemsBuyNothingAndTheDialogSaysHowManyMoreItTakes) {
    open(4, true);
    ASSERT_NE(dialog->needMore, nullptr);
    EXPECT_TRUE(dialog->needMore->object().activeSelf());
    // 5 - 4 = 1 takes the singular; the last check of this test has 5 - 0 = 5 and takes the
    // plural.
    EXPECT_EQ(dialog->needMore->getStringValue(), "NEED 1 MORE GEM");
    const float payX = dialog->payButton->object().localPosition().x;
    h.tap(*dialog->payButton);
    EXPECT_GT(dialog->refuseTimer, 0);
    h.frames(2);
    EXPECT_NE(dialog->payButton->object().localPosition().x, payX) << "shaking";
    // Two frames of the shake have passed already, so this many more are sure to bring the timer
    // to 0 and the button back to its place.
    h.frames(Checkpoint::REFUSE_FRAMES);
    EXPECT_EQ(dialog->refuseTimer, 0);
    EXPECT_FLOAT_EQ(dialog->payButton->object().localPosition().x, payX);
    // The key must be refused just like the tap.
    h.key(eng::Key::Confirm);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(h.gc().totalGems, 4);
    EXPECT_EQ(h.gc().checkpoints[1], progress::CHECKPOINT_LOCKED);
    EXPECT_EQ(tracked("Paid Gems"), 0);

    // With enough gems the next opening shows no such line.
    dialog->close();
    h.gc().totalGems = 7;
    pad->dogLanded();
    EXPECT_FALSE(dialog->needMore->object().activeSelf());
    dialog->close();
    h.gc().totalGems = 0;
    pad->dogLanded();
    EXPECT_EQ(dialog->needMore->getStringValue(), "NEED 5 MORE GEMS");
}

TEST_F(Dialog, NeverChargesForADogHouseThatIsOpenAlready) {
    open(9, true);
    // The video's answer came first.
    pad->unlock();
    // Confirm would pay here, as 9 gems cover the price of 5. The dialog has to notice the unlock
    // and close with all 9 left instead of 4.
    h.key(eng::Key::Confirm);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(h.gc().totalGems, 9);
}

TEST_F(Dialog, TheVideoButtonAsksForTheVideoAndClosesTheDialog) {
    open(0, true);
    EXPECT_TRUE(dialog->watchAdButton->object().activeSelf());
    EXPECT_FALSE(dialog->watchAdGreyButton->activeSelf());
    h.tap(*dialog->watchAdButton);
    EXPECT_FALSE(dialog->isOpen());
    const auto m = services.methods();
    EXPECT_NE(std::find(m.begin(), m.end(), "showRewardedVideo"), m.end());
    EXPECT_EQ(tracked("Watched Ad"), 1);
    // The recording component only notes the request and sends no answer, so the dog house must
    // still be locked.
    EXPECT_EQ(h.gc().checkpoints[1], progress::CHECKPOINT_LOCKED) << "unlocked only when the video was watched";
}

TEST_F(Dialog, WithoutAVideoOnlyTheGreyedButtonShows) {
    open(0, false);
    EXPECT_FALSE(dialog->watchAdButton->object().activeSelf());
    EXPECT_TRUE(dialog->watchAdGreyButton->activeSelf());
    // The keys cannot reach the hidden button either.
    h.key(eng::Key::Right);
    // With 0 gems a press of pay is refused, so the dialog stays open if the focus never left pay.
    // Reaching the hidden button would have closed it.
    h.key(eng::Key::Confirm);
    EXPECT_TRUE(dialog->isOpen());
    const auto m = services.methods();
    EXPECT_EQ(std::find(m.begin(), m.end(), "showRewardedVideo"), m.end());
}

TEST_F(Dialog, KeysPickPayOrVideoAndBackCloses) {
    open(0, true);
    h.key(eng::Key::Right);
    EXPECT_TRUE(dialog->watchAdButton->focused);
    h.key(eng::Key::Confirm);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(tracked("Watched Ad"), 1);
    // Asking for the video left the dog house locked, so landing again opens the dialog once more.
    pad->dogLanded();
    h.frames(6);
    EXPECT_FALSE(dialog->watchAdButton->focused) << "a new opening starts on pay";
    h.key(eng::Key::Back);
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(Dialog, ThePriceSinksWhilePayIsHeld) {
    open(0, true);
    eng::Object& cost = dialog->gemCost->object();
    const float rest = dialog->gemCostPosY;
    // The two flags are press and release: this frame presses, and the later one with the flags
    // swapped lets go.
    h.frame(UiHarness::at(*dialog->payButton), true, false);
    h.frames(1);
    EXPECT_EQ(cost.localPosition().y, rest - 4);
    h.frame(UiHarness::at(*dialog->payButton), false, true);
    h.frames(1);
    EXPECT_EQ(cost.localPosition().y, rest);
}

TEST_F(Dialog, ClosingDuringTheZoomAndReopeningRestartsIt) {
    open(0, true);
    dialog->close();
    pad->dogLanded();
    h.frames(2);
    dialog->close();
    // Closing must reset the timer, or the next opening would carry on from the middle of the
    // zoom.
    EXPECT_EQ(dialog->openTimer, 0);
    pad->dogLanded();
    EXPECT_FLOAT_EQ(dialog->object().localScale().x, 1.1f);
    std::vector<float> scales;
    for (int f = 0; f < 6; ++f) {
        h.frames(1);
        scales.push_back(dialog->object().localScale().x);
    }
    // The scale starts at 1.1 and loses 0.02 a frame, so it reaches 1.0 on the fifth frame and
    // stays there on the sixth. This is why open runs six frames.
    const std::vector<float> expected{1.08f, 1.06f, 1.04f, 1.02f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(scales[i], expected[i]) << i;
}

} // namespace
} // namespace tw
