// The geometry every level object relies on to hit the dog: ends, retract anchoring and the point,
// circle and rectangle tests. No scene is needed: a segment without a game controller has no sprites.
#include "game/dog/BodyPart.h"

#include "game/dog/DogController.h"

#include <gtest/gtest.h>

namespace {

using tw::BodyPart;
using D = tw::DogController::DIRECTION;
using S = tw::DogController::STATE;

struct StateGuard {
    explicit StateGuard(S s)
        : saved(tw::DogController::state) {
        tw::DogController::state = s;
    }
    ~StateGuard() { tw::DogController::state = saved; }
    S saved;
};

BodyPart segment(eng::Vec3 pos, D d, float length) {
    BodyPart p;
    p.create(pos, d, length, D::NONE);
    return p;
}

void expectNear(eng::Vec3 a, eng::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

} // namespace

struct EndCase {
    D dir;
    eng::Vec3 head; // head end of a 10-unit segment anchored at (100, -50, 4)
};

class BodyPartEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(BodyPartEnds, HeadEndLiesAheadAndMovesWithTheAnchorInRetractMode) {
    const EndCase& c = GetParam();
    StateGuard idle(S::IDLE);
    BodyPart p = segment({100, -50, 4}, c.dir, 10);
    expectNear(p.getStartPosition(0), {100, -50, 4});
    expectNear(p.getStartPosition(7), {100, -50, 4}); // the offset only counts in retract mode
    expectNear(p.getEndPosition(0), c.head);
    const eng::Vec2 u = tw::dog::unitVector(c.dir);
    expectNear(p.getEndPosition(-3), c.head - eng::Vec3{u.x * 3, u.y * 3, 0});

    tw::DogController::state = S::LEGS_RETRACTING;
    p.switchRetract(true);
    // The anchor is now the head end; the ends did not move.
    expectNear(p.position, c.head);
    expectNear(p.getEndPosition(0), c.head);
    expectNear(p.getStartPosition(0), {100, -50, 4});
    expectNear(p.getStartPosition(2), eng::Vec3{100, -50, 4} - eng::Vec3{u.x * 2, u.y * 2, 0});

