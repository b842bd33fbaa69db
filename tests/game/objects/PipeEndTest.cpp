/*
 * Loads fixture levels into a running game and checks how pipe ends are set up and ridden. The
 * first group compares the direction and exit point of differently turned mouths, the second the
 * links made from the level's connection records and the log messages for the bad ones. The last
 * sends the dog through a linked pair, so it depends on the same links and exit points.
 */
#include "game/objects/PipeEnd.h"

#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::D;
using Dir = PipeEnd::DIRECTION;

// Gives nullptr when no pipe end stands on that tile.
PipeEnd* endAt(test::ObjectsGame& g, int x, int y) {
    for (PipeEnd* p : g.all<PipeEnd>())
        if (p->xTile == x && p->yTile == y) return p;
    return nullptr;
}

struct ExitCase {
    const char* label;
    int x, y; // the mouth's tile in the fixture
    Dir direction;
    eng::Vec2 exit;
};

class PipeEndExit : public testing::TestWithParam<ExitCase> {};

TEST_P(PipeEndExit, LeavesByItsRotation) {
    test::ObjectsGame g(std::string("pipe-exit-") + GetParam().label, "pipe_links");
    PipeEnd* p = endAt(g, GetParam().x, GetParam().y);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->direction, GetParam().direction);
    // Tiles are 20 units wide and y falls going down, so tile (5, 2) covers x 100 to 120 and y -40
    // to -60; its RIGHT exit (110, -40) is the middle of the cell's top edge.
    EXPECT_EQ(p->getExitPosition(), GetParam().exit);
}

INSTANTIATE_TEST_SUITE_P(, PipeEndExit,
                         testing::Values(ExitCase{"turn_0_left", 1, 2, Dir::LEFT, {30, -60}},
                                         ExitCase{"turn_90_down", 3, 2, Dir::DOWN, {80, -50}},
                                         ExitCase{"turn_180_right", 5, 2, Dir::RIGHT, {110, -40}},
                                         ExitCase{"turn_minus_90_up", 7, 2, Dir::UP, {140, -50}},
                                         ExitCase{"four_turns_none", 9, 2, Dir::NONE, {180, -40}}),
                         [](const testing::TestParamInfo<ExitCase>& p) {
                             // The label becomes part of the test's name, where GoogleTest takes
                             // letters, digits and underscores, so "minus" is spelled out.
                             return std::string(p.param.label);
                         });

// Records: (1,2)-(3,2), (1,2)-(5,2), (7,2)-(7,2), (9,2)-(11,11) where no pipe is.
TEST(PipeEnd, ConnectionsLinkBothWaysAndAnEndKeepsItsFirstLink) {
    test::ObjectsGame g("pipe-links", "pipe_links");
    PipeEnd* a = endAt(g, 1, 2);
    PipeEnd* b = endAt(g, 3, 2);
    PipeEnd* c = endAt(g, 5, 2);
    PipeEnd* self = endAt(g, 7, 2);
    PipeEnd* lonely = endAt(g, 9, 2);
    EXPECT_EQ(a->otherEnd, b);
    EXPECT_EQ(b->otherEnd, a);
    // Links need not be mutual: c leads to a, while a still leads to b.
    EXPECT_EQ(c->otherEnd, a) << "the second record still links the end that had none";
    EXPECT_EQ(self->otherEnd, nullptr) << "a mouth is never its own way out";
    EXPECT_EQ(lonely->otherEnd, nullptr);
    EXPECT_NE(
        g.log.find("levels/pipe_links.xml: pipe connection (7, 2) to (7, 2) joins a pipe end to itself"),
        std::string::npos);
    EXPECT_NE(
        g.log.find(
            "levels/pipe_links.xml: pipe connection (9, 2) to (11, 11) names a tile without a pipe end"),
        std::string::npos);
}

// The dog reaches up into the mouth at (5, 5), comes out of the mouth at (12, 8) heading right,
// grabs the wall beyond and lands: both ends are full while the body runs through them.
TEST(PipeEnd, TheHeadGoesInAtOneEndAndOutAtTheOther) {
    test::ObjectsGame g("pipe-ride", "pipes");
    PipeEnd* in = endAt(g, 5, 5);
    PipeEnd* out = endAt(g, 12, 8);
    ASSERT_TRUE(in && out);
    ASSERT_EQ(in->otherEnd, out);
    DogController& dog = g.dog();

    g.key(D::UP);
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() == 2; }, 200), 0);
    EXPECT_EQ(dog.deadTimer, 0);
    const BodyPart& outSegment = dog.bodyParts[1];
    EXPECT_EQ(outSegment.direction, D::RIGHT);
    // Column 12 spans x 240 to 260 and row 8 begins at y = 8 * -20 = -160, so the new part starts
    // at the middle of the cell's top edge.
    EXPECT_EQ(outSegment.position.xy(), (eng::Vec2{250, -160}));
    EXPECT_EQ(dog.bodyParts[0].enteringPipe, in);
    EXPECT_EQ(dog.bodyParts[0].exitingPipe, out);
    EXPECT_TRUE(in->isFull);
    EXPECT_TRUE(out->isFull);
    EXPECT_EQ(g.sounds.count("sfx/pipe_enter"), 1);

    // Out of its own mouth without touching it: it runs on to the wall at column 18.
    g.frames(2);
    EXPECT_EQ(DogController::state, test::S::EXTENDING);
    ASSERT_GT(g.until([] { return DogController::state == test::S::LEGS_RETRACTING; }), 0);
    // The wall's face is at 18 * 20 = 360 and the head stops less than 15 units short of it; y is
    // still the exit's -160, because the run was straight.
    EXPECT_GT(dog.bodyParts.back().getEndPosition(0).x, 345.0f);
    EXPECT_LT(dog.bodyParts.back().getEndPosition(0).x, 360.0f);
    EXPECT_EQ(dog.bodyParts.back().getEndPosition(0).y, -160.0f);
    ASSERT_GT(g.untilIdle(), 0);
    EXPECT_FALSE(in->isFull);
    EXPECT_FALSE(out->isFull);
}

} // namespace
} // namespace tw
