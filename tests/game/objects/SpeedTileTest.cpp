#include "game/objects/SpeedTile.h"

#include "engine/render/SpriteRenderer.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::D;

struct ReachCase {
    const char* label;
    int tile; // 0: the plain tile at (6, 12), 1: the one turned by 180 at (10, 12)
    eng::Vec2 point;
    bool covered;
};

class SpeedTileReach : public testing::TestWithParam<ReachCase> {};

// The reach is the tile's own cell grown by 6 on every side, edges excluded. A turned tile reaches
// round the cell it is drawn in, not round its shifted origin (which for 180 degrees lies on the
// cell's far corner and would put the reach one cell down and to the right).
TEST_P(SpeedTileReach, CoversItsOwnCellGrownBySix) {
    test::ObjectsGame g(std::string("speed-reach-") + GetParam().label, "speed");
    auto tiles = g.all<SpeedTile>();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[GetParam().tile]->covers(GetParam().point), GetParam().covered);
}

INSTANTIATE_TEST_SUITE_P(, SpeedTileReach,
                         testing::Values(ReachCase{"centre", 0, {130, -250}, true},
                                         ReachCase{"left_edge", 0, {114, -250}, false},
                                         ReachCase{"inside_left_edge", 0, {114.5f, -250}, true},
                                         ReachCase{"right_edge", 0, {146, -250}, false},
                                         ReachCase{"top_edge", 0, {130, -234}, false},
                                         ReachCase{"inside_bottom_edge", 0, {130, -265.5f}, true},
                                         ReachCase{"turned_centre", 1, {210, -250}, true},
                                         ReachCase{"turned_own_cell_corner", 1, {195, -235}, true},
                                         ReachCase{"turned_next_cell", 1, {235, -270}, false}),
                         [](const testing::TestParamInfo<ReachCase>& p) {
                             return std::string(p.param.label);
                         });

// The head crossing the tiles runs at the fast speed over each and slows down after; each tile stays
// lit for 16 frames, the last one with the head over it included. The turned tile has no pictures: it still
// boosts.
TEST(SpeedTile, BoostsTheHeadWhileOverItAndStaysLitAfter) {
    test::ObjectsGame g("speed-run", "speed");
    auto tiles = g.all<SpeedTile>();
    SpeedTile& plain = *tiles[0];
    const eng::Sprite* turnedPicture = tiles[1]->sprites.at(0);
    tiles[1]->sprites.clear();
    auto shown = [&] { return plain.object().getComponent<eng::SpriteRenderer>()->sprite; };
    ASSERT_EQ(shown(), plain.sprites.at(0));

    DogController& dog = g.dog();
    g.key(D::RIGHT);
    int overPlain = 0, overTurned = 0, sinceLastOverPlain = -1;
    bool slowedBetween = false;
    while (DogController::state == test::S::EXTENDING) {
        g.frame();
        const eng::Vec2 head = dog.object().worldPosition().xy();
        const bool onPlain = plain.covers(head), onTurned = tiles[1]->covers(head);
        if (onPlain || onTurned) {
            EXPECT_EQ(dog.currentSpeed, DogController::FAST_SPEED) << head.x;
        } else if (overPlain == 0) {
            EXPECT_LE(dog.currentSpeed, DogController::CRUISE_SPEED)
                << head.x; // still speeding up from standing
        } else if (overTurned == 0 && dog.currentSpeed == DogController::CRUISE_SPEED) {
            slowedBetween = true;
        }
        overPlain += onPlain;
        overTurned += onTurned;
        if (onPlain)
            sinceLastOverPlain = 0;
        else if (sinceLastOverPlain >= 0)
            ++sinceLastOverPlain;
        if (sinceLastOverPlain >= 0) {
            const bool lit = shown() != plain.sprites[0];
            EXPECT_EQ(lit, sinceLastOverPlain < 15) << sinceLastOverPlain;
        }
        ASSERT_LT(head.x, 400.0f);
    }
    EXPECT_GE(overPlain, 5);
    EXPECT_GE(overTurned, 5);
    EXPECT_TRUE(slowedBetween) << "back to cruising between the two tiles";
    EXPECT_EQ(tiles[1]->object().getComponent<eng::SpriteRenderer>()->sprite, turnedPicture)
        << "no pictures, no light-up";
}

} // namespace
} // namespace tw
