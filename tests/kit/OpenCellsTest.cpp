#include <gtest/gtest.h>

#include "tools/solve/OpenCells.h"

namespace tw::kit {
namespace {

// Nine columns, three rows; column 4 is a wall from top to bottom. The target is the middle of the
// right edge.
OpenCells walled() {
    OpenCells g(9, 3);
    for (int r = 0; r < 3; ++r) g.solid[g.at(4, r)] = 1;
    return g;
}

TEST(OpenCells, WalksAroundSolidCellsAndNotThroughThem) {
    OpenCells g(5, 3);
    g.solid[g.at(2, 0)] = g.solid[g.at(2, 1)] = 1; // a wall with a gap at the bottom
    const auto d = g.distancesFrom({{4, 0}});
    EXPECT_EQ(d[g.at(4, 0)], 0);
    EXPECT_EQ(d[g.at(0, 0)], 8); // down, along the bottom row under the wall, up
    EXPECT_EQ(d[g.at(2, 0)], OpenCells::FAR);
}

TEST(OpenCells, APipeIsOneStepFromAroundOneMouthToAroundTheOther) {
    OpenCells g = walled();
    EXPECT_EQ(g.distancesFrom({{8, 1}})[g.at(0, 1)], OpenCells::FAR) << "the wall seals the left off";

    g.linkPipe({3, 1}, {5, 1}); // mouths on either side of the wall
    const auto d = g.distancesFrom({{8, 1}});
    // Column 6 is 2 from the target and lies around the right mouth; one step through the pipe
    // lands around the left mouth (columns 2 to 4), so those are 3 and the far left 5.
    EXPECT_EQ(d[g.at(6, 1)], 2);
    EXPECT_EQ(d[g.at(3, 0)], 3);
    EXPECT_EQ(d[g.at(2, 1)], 3);
    EXPECT_EQ(d[g.at(0, 1)], 5);
    EXPECT_EQ(d[g.at(4, 1)], OpenCells::FAR) << "the wall itself stays closed";
}

TEST(OpenCells, MouthsAtTheGridsEdgeLinkOnlyTheCellsInside) {
    OpenCells g = walled();
    g.linkPipe({0, 0}, {8, 2});
    const auto d = g.distancesFrom({{8, 2}});
    EXPECT_EQ(d[g.at(0, 0)], 1);
    EXPECT_EQ(d[g.at(1, 1)], 1);
}

} // namespace
} // namespace tw::kit