    // Shrinking in retract mode pulls the tail, not the head.
    p.length = 4;
    expectNear(p.getEndPosition(0), c.head);
    tw::DogController::state = S::LANDING;
    p.switchRetract(false);
    expectNear(p.position, c.head - eng::Vec3{u.x * 4, u.y * 4, 0});
    expectNear(p.getEndPosition(0), c.head);
}

INSTANTIATE_TEST_SUITE_P(Directions, BodyPartEnds,
                         ::testing::Values(EndCase{D::UP, {100, -40, 4}}, EndCase{D::RIGHT, {110, -50, 4}},
                                           EndCase{D::DOWN, {100, -60, 4}}, EndCase{D::LEFT, {90, -50, 4}}));

TEST(BodyPartEnds, NoDirectionCountsAsUp) {
    StateGuard idle(S::IDLE);
    expectNear(segment({100, -50, 4}, D::NONE, 10).getEndPosition(0), {100, -40, 4});
}

TEST(BodyPartRetract, RoundTripWithUnchangedLengthRestoresTheAnchor) {
    StateGuard idle(S::IDLE);
    for (D d : {D::UP, D::RIGHT, D::DOWN, D::LEFT}) {
        BodyPart p = segment({13, 27, 0}, d, 37.5f);
        p.switchRetract(true);
        p.switchRetract(false);
        expectNear(p.position, {13, 27, 0});
    }
    // A segment with no direction keeps its anchor.
    BodyPart none = segment({5, 5, 0}, D::NONE, 10);
    none.switchRetract(true);
    expectNear(none.position, {5, 5, 0});
}

struct PointCase {
    D dir;
    eng::Vec2 point; // against a 20-unit segment anchored at (0, 0)
    bool hit;
};

class BodyPartPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(BodyPartPoint, StrictBoundsAlongAndAcrossTheAxis) {
    StateGuard idle(S::IDLE);
    const PointCase& c = GetParam();
    EXPECT_EQ(segment({0, 0, 0}, c.dir, 20).collideWithPoint(c.point), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyPartPoint,
    ::testing::Values(PointCase{D::UP, {0, 10}, true}, PointCase{D::UP, {5.9f, 10}, true},
                      PointCase{D::UP, {6, 10}, false}, PointCase{D::UP, {-6, 10}, false},
                      PointCase{D::UP, {0, 0}, false}, PointCase{D::UP, {0, 20}, false},
                      PointCase{D::UP, {0, 19.9f}, true}, PointCase{D::UP, {0, -5}, false},
                      PointCase{D::DOWN, {0, -10}, true}, PointCase{D::DOWN, {0, 10}, false},
                      PointCase{D::DOWN, {0, -20}, false}, PointCase{D::RIGHT, {10, 5}, true},
                      PointCase{D::RIGHT, {10, 6}, false}, PointCase{D::RIGHT, {-10, 0}, false},
                      PointCase{D::LEFT, {-10, -5}, true}, PointCase{D::LEFT, {10, 0}, false},
                      PointCase{D::LEFT, {-20, 0}, false}, PointCase{D::NONE, {0, 10}, false}));

TEST(BodyPartPoint, UsesTheAnchorEvenInRetractMode) {
    StateGuard idle(S::IDLE);
    BodyPart p = segment({0, 0, 0}, D::UP, 20);
    tw::DogController::state = S::LEGS_RETRACTING;
    p.switchRetract(true); // anchor at (0, 20)
    EXPECT_FALSE(p.collideWithPoint({0, 10}));
    EXPECT_TRUE(p.collideWithPoint({0, 30}));
}

struct CircleCase {
    D dir;
    float length;
    eng::Vec2 centre;
    float radius;
    bool hit;
    eng::Vec2 impact; // when hit
};

class BodyPartCircle : public ::testing::TestWithParam<CircleCase> {};

TEST_P(BodyPartCircle, HitsAlongTheSegmentLessItsLastTwoUnits) {
    StateGuard idle(S::IDLE);
    const CircleCase& c = GetParam();
    BodyPart p = segment({0, 0, 0}, c.dir, c.length);
    eng::Vec2 impact{-999, -999};
    EXPECT_EQ(p.collisionWithCircle(c.centre, c.radius, impact), c.hit);
    if (c.hit) {
        EXPECT_FLOAT_EQ(impact.x, c.impact.x);
        EXPECT_FLOAT_EQ(impact.y, c.impact.y);
    } else {
        EXPECT_EQ(impact, (eng::Vec2{-999, -999})) << "no hit leaves posImpact alone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyPartCircle,
    ::testing::Values(
        // Across: the allowance is radius + 5.
        CircleCase{D::UP, 30, {14.9f, 10}, 10, true, {0, 10}}, CircleCase{D::UP, 30, {15, 10}, 10, false, {}},
        // Along: from the tail to length - 2.
        CircleCase{D::UP, 30, {0, 37.9f}, 10, true, {0, 37.9f}},
        CircleCase{D::UP, 30, {0, 38}, 10, false, {}}, CircleCase{D::UP, 30, {0, -10}, 10, false, {}},
        CircleCase{D::UP, 30, {0, -9.9f}, 10, true, {0, -9.9f}},
        // A segment of 2 units or less never reaches a circle lying only ahead of its tail.
        CircleCase{D::UP, 2, {0, 10.01f}, 10, false, {}},
        CircleCase{D::RIGHT, 1.5f, {10.5f, 0}, 10, false, {}},
        CircleCase{D::DOWN, 30, {3, -20}, 5, true, {0, -20}}, CircleCase{D::DOWN, 30, {0, 6}, 5, false, {}},
        CircleCase{D::RIGHT, 30, {20, 4}, 5, true, {20, 0}}, CircleCase{D::RIGHT, 30, {20, 10}, 5, false, {}},
        CircleCase{D::LEFT, 30, {-20, -4}, 5, true, {-20, 0}}, CircleCase{D::LEFT, 30, {33, 0}, 5, false, {}},
        CircleCase{D::NONE, 30, {0, 0}, 50, false, {}}));

TEST(BodyPartCircle, MeasuresFromTheTailInRetractMode) {
    StateGuard idle(S::IDLE);
    BodyPart p = segment({0, 0, 0}, D::RIGHT, 30);
    tw::DogController::state = S::LEGS_RETRACTING;
    p.switchRetract(true);
    p.length = 10; // tail pulled in to x = 20
    eng::Vec2 impact;
    EXPECT_FALSE(p.collisionWithCircle({5, 0}, 3, impact));
    EXPECT_TRUE(p.collisionWithCircle({25, 0}, 3, impact));
    EXPECT_FLOAT_EQ(impact.y, 0);
}

TEST(BodyPartRect, RangesAreInclusiveSoTouchingEdgesOverlap) {
    using R = BodyPart::Rect;
    EXPECT_TRUE(BodyPart::valueInRange(5, 5, 6));
    EXPECT_TRUE(BodyPart::valueInRange(6, 5, 6));
    EXPECT_FALSE(BodyPart::valueInRange(6.01f, 5, 6));
    // A covers x 0..10, y -10..0.
    const R A{0, 0, 10, 10};
    EXPECT_TRUE(BodyPart::rectOverlap(A, R{10, 0, 5, 5}));   // right edge
    EXPECT_TRUE(BodyPart::rectOverlap(A, R{-5, 5, 5, 5}));   // top-left corner
    EXPECT_TRUE(BodyPart::rectOverlap(A, R{2, -10, 2, 2}));  // bottom edge
    EXPECT_TRUE(BodyPart::rectOverlap(A, R{-5, 5, 20, 20})); // B contains A
    EXPECT_TRUE(BodyPart::rectOverlap(A, R{2, -2, 1, 1}));   // A contains B
    EXPECT_FALSE(BodyPart::rectOverlap(A, R{10.1f, 0, 5, 5}));
    EXPECT_FALSE(BodyPart::rectOverlap(A, R{0, 5.1f, 5, 5}));
    EXPECT_FALSE(BodyPart::rectOverlap(A, R{0, -10.1f, 5, 5}));
}

struct RectCase {
    D dir;
    BodyPart::Rect rect; // against a 20-unit segment anchored at (0, 0)
    bool hit;
    eng::Vec2 impact; // written in every case
};

class BodyPartRectangle : public ::testing::TestWithParam<RectCase> {};

TEST_P(BodyPartRectangle, TwelveWideAroundTheAxisAndImpactAlwaysWritten) {
    StateGuard idle(S::IDLE);
    const RectCase& c = GetParam();
    eng::Vec2 impact{-999, -999};
    EXPECT_EQ(segment({0, 0, 0}, c.dir, 20).collisionWithRectangle(c.rect, impact), c.hit);
    EXPECT_FLOAT_EQ(impact.x, c.impact.x);
    EXPECT_FLOAT_EQ(impact.y, c.impact.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyPartRectangle,
    ::testing::Values(
        // UP covers x -6..6, y 0..20. Impact y is the tail's y limited to R.y .. R.y + height.
        RectCase{D::UP, {6, 30, 10, 10}, true, {0, 30}}, RectCase{D::UP, {6.5f, 30, 10, 10}, false, {0, 30}},
        RectCase{D::UP, {-20, -1, 60, 5}, false, {0, 0}}, RectCase{D::UP, {-20, 0, 60, 5}, true, {0, 0}},
        // DOWN covers y -20..0.
        RectCase{D::DOWN, {-3, -20, 6, 6}, true, {0, -14}},
        RectCase{D::DOWN, {-3, -21, 6, 6}, false, {0, -15}},
        // RIGHT covers x 0..20, y -6..6; impact x is the middle limited to the rectangle.
        RectCase{D::RIGHT, {15, 10, 10, 4}, true, {15, 0}},
        RectCase{D::RIGHT, {0, 10, 4, 3.9f}, false, {4, 0}},
        RectCase{D::RIGHT, {0, 20, 30, 30}, true, {10, 0}},
        // LEFT covers x -20..0.
        RectCase{D::LEFT, {-30, 0, 8, 4}, false, {-22, 0}},
        RectCase{D::LEFT, {-30, 0, 10, 4}, true, {-20, 0}},
        RectCase{D::NONE, {-100, 100, 200, 200}, false, {-999, -999}}));
