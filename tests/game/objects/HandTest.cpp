#include "game/objects/Hand.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Dir = Hand::DIRECTION;

class HandFlight : public testing::TestWithParam<int> {};

// Placed turned by 90 in (3, 8), the hand starts from its cell's middle flying up and to the
// right at 50 units a second on each axis: 50 / rate units a step. The physics engine bounces it
// off the ceiling; the hand then faces down and to the right, its speed restored, and clangs.
TEST_P(HandFlight, FliesDiagonallyAndReAimsAfterBouncingOffTheCeiling) {
    const int rate = GetParam();
    test::ObjectsGameOptions o;
    o.file = "hand";
    o.fixedRate = rate;
    test::ObjectsGame g("hand-" + std::to_string(rate), o);
    Hand& h = g.first<Hand>();
    ASSERT_NE(h.body, nullptr);
    EXPECT_EQ(h.body->type, eng::BodyType::Dynamic);

    g.frame();
    EXPECT_EQ(h.direction, Dir::UP_RIGHT);
    EXPECT_EQ(h.rotation, 90);
    const eng::Vec2 v0 = h.body->velocity();
    EXPECT_NEAR(v0.x, 50, 1e-3);
    EXPECT_NEAR(v0.y, 50, 1e-3);
    const float perStep = Hand::speed / static_cast<float>(g.engine->fixedRate());
    eng::Vec2 last = h.object().worldPosition().xy();
    EXPECT_NEAR(last.x, 70 + perStep, 1e-3) << "from the middle of its cell, (70, -170)";
    EXPECT_NEAR(last.y, -170 + perStep, 1e-3);
    for (int i = 0; i < 10; ++i) {
        g.frame();
        const eng::Vec2 now = h.object().worldPosition().xy();
        EXPECT_NEAR(now.x - last.x, perStep, 1e-3);
        EXPECT_NEAR(now.y - last.y, perStep, 1e-3);
        last = now;
    }

    const int bounced = g.until([&] { return h.direction != Dir::UP_RIGHT; }, 4 * rate);
    ASSERT_GT(bounced, 0);
    EXPECT_EQ(h.direction, Dir::DOWN_RIGHT);
    EXPECT_EQ(h.rotation, 0);
    EXPECT_EQ(h.object().localRotation(), 0);
    EXPECT_NEAR(h.object().worldPosition().y, -88, 2 * perStep)
        << "its circle of 8 against the ceiling at -80";
    const eng::Vec2 v1 = h.body->velocity();
    EXPECT_NEAR(v1.x, 50, 1e-3);
    EXPECT_NEAR(v1.y, -50, 1e-3);
    // The blade leads, down and to the right, now that it faces that way.
    const eng::Vec2 blade = h.knifeCenter->worldPosition().xy() - h.object().worldPosition().xy();
    EXPECT_NEAR(blade.x, 5, 1e-4);
    EXPECT_NEAR(blade.y, -5, 1e-4);

    ASSERT_NE(h.clang, nullptr);
    EXPECT_TRUE(h.clang->activeSelf());
    EXPECT_GT(h.clangTimer, 0);
    EXPECT_NEAR(h.clang->worldPosition().y, -84, 2.5) << "the spark shows at the blade, against the ceiling";
    EXPECT_EQ(g.sounds.count("sfx/hand_clang"), 1);
    g.until([&] { return h.clangTimer == 0; }, 10);
    EXPECT_FALSE(h.clang->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(, HandFlight, testing::Values(60, 30), [](const testing::TestParamInfo<int>& p) {
    return std::to_string(p.param) + "_steps_a_second";
});

TEST(Hand, AForkHandShowsTheFork) {
    test::ObjectsGame g("hand-fork", "hand");
    Hand& h = g.first<Hand>();
    h.assign(0, true);
    EXPECT_EQ(h.object().getComponent<eng::SpriteRenderer>()->sprite, h.typeSprites.at(1));
}

// Flying down and to the right onto the standing dog, the blade's circle cuts the body first: the
// dog dies where the blade is, and the hand is held there while the dog dies.
TEST(Hand, TheBladeCutsTheDogAndTheHandStandsStillAfter) {
    test::ObjectsGame g("hand-dog", "hand_dog");
    Hand& h = g.first<Hand>();
    ASSERT_GT(g.until([&] { return g.gc().frozen; }, 300), 0);
    g.frame();
    const eng::Vec2 held = h.object().worldPosition().xy();
    const eng::Vec2 blade = h.knifeCenter->worldPosition().xy();
    EXPECT_EQ(g.gc().impact->worldPosition().x, 170) << "on the body's axis";
    // Pinned at where it was tested, the body still moves one step before each frame is drawn.
    const float perStep = Hand::speed / static_cast<float>(g.engine->fixedRate());
    EXPECT_NEAR(g.gc().impact->worldPosition().y, blade.y + perStep, 1e-3) << "at the blade's height";
    for (int i = 0; i < 20; ++i) {
        g.frame();
        ASSERT_TRUE(g.gc().frozen);
        EXPECT_EQ(h.object().worldPosition().xy(), held);
    }
}

struct CircleCase {
    const char* label;
    float dx; // the body's axis, across from the hand's middle
    int dies; // 0 no, 1 at the blade's height, 2 at the glove's
};

class HandCircles : public testing::TestWithParam<CircleCase> {};

// A long upright segment laid through the hand facing down-right: the blade's circle (5, -5) and the
// glove's (-5, 5) each cut within 5 (the body counting 5 wide either side); where both cut, the
// blade's is the point the dog dies at.
TEST_P(HandCircles, EachCircleCutsAndTheBladeComesFirst) {
    test::ObjectsGame g(std::string("hand-circles-") + GetParam().label, "hand_dog");
    Hand& h = g.first<Hand>();
    g.frame(); // the hand has set off and found the dog
    ASSERT_NE(h.dog, nullptr);
    const eng::Vec2 c = h.object().worldPosition().xy();
    BodyPart& body = g.dog().bodyParts.front();
    body.position = {c.x + GetParam().dx, c.y - 30, 0};
    body.length = 60;
    body.direction = test::D::UP;
    const eng::Vec2 blade = h.knifeCenter->worldPosition().xy(), glove = h.handCenter->worldPosition().xy();
    g.frame();
    EXPECT_EQ(g.gc().frozen, GetParam().dies != 0);
    if (GetParam().dies) {
        const eng::Vec2 at{c.x + GetParam().dx, (GetParam().dies == 1 ? blade : glove).y};
        EXPECT_EQ(g.gc().impact->worldPosition().xy(), at);
    }
}

INSTANTIATE_TEST_SUITE_P(, HandCircles,
                         testing::Values(CircleCase{"through_both", 0, 1}, CircleCase{"glove_side", -12, 2},
                                         CircleCase{"blade_side", 12, 1},
                                         CircleCase{"just_past_the_blade", 15, 0},
                                         CircleCase{"just_past_the_glove", -15, 0}),
                         [](const testing::TestParamInfo<CircleCase>& p) {
                             return std::string(p.param.label);
                         });

} // namespace
} // namespace tw
