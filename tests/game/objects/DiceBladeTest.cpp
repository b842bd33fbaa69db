#include "game/objects/DiceBlade.h"

#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// From the top-left corner of (3, 5) at (60, -100) down the grid line to that of (3, 9) at
// (60, -180), 0.75 a step, and back up.
TEST(DiceBlade, RunsAlongGridLinesFromCornerToCorner) {
    test::ObjectsGame g("dice-run", "dice");
    DiceBlade& b = g.first<DiceBlade>();
    eng::Object& o = b.object();
    EXPECT_EQ(o.localPosition().xy(), (eng::Vec2{60, -100}));
    for (int step = 1; step <= 106; ++step) {
        g.frame();
        ASSERT_EQ(o.localPosition().x, 60);
        ASSERT_FLOAT_EQ(o.localPosition().y, -100 - 0.75f * step) << step;
    }
    EXPECT_EQ(b.direction, EntityOnPath::DIRECTIONS::DOWN);
    g.frame(); // half a unit short: it snaps onto the corner and starts back up
    EXPECT_FLOAT_EQ(o.localPosition().y, -180 + 0.75f);
    EXPECT_EQ(b.direction, EntityOnPath::DIRECTIONS::UP);
    EXPECT_EQ(b.xPos, 3);
    EXPECT_FLOAT_EQ(b.yPos, 9 - 0.025f);
}

struct CutCase {
    const char* file;
    bool kills;
};

class DiceBladeCut : public testing::TestWithParam<CutCase> {};

// Coming down a grid line past the standing dog (its axis at x = 110), the blade's circle of 18
// round its corner cuts the body from either line beside it (10 units off) but not from the next
// one out (30 units off).
TEST_P(DiceBladeCut, CutsWithinEighteenOfItsCorner) {
    test::ObjectsGameOptions o;
    o.file = "room";
    o.levels[0] = GetParam().file;
    test::ObjectsGame g(GetParam().file, o);
    DiceBlade& b = g.first<DiceBlade>();
    const int hitAt = g.until([&] { return g.gc().frozen; }, 200);
    if (!GetParam().kills) {
        EXPECT_EQ(hitAt, -1);
        return;
    }
    ASSERT_GT(hitAt, 0);
    const eng::Vec2 at = b.object().worldPosition().xy();
    EXPECT_GT(at.y, -232.0f) << "hit as soon as its circle reached the body's counted length";
    EXPECT_LT(at.y, -230.0f);
    EXPECT_EQ(g.gc().impact->worldPosition().xy(), (eng::Vec2{110, at.y}));
    g.frames(5);
    EXPECT_EQ(b.object().worldPosition().xy(), at) << "stands still while the dog dies";
}

INSTANTIATE_TEST_SUITE_P(, DiceBladeCut,
                         testing::Values(CutCase{"dice_drop_corner_left", true},
                                         CutCase{"dice_drop_corner_right", true},
                                         CutCase{"dice_drop_corner_far", false}),
                         [](const testing::TestParamInfo<CutCase>& p) { return std::string(p.param.file); });

} // namespace
} // namespace tw
