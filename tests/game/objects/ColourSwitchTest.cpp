#include "game/objects/ColourSwitch.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/ColourTile.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::D;
using test::ObjectsGame;

const eng::Sprite* shown(LevelObject& o) {
    return o.object().getComponent<eng::SpriteRenderer>()->sprite;
}
bool solid(ColourTile& t) {
    return t.object().getComponent<eng::Collider>()->isEnabled();
}

struct TouchCase {
    const char* label;
    D swipe; // UP reaches the red switch (the level's first), LEFT the blue one
};

class ColourSwitching : public testing::TestWithParam<TouchCase> {};

// Whichever switch the dog touched, the landing turns both switches (after 6 steps) and every
// colour tile (after 9). The level's first switch is red, so the red tiles start off.
TEST_P(ColourSwitching, OneLandingTurnsEverySwitchAfterSixStepsAndEveryTileAfterNine) {
    ObjectsGame g(std::string("switch-") + GetParam().label, "switches");
    auto switches = g.all<ColourSwitch>();
    auto tiles = g.all<ColourTile>();
    ASSERT_EQ(switches.size(), 2u);
    ASSERT_EQ(tiles.size(), 3u);
    ColourSwitch& red = *switches[0];
    ColourSwitch& blue = *switches[1];
    ASSERT_TRUE(red.isRed);
    ASSERT_FALSE(blue.isRed);
    EXPECT_EQ(shown(red), red.redSprites.at(3));
    EXPECT_EQ(shown(blue), blue.blueSprites.at(3));
    for (ColourTile* t : tiles) {
        EXPECT_EQ(t->isOn, !t->isRed);
        EXPECT_EQ(solid(*t), t->isOn);
        EXPECT_EQ(shown(*t), t->sprites.at(t->isOn ? 4 : 0));
    }

    g.key(GetParam().swipe);
    ASSERT_GT(g.until([&] { return red.switchTimer != 0 || blue.switchTimer != 0; }), 0);
    EXPECT_EQ(red.switchTimer, 1);
    EXPECT_EQ(blue.switchTimer, 1);
    // The dog now stands against the switch it touched.
    ColourSwitch& touched = GetParam().swipe == D::UP ? red : blue;
    const eng::Vec2 feet = g.dog().bodyParts.front().getStartPosition(0).xy();
    const eng::Vec2 middle = touched.object().transformPoint({10, -10});
    EXPECT_LT((feet - middle).length(), 20.0f) << feet.x << ", " << feet.y;
    EXPECT_EQ(g.sounds.count("sfx/switch"), 1); // the second switch's sound is a repeat, dropped

    g.frames(3);
    EXPECT_EQ(shown(red), red.blueSprites.at(1)); // half way, in the colour it turns to
    EXPECT_EQ(shown(blue), blue.redSprites.at(1));
    g.frames(2);
    EXPECT_TRUE(red.isRed);
    EXPECT_FALSE(blue.isRed);
    g.frame();
    EXPECT_FALSE(red.isRed);
    EXPECT_TRUE(blue.isRed);
    EXPECT_EQ(red.switchTimer, 0);
    EXPECT_EQ(shown(red), red.blueSprites.at(3));
    EXPECT_EQ(shown(blue), blue.redSprites.at(3));

    g.frames(2);
    for (ColourTile* t : tiles)
        EXPECT_EQ(t->isOn, !t->isRed) << "8 steps: not yet";
    g.frame();
    for (ColourTile* t : tiles) {
        EXPECT_EQ(t->isOn, t->isRed) << "9 steps: swapped";
        EXPECT_EQ(solid(*t), t->isOn);
        EXPECT_EQ(shown(*t), t->sprites.at(t->isOn ? 4 : 0));
        EXPECT_EQ(t->switchTimer, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(, ColourSwitching,
                         testing::Values(TouchCase{"first", D::UP}, TouchCase{"second", D::LEFT}),
                         [](const testing::TestParamInfo<TouchCase>& p) {
                             return std::string(p.param.label);
                         });

TEST(ColourSwitch, IgnoresASecondSwitchWhileTurning) {
    ObjectsGame g("switch-busy", "switches");
    ColourSwitch& red = *g.all<ColourSwitch>()[0];
    red.switchColour();
    g.frames(3);
    red.switchColour();
    EXPECT_EQ(red.switchTimer, 4);
    g.frames(3);
    EXPECT_FALSE(red.isRed);
    EXPECT_EQ(red.switchTimer, 0);
}

} // namespace
} // namespace tw
