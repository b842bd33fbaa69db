#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

// One frame of a pointer script: over the button or not, went down, went up; then what the button
// holds after that frame.
struct Step {
    bool on, down, up;
    bool expectDown, expectPressed;
};

struct PressCase {
    const char* name;
    bool allowSlideFromOutside;
    std::vector<Step> steps;
};

class ButtonPress : public testing::TestWithParam<PressCase> {};

TEST_P(ButtonPress, FollowsThePointer) {
    UiHarness h("button");
    h.start();
    SimpleButton& b = *h.ui().cogButton;
    b.allowSlideFromOutside = GetParam().allowSlideFromOutside;
    int i = 0;
    for (const Step& s : GetParam().steps) {
        h.frame(s.on ? UiHarness::at(b) : h.offButtons(), s.down, s.up);
        EXPECT_EQ(b.down, s.expectDown) << GetParam().name << " step " << i;
        EXPECT_EQ(b.pressed, s.expectPressed) << GetParam().name << " step " << i;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SimpleButton, ButtonPress,
    testing::Values(
        PressCase{"tap", true, {{true, true, false, true, false}, {true, false, true, false, true}}},
        // Down and up inside one frame: held through that frame, so owners acting on touch-down see
        // it, and pressed; the hold ends the next frame.
        PressCase{"click within one frame", false, {{true, true, true, true, true}, {true, false, false, false, true}}},
        PressCase{"click within one frame, pointer leaves", false,
                  {{true, true, true, true, true}, {false, false, false, false, true}, {false, false, false, false, false}}},
        // Leaving the button cancels the hold at once; the release outside is nothing.
        PressCase{"slide off", true,
                  {{true, true, false, true, false}, {false, false, false, false, false}, {false, false, true, false, false}}},
        PressCase{"slide off and back", false,
                  {{true, true, false, true, false}, {false, false, false, false, false}, {true, false, true, false, false}}},
        PressCase{"slide on, allowed", true,
                  {{false, true, false, false, false}, {true, false, false, false, false}, {true, false, true, false, true}}},
        PressCase{"slide on, not allowed", false,
                  {{false, true, false, false, false}, {true, false, false, false, false}, {true, false, true, false, false}}},
        // A press nobody took is thrown away once the pointer is elsewhere, but not in the frame
        // right after the release: an owner running before the button takes it only then.
        PressCase{"unconsumed press, pointer leaves", true,
                  {{true, true, false, true, false},
                   {true, false, true, false, true},
                   {false, false, false, false, true},
                   {false, false, false, false, false}}}),
    [](const testing::TestParamInfo<PressCase>& i) {
        std::string n = i.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(SimpleButton, APressIsSeenOnceAndIsLostWhenTheButtonStopsBeingClickable) {
    UiHarness h("button-once");
    h.start();
    SimpleButton& b = *h.ui().cogButton;
    h.frame(UiHarness::at(b), true, false);
    h.frame(UiHarness::at(b), false, true);
    EXPECT_TRUE(b.isPressed());
    EXPECT_FALSE(b.isPressed());

    h.frame(UiHarness::at(b), true, false);
    h.frame(UiHarness::at(b), false, true);
    ASSERT_TRUE(b.pressed);
    b.setClickable(false);
    h.frames(1);
    EXPECT_FALSE(b.pressed);
    b.setClickable(true);
    h.frames(1);
    EXPECT_FALSE(b.isPressed());

    // Not clickable, a full tap does nothing and shows the up picture.
    b.setClickable(false);
    h.frame(UiHarness::at(b), true, false);
    EXPECT_FALSE(b.down);
    EXPECT_EQ(b.renderer->sprite, b.spriteUp);
    h.frame(UiHarness::at(b), false, true);
    EXPECT_FALSE(b.pressed);
}

TEST(SimpleButton, ShowsItsDownPictureWhileHeld) {
    UiHarness h("button-pictures");
    h.start();
    SimpleButton& b = *h.ui().cogButton;
    ASSERT_NE(b.renderer, nullptr);
    // Distinct pictures even without generated art.
    eng::Sprite up, down;
    b.spriteUp = &up;
    b.spriteDown = &down;
    h.frame(UiHarness::at(b), true, false);
    EXPECT_EQ(b.renderer->sprite, &down);
    h.frame(UiHarness::at(b), false, false);
    EXPECT_EQ(b.renderer->sprite, &down);
    h.frame(UiHarness::at(b), false, true);
    EXPECT_EQ(b.renderer->sprite, &up);
    // A keyboard focus shows the down picture while the pointer is elsewhere.
    b.focused = true;
    h.frame(h.offButtons(), false, false);
    EXPECT_EQ(b.renderer->sprite, &down);
}

TEST(SimpleButton, WithoutAShapeItNeverReacts) {
    UiHarness h("button-noshape");
    h.start();
    eng::Object* o = h.engine().world().createObject("bare", &h.ui().object());
    o->setLocalPosition(0, 0);
    SimpleButton& b = o->addComponent<SimpleButton>();
    EXPECT_EQ(b.renderer, nullptr);
    h.frame(UiHarness::at(b), true, false);
    h.frame(UiHarness::at(b), false, true);
    EXPECT_FALSE(b.down);
    EXPECT_FALSE(b.pressed);
}

} // namespace
} // namespace tw
