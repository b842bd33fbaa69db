#include "game/objects/Spinner.h"

#include "engine/render/SpriteRenderer.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>
#include <vector>

namespace tw {
namespace {

using Dir = EntityOnPath::DIRECTIONS;

test::ObjectsGameOptions levels(const std::string& level0, const std::string& others) {
    test::ObjectsGameOptions o;
    o.file = others;
    o.levels[0] = level0;
    return o;
}

struct WallCase {
    const char* label;
    int level; // the level holding the spinner; the dog is in level 0
    int sounds;
};

class SpinnerAtAWall : public testing::TestWithParam<WallCase> {};

// Heading for (9, 8), the spinner meets the wall at (7, 8) as its blades reach it, turns back along
// its path, and sounds only if it is in the dog's level.
TEST_P(SpinnerAtAWall, TurnsBackWhereItsBladesMeetGround) {
    const bool current = GetParam().level == 0;
    test::ObjectsGame g(std::string("spinner-wall-") + GetParam().label,
                        current ? levels("spinner_wall", "room") : levels("room", "spinner_wall"));
    Spinner& s = g.first<Spinner>(GetParam().level);
    float furthest = 0;
    int reversedAt = -1;
    for (int step = 1; step <= 120 && reversedAt < 0; ++step) {
        g.frame();
        furthest = std::max(furthest, s.object().localPosition().x);
        if (!s.pathOutBound) reversedAt = step;
    }
    ASSERT_GT(reversedAt, 0);
    EXPECT_EQ(s.collisionTimer, 0);
    EXPECT_EQ(furthest, 129) << "its blades (11 out) touch the wall's face at 140";
    EXPECT_EQ(s.currentPoint, 0);
    g.frame();
    EXPECT_EQ(s.direction, Dir::LEFT);
    EXPECT_EQ(s.object().localPosition().x, 128);
    EXPECT_EQ(g.sounds.count("sfx/crossbounce"), GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(, SpinnerAtAWall,
                         testing::Values(WallCase{"current_level", 0, 1}, WallCase{"next_level", 1, 0}),
                         [](const testing::TestParamInfo<WallCase>& p) {
                             return std::string(p.param.label);
                         });

// Walled in on both sides, it touches ground whichever way it goes: it still turns only once every
// 21 steps, so one wall never turns it twice.
TEST(Spinner, TurnsAtMostOnceInTwentySteps) {
    test::ObjectsGame g("spinner-pocket", levels("spinner_pocket", "room"));
    Spinner& s = g.first<Spinner>();
    std::vector<int> reversals;
    for (int step = 1; step <= 130; ++step) {
        g.frame();
        if (s.collisionTimer == 0) reversals.push_back(step);
    }
    EXPECT_EQ(reversals, (std::vector<int>{21, 42, 63, 84, 105, 126}));
    EXPECT_EQ(g.sounds.count("sfx/crossbounce"), 6);
}

struct DropCase {
    const char* file;
    bool kills;
};

class SpinnerDrop : public testing::TestWithParam<DropCase> {};

// Coming down its column onto the standing dog, the spinner's circle of 11 cuts the body; one
// column over (20 units from the body's axis) it passes. Once the dog is hit the spinner stands
// still and keeps turning.
TEST_P(SpinnerDrop, CutsTheBodyWithinElevenUnits) {
    test::ObjectsGame g(GetParam().file, levels(GetParam().file, "room"));
    Spinner& s = g.first<Spinner>();
    const int hitAt = g.until([&] { return g.gc().frozen; }, 200);
    if (!GetParam().kills) {
        EXPECT_EQ(hitAt, -1);
        EXPECT_EQ(g.dog().deadTimer, 0);
        return;
    }
    ASSERT_GT(hitAt, 0);
    // Hit as its circle's lower edge passed the body's tail end (-253) plus the uncounted 2 units.
    const eng::Vec2 at = s.object().worldPosition().xy();
    EXPECT_EQ(at.x, 110);
    EXPECT_EQ(at.y, -239);
    EXPECT_EQ(g.gc().impact->worldPosition().xy(), at);

    auto* picture = s.object().getComponent<eng::SpriteRenderer>();
    std::vector<const eng::Sprite*> shown;
    for (int i = 0; i < 12; ++i) {
        g.frame();
        ASSERT_TRUE(g.gc().frozen);
        EXPECT_EQ(s.object().worldPosition().xy(), at);
        EXPECT_EQ(picture->sprite, s.spinnerSprites.at(static_cast<std::size_t>((g.gc().timer / 2) % 3)));
        shown.push_back(picture->sprite);
    }
    EXPECT_NE(shown.front(), shown.back());
}

INSTANTIATE_TEST_SUITE_P(, SpinnerDrop,
                         testing::Values(DropCase{"spinner_drop_on_dog", true},
                                         DropCase{"spinner_drop_beside_dog", false}),
                         [](const testing::TestParamInfo<DropCase>& p) { return std::string(p.param.file); });

} // namespace
} // namespace tw
