/*
 * Follows the tutorial's step counter through the finger's demonstration and checks what ends it.
 * The finger and its trail are a function of that counter, so the tests run to a numbered step and
 * compare positions, rotation and opacity there. Showing the tutorial also sends the transition's
 * logo away, and so does the key hint for players with a keyboard. The player's swipes finish the
 * tutorial, which stores the seen flag that keeps it from showing in later games.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/ui/Tutorial.h"
#include "game/ui/TutorialKeys.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

// Runs until the tutorial's own step counter reads `step`.
void runTo(UiHarness& h, const Tutorial& t, int step) {
    // Does nothing if the counter already reads step. A step that has gone by is met again in the
    // next cycle, as 2000 frames hold more than four cycles of 429. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    for (int f = 0; f < 2000 && t.timer != step; ++f) h.frames(1);
    ASSERT_EQ(t.timer, step);
}

TEST(Tutorial, SeenBeforeItNeverShowsAndTheLogoWaits) {
    UiHarness h("tut-seen");
    h.prefs().setInt(progress::HAS_SEEN_TUTORIAL, 1);
    h.keyboard = true;
    h.start();
    // Twice as long as the tutorial needs to appear, so a late showing would be caught too.
    h.frames(120);
    EXPECT_FALSE(h.ui().tutorial->object().activeSelf());
    EXPECT_FALSE(h.ui().tutorialKeys->object().activeSelf());
    EXPECT_EQ(h.gc().transition->logoRemoveTimer, 0);
    EXPECT_TRUE(h.gc().transition->logo->activeSelf());
}

TEST(Tutorial, AppearsAtStep59AndSendsTheLogoAway) {
    UiHarness h("tut-show");
    h.start();
    Tutorial& t = *h.ui().tutorial;
    // Stops one step short, to prove that everything changes on step 59 itself.
    runTo(h, t, 58);
    EXPECT_EQ(t.opacity, 0);
    EXPECT_EQ(t.finger->color.a, 0);
    EXPECT_EQ(h.gc().transition->logoRemoveTimer, 0);
    h.frames(1);
    EXPECT_EQ(t.opacity, 1);
    EXPECT_EQ(t.finger->color.a, 1);
    EXPECT_EQ(h.gc().transition->logoRemoveTimer, 1);
    EXPECT_FALSE(h.ui().tutorialKeys->object().activeSelf()) << "no keyboard: no key hint";
}

// A point on the demonstration. The swipes go up, right, down and left and start 90 steps apart,
// on steps 59, 149, 239 and 329.
struct FingerCase {
    int step;
    eng::Vec2 offset; // from the start position
    float rotation;   // of the trail
};

class FingerPath : public testing::TestWithParam<FingerCase> {};

TEST_P(FingerPath, DemonstratesTheFourSwipes) {
    UiHarness h("tut-path");
    h.start();
    Tutorial& t = *h.ui().tutorial;
    runTo(h, t, GetParam().step);
    const eng::Vec3 p = t.object().localPosition();
    EXPECT_FLOAT_EQ(p.x - t.startPos.x, GetParam().offset.x);
    EXPECT_FLOAT_EQ(p.y - t.startPos.y, GetParam().offset.y);
    // The trail hangs below the finger at rotation 0, so it is turned with the direction to stay
    // behind the movement: -90 for a swipe to the right, 180 for one down.
    EXPECT_EQ(t.line->localRotation(), GetParam().rotation);
}

// Each swipe is 24 steps of 5 units, beginning on the step the swipe starts.
INSTANTIATE_TEST_SUITE_P(Tutorial, FingerPath,
                         testing::Values(FingerCase{59, {0, 0}, 0}, FingerCase{60, {0, 5}, 0}, FingerCase{83, {0, 120}, 0},
                                         FingerCase{150, {-45, 70}, -90}, FingerCase{173, {70, 70}, -90},
                                         FingerCase{240, {20, 115}, 180}, FingerCase{263, {20, 0}, 180},
                                         FingerCase{330, {65, 50}, 90}, FingerCase{353, {-50, 50}, 90}));

TEST(Tutorial, TheCycleStartsOverEvery429Steps) {
    UiHarness h("tut-cycle");
    h.start();
    Tutorial& t = *h.ui().tutorial;
    runTo(h, t, 429);
    // The counter goes from 429 to 1, not to 0, so the second round meets the same step numbers as
    // the first.
    h.frames(1);
    EXPECT_EQ(t.timer, 1);
    EXPECT_EQ(t.object().localPosition(), t.startPos);
    runTo(h, t, 83);
    EXPECT_FLOAT_EQ(t.object().localPosition().y - t.startPos.y, 120);
}

TEST(Tutorial, TrailGrowsShrinksAndFadesWithinASwipe) {
    UiHarness h("tut-trail");
    h.start();
    Tutorial& t = *h.ui().tutorial;
    runTo(h, t, 60);
    // Takes a step within the first swipe, whose step 1 is tutorial step 59. Calls must go
    // upwards, or runTo would wait for the next cycle. On step 50 the swipe is over and its timer
    // is back at 0.
    auto swipeAt = [&](int s) {
        runTo(h, t, 58 + s);
        EXPECT_EQ(t.swipeTimer, s == 50 ? 0 : s) << s;
    };
    swipeAt(18); // grew 5 a step for 17 steps
    EXPECT_FLOAT_EQ(t.lineLength, 1 + 17 * 5);
    // Step 18 is the first of the fade, which takes 0.08 a step.
    EXPECT_FLOAT_EQ(t.lineOpacity, 1 - 0.08f);
    EXPECT_EQ(t.opacity, 1);
    swipeAt(19); // from 19 the trail also shrinks by 9
    // Growing by 5 and shrinking by 9 is a net loss of 4 a step: 86 on step 18, 82 on step 19.
    EXPECT_FLOAT_EQ(t.lineLength, 1 + 18 * 5 - 9);
    EXPECT_EQ(t.lineMid->localScale().y, t.lineLength);
    EXPECT_EQ(t.lineEnd->localPosition().y, -t.lineLength);
    swipeAt(30);
    // Thirteen fade steps, 18 to 30, would take off 1.04, so the value has to be held at exactly
    // 0.
    EXPECT_EQ(t.lineOpacity, 0);
    EXPECT_EQ(t.lineMid->getComponent<eng::SpriteRenderer>()->color.a, 0);
    swipeAt(40);
    // Compared with a tolerance, since many small subtractions need not land on exactly 0.
    EXPECT_NEAR(t.opacity, 0, 1e-6);
    swipeAt(50);
    // Back to the starting length, so the next swipe's trail does not begin with what this one
    // left.
    EXPECT_EQ(t.lineLength, 1);
}

TEST(Tutorial, DeactivateHidesItMidSwipe) {
    UiHarness h("tut-off");
    h.start();
    Tutorial& t = *h.ui().tutorial;
    runTo(h, t, 70);
    t.deactivate();
    EXPECT_FALSE(t.object().activeSelf());
    const int step = t.timer;
    h.frames(5);
    // A hidden tutorial takes no steps, so the counter stands still as well.
    EXPECT_EQ(t.timer, step);
}

TEST(Tutorial, EndsWithTheSwipeAfterTheFirstOneThatIsNotDown) {
    UiHarness h("tut-swipes");
    h.keyboard = true;
    // A level with a dog is needed here, because the key presses have to count as swipes.
    GameController& gc = h.start([&](GameController& g) { authorDogFields(g, h.engine()); }, "dog_level");
    ASSERT_NE(gc.dog, nullptr);
    h.frames(30);
    TutorialKeys& keys = *h.ui().tutorialKeys;
    ASSERT_TRUE(keys.object().activeSelf()) << "a keyboard and no touch screen: the key hint shows";
    h.key(eng::Key::Down);
    h.key(eng::Key::Down);
    h.frames(20);
    EXPECT_FALSE(h.prefs().hasKey(progress::HAS_SEEN_TUTORIAL)) << "downward swipes do not count";
    EXPECT_TRUE(h.ui().tutorial->object().activeSelf());
    h.key(eng::Key::Right);
    // The first swipe that counts only arms the ending; however long the wait, the tutorial stays
    // until another one comes.
    h.frames(40);
    EXPECT_FALSE(h.prefs().hasKey(progress::HAS_SEEN_TUTORIAL));
    EXPECT_TRUE(h.ui().tutorial->object().activeSelf());
    // Once armed, a downward swipe will do, although the same key was ignored before.
    h.key(eng::Key::Down);
    EXPECT_EQ(h.prefs().getInt(progress::HAS_SEEN_TUTORIAL), 1);
    EXPECT_FALSE(h.ui().tutorial->object().activeSelf());
    EXPECT_EQ(keys.closeTimer, 1);
    // The key hint fades out over 10 steps.
    std::vector<float> alpha;
    for (int f = 0; f < 12 && keys.object().activeSelf(); ++f) {
        h.frames(1);
        alpha.push_back(keys.renderer->color.a);
    }
    EXPECT_FALSE(keys.object().activeSelf());
    // Guards the reads below. The hint loses 0.1 a frame, so nine visible frames run from 0.9 down
    // to 0.1 and the tenth hides it.
    ASSERT_GE(alpha.size(), 9u);
    EXPECT_FLOAT_EQ(alpha[0], 0.9f);
    EXPECT_FLOAT_EQ(alpha[8], 0.1f);
}

// What the device has, and whether the hint should show; a touch screen rules it out even beside a
// keyboard.
struct KeysCase {
    bool keyboard, touchScreen, shown;
};

class KeyHint : public testing::TestWithParam<KeysCase> {};

TEST_P(KeyHint, ShowsForAKeyboardWithoutATouchScreen) {
    UiHarness h("tut-keys");
    h.keyboard = GetParam().keyboard;
    h.touchScreen = GetParam().touchScreen;
    h.start();
    h.frames(5);
    TutorialKeys& k = *h.ui().tutorialKeys;
    EXPECT_EQ(k.object().activeSelf(), GetParam().shown);
    if (!GetParam().shown) return;
    // Eight pictures of 30 steps each; the logo leaves on its tenth step.
    eng::Sprite pics[8];
    k.sprites.clear();
    for (auto& p : pics) k.sprites.push_back(&p);
    for (int f = 0; f < 100 && k.timer < 35; ++f) h.frames(1);
    // Step 35 divided by 30 is 1 in whole numbers, hence the second picture.
    EXPECT_EQ(k.renderer->sprite, &pics[1]);
    // By now the logo may still be leaving or be gone already; in the second case its timer is 0
    // again and the cover is switched off, so either sign is accepted.
    EXPECT_EQ(h.gc().transition->logoRemoveTimer > 0 || !h.gc().transition->object().activeSelf(), true);
    // A finger on the screen later sends the key hint away.
    h.touchScreen = true;
    // Two frames more than the ten the fade takes.
    h.frames(12);
    EXPECT_FALSE(k.object().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(TutorialKeys, KeyHint,
                         testing::Values(KeysCase{true, false, true}, KeysCase{true, true, false},
                                         KeysCase{false, false, false}));

} // namespace
} // namespace tw
