/*
 * Checks path following at two depths. Bare components in an empty World get their points by hand,
 * to test how the next point is chosen, how a loop is recognised and how a follower reverses. Full
 * games built from named levels are then stepped frame by frame, to test linking, travel, standing
 * still and the log. Path points are tile coordinates while object positions are world units: a
 * tile is 20 units wide and y runs negative downwards, so the middle of tile (2, 3) is (50, -70).
 */
#include "game/objects/EntityOnPath.h"

#include "engine/core/World.h"
#include "game/objects/DiceBlade.h"
#include "game/objects/Spinner.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>
#include <vector>

namespace tw {
namespace {

// One row gives the follower's state before a single findNextPoint() call and the state expected
// after it. The label becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
struct NextCase {
    const char* label;
    std::vector<eng::Vec2> points;
    bool outBound;
    int current;
    int expectCurrent;
    bool expectOutBound;
};

class FindNextPoint : public testing::TestWithParam<NextCase> {};

// Direction and target are set after the points are added, so the row's start state holds whatever
// adding points does to those fields.
TEST_P(FindNextPoint, StepsAlongOpenAndClosedPaths) {
    eng::World world;
    auto& e = world.createObject("follower")->addComponent<EntityOnPath>();
    for (eng::Vec2 p : GetParam().points)
        e.addPathPoint(p);
    e.pathOutBound = GetParam().outBound;
    e.currentPoint = GetParam().current;
    e.findNextPoint();
    EXPECT_EQ(e.currentPoint, GetParam().expectCurrent);
    EXPECT_EQ(e.pathOutBound, GetParam().expectOutBound);
}

// The loop is the open path with its first point repeated, so indices 0 and 3 of it are the same
// place.
const std::vector<eng::Vec2> kOpen{{1, 1}, {4, 1}, {4, 4}};
const std::vector<eng::Vec2> kLoop{{1, 1}, {4, 1}, {4, 4}, {1, 1}};

// At an end of the open path the direction flips and the target steps inward: outbound at 2 gives
// 1, inbound. On the loop the direction stays and the duplicate point is skipped: outbound from 3
// goes to 1, not 0, and inbound from 0 goes to 2, not 3.
INSTANTIATE_TEST_SUITE_P(, FindNextPoint,
                         testing::Values(NextCase{"open_on", kOpen, true, 1, 2, true},
                                         NextCase{"open_far_end", kOpen, true, 2, 1, false},
                                         NextCase{"open_back", kOpen, false, 1, 0, false},
                                         NextCase{"open_near_end", kOpen, false, 0, 1, true},
                                         NextCase{"loop_round", kLoop, true, 3, 1, true},
                                         NextCase{"loop_back_round", kLoop, false, 0, 2, false},
                                         NextCase{"loop_back", kLoop, false, 2, 1, false}),
                         [](const testing::TestParamInfo<NextCase>& p) {
                             return std::string(p.param.label);
                         });

TEST(EntityOnPath, APathIsALoopWhenItEndsWhereItStarts) {
    eng::World world;
    auto& open = world.createObject("open")->addComponent<EntityOnPath>();
    auto& closed = world.createObject("closed")->addComponent<EntityOnPath>();
    for (eng::Vec2 p : kOpen)
        open.addPathPoint(p);
    for (eng::Vec2 p : kLoop)
        closed.addPathPoint(p);
    EXPECT_FALSE(open.loop);
    EXPECT_TRUE(closed.loop);
}

// The direction is never set here, so the test relies on a new follower starting outbound.
TEST(EntityOnPath, SwitchingDirectionHeadsBackToThePointItCameFrom) {
    eng::World world;
    auto& e = world.createObject("follower")->addComponent<EntityOnPath>();
    for (eng::Vec2 p : kOpen)
        e.addPathPoint(p);
    e.currentPoint = 2; // on its way from 1 to 2
    e.switchDirection();
    EXPECT_EQ(e.currentPoint, 1);
    EXPECT_FALSE(e.pathOutBound);
}

// Linking found the spinner by its tile and fed it the path text's points.
TEST(EntityOnPath, LinkingGivesThePathToTheObjectOnItsStartTile) {
    test::ObjectsGame g("path-linking", "spinner_run");
    Spinner& s = g.first<Spinner>();
    EXPECT_EQ(s.xTile, 2);
    EXPECT_EQ(s.yTile, 3);
    EXPECT_EQ(EntityOnPath::findEntityForPath(2, 3, 0), &s);
    // Tile (3, 3) lies on the path but is not its start, so the lookup must find nothing there.
    EXPECT_EQ(EntityOnPath::findEntityForPath(3, 3, 0), nullptr);
    EXPECT_EQ(s.pathPoints, (std::vector<eng::Vec2>{{2, 3}, {6, 3}}));
}

// From the middle of (2, 3) at (50, -70) to the middle of (6, 3) at (130, -70), one unit a step,
// then straight back.
TEST(EntityOnPath, RunsToTheEndOfAnOpenPathAndBack) {
    test::ObjectsGame g("path-run", "spinner_run");
    Spinner& s = g.first<Spinner>();
    eng::Object& o = s.object();
    // Four tiles of 20 units make 80 steps. The direction is still RIGHT on step 80, when the end
    // is reached.
    for (int step = 1; step <= 80; ++step) {
        g.frame();
        ASSERT_EQ(o.localPosition().xy(), (eng::Vec2{50.0f + step, -70})) << step;
        ASSERT_EQ(s.direction, EntityOnPath::DIRECTIONS::RIGHT);
    }
    // The turn costs no step: the 81st frame both reverses and moves, from 130 to 129. Another 79
    // frames then lead back to 50.
    g.frame();
    EXPECT_EQ(o.localPosition().xy(), (eng::Vec2{129, -70}));
    EXPECT_EQ(s.direction, EntityOnPath::DIRECTIONS::LEFT);
    EXPECT_FALSE(s.pathOutBound);
    g.frames(79);
    EXPECT_EQ(o.localPosition().xy(), (eng::Vec2{50, -70}));
    g.frame();
    EXPECT_EQ(o.localPosition().xy(), (eng::Vec2{51, -70}));
    EXPECT_TRUE(s.pathOutBound);
}

// [1,1]>[4,1]>[4,4]>[1,1]: right, down, then diagonally back, and on round without a stop on the
// repeated point.
TEST(EntityOnPath, CirclesALoopPathWithoutStopping) {
    test::ObjectsGame g("path-loop", "loop");
    Spinner& s = g.first<Spinner>();
    ASSERT_TRUE(s.loop);
    eng::Vec2 last = s.object().localPosition().xy();
    std::vector<int> targets;
    std::vector<eng::Vec2> corners;
    // Each leg spans 60 units on an axis, and the diagonal moves on both axes at once, so a lap
    // takes 180 steps. The ten extra steps let the last change of target show, as a new target is
    // picked on the step after arrival.
    for (int step = 0; step < 3 * 180 + 10; ++step) {
        const int before = s.currentPoint;
        g.frame();
        const eng::Vec2 now = s.object().localPosition().xy();
        ASSERT_NE(now, last) << "stood still at step " << step;
        last = now;
        if (s.currentPoint != before) {
            targets.push_back(s.currentPoint);
            // The old target is the corner just reached, so the third entry is point 3, the
            // repeated start.
            corners.push_back(s.pathPoints[static_cast<std::size_t>(before)]);
        }
    }
    EXPECT_EQ(targets, (std::vector<int>{2, 3, 1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(corners.front(), (eng::Vec2{4, 1}));
    EXPECT_EQ(corners.at(2), (eng::Vec2{1, 1}));
}

// With no path record a follower stays where it was built and never cuts, even with the dog right
// under it.
TEST(EntityOnPath, WithoutAPathNeverMovesNorKills) {
    test::ObjectsGame g("path-none", "no_path");
    Spinner& spinner = g.first<Spinner>();
    DiceBlade& blade = g.first<DiceBlade>();
    g.frame();
    // The baseline is taken after one frame, so only movement from then on counts.
    const eng::Vec3 s0 = spinner.object().localPosition(), b0 = blade.object().localPosition();
    g.frames(60);
    EXPECT_EQ(spinner.object().localPosition(), s0);
    EXPECT_EQ(blade.object().localPosition(), b0);
    EXPECT_EQ(g.dog().deadTimer, 0);
    EXPECT_FALSE(g.gc().frozen);
}

// A single point gives nothing to travel to: the spinner stays in its cell (still deadly there) and
// the level file is named once.
TEST(EntityOnPath, ASinglePointPathStandsStillAndIsReported) {
    test::ObjectsGameOptions o;
    o.file = "room";
    o.levels[0] = "single_point";
    test::ObjectsGame g("path-single", o);
    Spinner& s = g.first<Spinner>();
    g.frames(30);
    // The middle of tile (3, 8): 3 * 20 + 10 = 70 and -(8 * 20 + 10) = -170.
    EXPECT_EQ(s.object().localPosition().xy(), (eng::Vec2{70, -170}));
    const std::string line = "levels/single_point.xml: the path from tile (3, 8) has a single point";
    const std::size_t at = g.log.find(line);
    EXPECT_NE(at, std::string::npos) << g.log;
    // Searching on from just past the first match proves that 30 frames did not repeat the report.
    EXPECT_EQ(g.log.find(line, at + 1), std::string::npos);
}

} // namespace
} // namespace tw
