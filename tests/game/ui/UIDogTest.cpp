#include <gtest/gtest.h>

#include "game/ui/UIDog.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

// Frames until the curtain reports open, then until it has hidden itself.
struct Slide {
    int openFrames = -1, closeFrames = -1;
};

Slide slide(UiHarness& h, UIDog& dog) {
    Slide s;
    dog.open();
    for (int f = 1; f <= 200 && s.openFrames < 0; ++f) {
        h.frames(1);
        if (dog.isOpen) s.openFrames = f;
    }
    dog.close();
    for (int f = 1; f <= 200 && s.closeFrames < 0; ++f) {
        h.frames(1);
        if (!dog.object().activeSelf()) s.closeFrames = f;
    }
    return s;
}

class CurtainReady : public testing::Test {
protected:
    void SetUp() override {
        h.start();
        dog = h.ui().uiDog;
        ASSERT_NE(dog, nullptr);
        // The scene's own uncovering slides the curtain away first.
        h.frames(25);
        ASSERT_FALSE(dog->object().activeSelf());
    }
    UiHarness h{"curtain"};
    UIDog* dog = nullptr;
};

TEST_F(CurtainReady, ArrivesIn17FramesAndLeavesIn20AtUnitScale) {
    Slide s = slide(h, *dog);
    EXPECT_EQ(s.openFrames, 17);
    EXPECT_EQ(s.closeFrames, 20);
    EXPECT_EQ(dog->object().localPosition().x, 600);
}

TEST_F(CurtainReady, StepsInScreenUnitsWhateverTheOverlayScale) {
    // A zoomed-out camera scales the overlay up; the curtain's 30-unit steps are world units,
    // so in the overlay's own units it needs more of them.
    h.ui().object().setLocalScale({2, 2, 1});
    Slide s = slide(h, *dog);
    EXPECT_EQ(s.openFrames, 34);
    EXPECT_EQ(s.closeFrames, 39);
}

TEST_F(CurtainReady, OpeningStopsGameTimeAndClosingRestartsItUnlessTheLevelSelectIsDue) {
    dog->open();
    EXPECT_EQ(h.engine().timeScale(), 0);
    const int stepsBefore = h.gc().timer;
    h.frames(5);
    EXPECT_EQ(h.gc().timer, stepsBefore) << "no fixed steps while the curtain holds time";
    // A second open while opening is ignored: the slide goes on from where it is.
    const float x = dog->object().localPosition().x;
    dog->open();
    EXPECT_EQ(dog->object().localPosition().x, x);
    h.frames(1);
    EXPECT_EQ(dog->object().localPosition().x, x + 30);

    h.gc().openLevelSelectTimer = 1;
    dog->close();
    EXPECT_EQ(h.engine().timeScale(), 0);
    EXPECT_EQ(dog->object().localPosition().x, 0) << "closing mid-opening jumps to the middle";
    h.gc().openLevelSelectTimer = 0;
    dog->open();
    dog->close();
    EXPECT_EQ(h.engine().timeScale(), 1);
}

TEST_F(CurtainReady, AnInvisibleCurtainKeepsItsTiming) {
    dog->setVisible(false);
    EXPECT_FALSE(dog->face->activeSelf());
    EXPECT_FALSE(dog->torso->activeSelf());
    EXPECT_FALSE(dog->butt->activeSelf());
    Slide s = slide(h, *dog);
    EXPECT_EQ(s.openFrames, 17);
    EXPECT_EQ(s.closeFrames, 20);
}

TEST(UIDog, PartsSpanTheViewAtCreation) {
    UiHarness h("curtain-layout");
    h.start();
    const UIDog& dog = *h.ui().uiDog;
    const float w = GlobalSettings::screenWidthInPixels;
    EXPECT_EQ(dog.torso->localScale().x, w);
    EXPECT_EQ(dog.face->localPosition().x, w / 2 + 102.5f);
    EXPECT_EQ(dog.butt->localPosition().x, -w / 2 - 102.5f);
    EXPECT_EQ(dog.butt->localPosition().y, dog.face->localPosition().y);
}

} // namespace
} // namespace tw
