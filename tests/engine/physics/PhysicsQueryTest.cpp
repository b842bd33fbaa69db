// Layers, overlap and point queries, shape placement and transform sync.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace eng;
using physics_test::Scene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Keeps the order of the input, so a comparison with ElementsAre checks the order of the hits as
// well as their names.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->object().name);
    return out;
}

} // namespace

// ---- Layers ----

TEST(PhysicsLayers, NamesRegisterOnceAndMasksCombineThem) {
    Scene s;
    Physics& p = s.physics;
    // Indices are handed out in order of first use, starting after "Default" at 0. Asking for a
    // known name returns its old index and uses up no new one.
    EXPECT_EQ(p.layer("Default"), 0);
    EXPECT_EQ(p.layer("Ground"), 1);
    EXPECT_EQ(p.layer("Metal"), 2);
    EXPECT_EQ(p.layer("Ground"), 1);
    EXPECT_EQ(p.layerName(2), "Metal");
    EXPECT_EQ(p.layerName(3), "");
    EXPECT_EQ(p.layerName(-1), "");
    // Each layer sets the bit of its index: "Metal" is 2 and "Default" is 0, so the mask is 4 + 1.
    EXPECT_EQ(p.mask({"Metal", "Default"}), 0b101u);
    EXPECT_EQ(p.mask({"FlipTile"}), 1u << 3); // registered by the mask
    EXPECT_EQ(p.layer("FlipTile"), 3);
}

TEST(PhysicsLayers, AThirtyThirdNameIsRefusedWithALogLine) {
    Scene s;
    // "Default" already holds index 0, so these 31 names fill 1 to 31, one for each remaining bit
    // of a 32-bit mask.
    for (int i = 1; i < 32; ++i) ASSERT_EQ(s.physics.layer("L" + std::to_string(i)), i);
    std::string log;
    Log::setCapture(&log);
    Log::setQuiet(true);
    EXPECT_EQ(s.physics.layer("Extra"), -1);
    // A refused name adds no bit, and the other names in the list still count.
    EXPECT_EQ(s.physics.mask({"Extra", "L31"}), 1u << 31);
    // The capture points at a local string, so it has to be cleared before the test returns.
    Log::setCapture(nullptr);
    Log::setQuiet(false);
    EXPECT_THAT(log, HasSubstr("\"Extra\""));
}

// ---- Overlap queries ----

TEST(PhysicsQuery, LayerMaskAndTagSelectWhatIsFound) {
    Scene s;
    Physics& p = s.physics;
    struct Tile {
        const char* name;
        const char* layer;
        const char* tag;
        float x;
    };
    // Each tile is 20 wide and they stand 40 apart, so there is a gap of 20 between neighbours:
    // the ground covers x -10 to 10 and the metal 30 to 50.
    for (Tile t : {Tile{"ground", "Ground", "", 0}, Tile{"metal", "Metal", "metal", 40},
                   Tile{"flip", "FlipTile", "cloud", 80}, Tile{"plain", "Default", "deadly", 120}}) {
        Object* o = s.object(t.name, {t.x, 0});
        o->layer = p.layer(t.layer);
        o->tag = t.tag;
        Collider::box(*o, {20, 20});
    }
    struct Case {
        Vec2 centre;
        float radius;
        std::uint32_t mask;
        // "-" stands for no hit.
        const char* name;
        const char* tag;
    };
    const std::uint32_t groundMetal = p.mask({"Ground", "Metal"});
    // A circle of radius 10 at x 20 reaches exactly 10 and 30, the facing edges of two tiles. With
    // 9.9 it ends at 10.1 and 29.9 and finds neither.
    for (Case c : {
             Case{{0, 0}, 2, p.mask({"Ground"}), "ground", ""},
             Case{{40, 0}, 2, p.mask({"Ground"}), "-", ""},
             Case{{40, 0}, 2, groundMetal, "metal", "metal"},
             Case{{80, 0}, 2, groundMetal, "-", ""},
             Case{{80, 0}, 2, p.mask({"FlipTile"}), "flip", "cloud"},
             Case{{120, 0}, 2, p.mask({"Default"}), "plain", "deadly"},
             Case{{120, 0}, 2, 0, "-", ""},
             // Touching the ground's right edge and the metal's left edge: the older one wins.
             Case{{20, 0}, 10, groundMetal, "ground", ""},
             Case{{20, 0}, 10, p.mask({"Metal"}), "metal", "metal"},
             Case{{20, 0}, 9.9f, groundMetal, "-", ""},
         }) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.centre.x));
        Collider* hit = p.overlapCircle(c.centre, c.radius, c.mask);
        EXPECT_EQ(hit ? hit->object().name : "-", c.name);
        if (hit) {
            EXPECT_EQ(hit->tag(), c.tag);
        }
        // The radius 2 cases are centred on a tile, so the point query must agree with the circle.
        // The wider circles are centred in the gap, where a point finds nothing even when the
        // circle does.
        EXPECT_EQ(p.overlapPointAny(c.centre, c.mask) != nullptr, c.radius == 2 && hit != nullptr);
    }
}

// With six boxes on the same spot the answer has to follow creation order, not the order in which
// the physics library happens to report them.
TEST(PhysicsQuery, TiesGoToTheOldestLiveCollider) {
    Scene s;
    std::vector<Collider*> cs;
    for (int i = 0; i < 6; ++i) cs.push_back(&s.box("b" + std::to_string(i), {0, 0}, {20, 20}));
    ASSERT_EQ(s.hitName({0, 0}, 1), "b0");
    // Re-insert the oldest shape into the broad phase last, so Box2D's own order differs.
    Object& oldest = cs[0]->object();
    oldest.addComponent<Rigidbody>(BodyType::Kinematic);
    oldest.setLocalPosition({500, 0, 0});
    // No step has run since the move: a collider with a kinematic body is followed by the query
    // itself.
    EXPECT_EQ(s.hitName({0, 0}, 1), "b1");
    oldest.setLocalPosition({0, 0, 0});
    EXPECT_EQ(s.hitName({0, 0}, 1), "b0");

    // Starts with an entry in it to show that overlapCircleAll replaces the contents of the
    // vector; if it appended, b3 would be listed twice.
    std::vector<Collider*> all{cs[3]};
    s.physics.overlapCircleAll({0, 0}, 1, ~0u, all);
    EXPECT_THAT(names(all), ElementsAre("b0", "b1", "b2", "b3", "b4", "b5"));
    // Disabled shapes drop out and the rest keep their order, so the oldest one still enabled, b1,
    // now wins.
    cs[0]->setEnabled(false);
    cs[2]->setEnabled(false);
    EXPECT_EQ(s.hitName({0, 0}, 1), "b1");
    s.physics.overlapCircleAll({0, 0}, 1, ~0u, all);
    EXPECT_THAT(names(all), ElementsAre("b1", "b3", "b4", "b5"));
}

// There are several ways to take a shape out of play, and the circle query, the point query and
// the collider's own test must all respect each of them at once, before any step.
TEST(PhysicsQuery, ShapesThatDoNotTakePartAreNotFound) {
    struct Case {
        const char* what;
        std::function<void(Object& parent, Object& self, Collider& c)> off;
        std::function<void(Object& parent, Object& self, Collider& c)> on; // empty: no way back
    };
    const Case cases[] = {
        {"shape disabled", [](Object&, Object&, Collider& c) { c.setEnabled(false); },
         [](Object&, Object&, Collider& c) { c.setEnabled(true); }},
        {"object inactive", [](Object&, Object& o, Collider&) { o.setActive(false); },
         [](Object&, Object& o, Collider&) { o.setActive(true); }},
        {"parent inactive", [](Object& p, Object&, Collider&) { p.setActive(false); },
         [](Object& p, Object&, Collider&) { p.setActive(true); }},
        {"object destroyed", [](Object&, Object& o, Collider&) { o.destroy(); }, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scene s;
        // The tile sits at its parent's origin, so it is found at x 100 in the world.
        Object* parent = s.object("parent", {100, 0});
        Collider& c = s.box("tile", {0, 0}, {20, 20}, parent);
        ASSERT_EQ(s.hitName({100, 0}, 2), "tile");
        k.off(*parent, c.object(), c);
        EXPECT_FALSE(c.isLive());
        EXPECT_EQ(s.hitName({100, 0}, 2), "-");
        EXPECT_EQ(s.physics.overlapPointAny({100, 0}, ~0u), nullptr);
        EXPECT_FALSE(c.overlapPoint({100, 0}));
        // The step runs its own transform sync, which must not bring the shape back.
        s.steps(1);
        EXPECT_EQ(s.hitName({100, 0}, 2), "-");
        // A destroyed object has no way back, so its collider is not touched after the step.
        if (!k.on) continue;
        k.on(*parent, c.object(), c);
        EXPECT_TRUE(c.isLive());
        EXPECT_EQ(s.hitName({100, 0}, 2), "tile");
        EXPECT_TRUE(c.overlapPoint({100, 0}));
    }
}

TEST(PhysicsQuery, ACreatedInactiveShapeStaysOutUntilActivated) {
    Scene s;
    Object* parent = s.object("parent", {0, 0});
    parent->setActive(false);
    Collider& c = s.box("tile", {0, 0}, {20, 20}, parent);
    // The tile was created under an inactive parent, so it must not be found even though nothing
    // ever switched it off. Activating the parent is enough to bring it in, with no step between.
    EXPECT_EQ(s.hitName({0, 0}, 2), "-");
    parent->setActive(true);
    EXPECT_EQ(s.hitName({0, 0}, 2), "tile");
    EXPECT_TRUE(c.isLive());
}

// The probes are small circles against grid-aligned tiles, so a box must answer at its drawn edge
// (not at Box2D's polygon skin a fifth of a unit further out) and a circle at its radius.
TEST(PhysicsQuery, CirclesMeetShapesAtTheirDrawnEdges) {
    Scene s;
    s.box("box", {100, 0}, {20, 20});   // x 90..110, y -10..10
    s.circle("disc", {0, 0}, 10);
    struct Case {
        Vec2 centre;
        const char* hit;
    };
    // With a probe of radius 2 the box at x 110 is met from 112 inwards; 112.05 and 112.1 would
    // still hit if the polygon skin counted. Corners are round: (111.4, 11.4) is 1.98 from the
    // corner at (110, 10), while (111.5, 11.5) is 2.12. For the disc the limit is 10 + 2, and -8.4
    // on both axes gives 11.88 against 12.16 for -8.6.
    for (Case c : {Case{{112, 0}, "box"}, Case{{112.05f, 0}, "-"}, Case{{112.1f, 0}, "-"}, Case{{100, -12}, "box"},
                   Case{{100, -12.1f}, "-"}, Case{{111.4f, 11.4f}, "box"}, Case{{111.5f, 11.5f}, "-"},
                   Case{{12, 0}, "disc"}, Case{{12.05f, 0}, "-"}, Case{{-8.4f, -8.4f}, "disc"}, Case{{-8.6f, -8.6f}, "-"}}) {
        SCOPED_TRACE(std::to_string(c.centre.x) + "," + std::to_string(c.centre.y));
        EXPECT_EQ(s.hitName(c.centre, 2), c.hit);
    }
}

TEST(PhysicsQuery, PointTestsCountEdgesAsInsideFarFromTheOrigin) {
    // Around 26873 neighbouring floats are about 0.002 apart, so a strict comparison could lose a
    // point that lies exactly on the edge. The test must forgive that much and still reject a
    // point 0.05 outside.
    for (Vec2 at : {Vec2{0, 0}, Vec2{1001.7f, -333.3f}, Vec2{26873.3f, -4410.1f}}) {
        SCOPED_TRACE(std::to_string(at.x));
        Scene s;
        Collider& box = s.box("box", at, {20, 40});
        Collider& disc = s.circle("disc", at + Vec2{0, 100}, 10);
        for (Vec2 d : {Vec2{10, 20}, Vec2{-10, -20}, Vec2{10, 0}, Vec2{0, -20}, Vec2{0, 0}})
            EXPECT_TRUE(box.overlapPoint(at + d)) << d.x << "," << d.y;
        for (Vec2 d : {Vec2{10.05f, 0}, Vec2{0, -20.05f}, Vec2{-10.05f, 20}})
            EXPECT_FALSE(box.overlapPoint(at + d)) << d.x << "," << d.y;
        EXPECT_TRUE(disc.overlapPoint(at + Vec2{0, 110}));
        EXPECT_TRUE(disc.overlapPoint(at + Vec2{-10, 100}));
        // This offset from the disc's centre is 7.2 on both axes, or 10.18 in length, just past
        // the radius. It would lie inside the square around the disc.
        EXPECT_FALSE(disc.overlapPoint(at + Vec2{7.2f, 107.2f}));
        EXPECT_FALSE(box.overlapPoint(at + Vec2{0, 100}));
        // The point is far above the box, whose top is 20 over its centre, so the disc is the one
        // possible answer.
        EXPECT_EQ(s.physics.overlapPointAny(at + Vec2{0, 110}, ~0u), &disc);
    }
}

TEST(PhysicsQuery, TriggersAreFoundLikeSolidShapes) {
    Scene s;
    Collider& c = s.box("sensor", {0, 0}, {20, 20});
    // The flag is set after the collider was made, and the queries pay it no attention: a trigger
    // is found by the circle, and its corner counts as inside.
    c.isTrigger = true;
    EXPECT_EQ(s.hitName({5, 5}, 1), "sensor");
    EXPECT_TRUE(c.overlapPoint({-10, 10}));
}

// ---- Shapes under transforms ----

TEST(PhysicsShapes, RotatedMirroredAndScaledBoxesWithOffsetsLandWhereDrawn) {
    // Each case places a child under a parent at (100, 0) and lists world points just inside and
    // just outside the expected rectangle.
    struct Case {
        const char* what;
        float parentRot;
        Vec2 parentScale;
        Vec2 childPos; // local to a parent at (100, 0)
        float rot;
        Vec2 scale;
        std::vector<Vec2> inside, outside;
    };
    // A 40 x 10 box offset 30 along the object's x axis.
    const Case cases[] = {
        {"plain", 0, {1, 1}, {0, 0}, 0, {1, 1}, {{111, 0}, {149, 4}, {130, -5}}, {{105, 0}, {130, 6}, {151, 0}}},
        {"quarter turn", 0, {1, 1}, {0, 0}, 90, {1, 1}, {{100, 11}, {104, 49}, {95, 30}}, {{110, 30}, {100, 5}, {130, 0}}},
        {"mirrored", 0, {1, 1}, {0, 0}, 0, {-1, 1}, {{51, 0}, {89, -4}}, {{111, 0}, {130, 0}, {70, 6}}},
        {"mirrored quarter turn", 0, {1, 1}, {0, 0}, 90, {-1, 1}, {{100, -11}, {104, -49}}, {{100, 30}, {100, -55}}},
        {"scaled", 0, {1, 1}, {0, 0}, 0, {2, 0.5f}, {{121, 2}, {199, -2}}, {{115, 0}, {160, 3}, {205, 0}}},
        {"turned child of mirrored parent", 0, {-1, 1}, {10, 0}, 90, {1, 1}, {{86, 11}, {94, 49}},
         {{90, 5}, {90, -30}, {120, 0}, {96, 30}}},
        {"child of turned parent", 180, {1, 1}, {10, 0}, 0, {1, 1}, {{41, 0}, {79, 4}}, {{121, 0}, {81, 0}, {60, 6}}},
    };
    // Worked for "scaled": the offset of 30 becomes 60 and the half width 40, so the box covers x
    // 120 to 200 and y -2.5 to 2.5. For the turned child of the mirrored parent the child's
    // position flips from 110 to 90, and the quarter turn points the offset up, which gives x 85
    // to 95 and y 10 to 50.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scene s;
        Object* parent = s.object("parent", {100, 0});
        parent->setLocalRotation(k.parentRot);
        parent->setLocalScale({k.parentScale.x, k.parentScale.y, 1});
        Object* o = s.object("box", k.childPos, parent);
        o->setLocalRotation(k.rot);
        o->setLocalScale({k.scale.x, k.scale.y, 1});
        Collider& c = Collider::box(*o, {40, 10}, {30, 0});
        for (Vec2 p : k.inside) {
            EXPECT_TRUE(c.overlapPoint(p)) << p.x << "," << p.y;
            // The collider's own test and the query over the whole scene must agree on each point.
            EXPECT_EQ(s.physics.overlapPointAny(p, ~0u), &c) << p.x << "," << p.y;
        }
        for (Vec2 p : k.outside) {
            EXPECT_FALSE(c.overlapPoint(p)) << p.x << "," << p.y;
            EXPECT_EQ(s.physics.overlapPointAny(p, ~0u), nullptr) << p.x << "," << p.y;
        }
    }
}

TEST(PhysicsShapes, CircleRadiusTakesTheLargestScaleAndTheOffsetFollowsMirroring) {
    Scene s;
    Object* o = s.object("disc", {0, 0});
    // A circle cannot become an ellipse, so the larger scale by magnitude sets the radius: 5 * 3
    // is 15. The offset is scaled per axis with its sign, so (10, 4) becomes (20, -12).
    o->setLocalScale({2, -3, 1});
    Collider& c = Collider::circle(*o, 5, {10, 4});
    // Centre at (20, -12), radius 15.
    EXPECT_TRUE(c.overlapPoint({34.9f, -12}));
    EXPECT_TRUE(c.overlapPoint({20, 2.9f}));
    EXPECT_FALSE(c.overlapPoint({20, 3.2f}));
    EXPECT_FALSE(c.overlapPoint({4, -12}));
    // This is where the centre would be if the negative scale did not mirror the offset.
    EXPECT_FALSE(c.overlapPoint({20, 12}));
}

TEST(PhysicsShapes, SizeOffsetAndRadiusChangesRebuildTheShape) {
    Scene s;
    // Fields written right after creation count: the body is built at the first sync.
    Object* o = s.object("box", {0, 0});
    Collider& box = o->addComponent<Collider>();
    // Written straight to the field instead of through setSize(). At 60 wide the box reaches x 30,
    // so the probe at 25 hits; a box 20 wide ends at 10 and misses.
    box.size = {60, 20};
    EXPECT_EQ(s.hitName({25, 0}, 1), "box");
    box.setSize({20, 20});
    EXPECT_EQ(s.hitName({25, 0}, 1), "-");
    box.setOffset({100, 0});
    EXPECT_EQ(s.hitName({0, 0}, 1), "-");
    // The offset moves the box to x 90 to 110, and its old place at the origin must be empty.
    EXPECT_EQ(s.hitName({105, 0}, 1), "box");

    Collider& disc = s.circle("disc", {0, 200}, 5);
    EXPECT_FALSE(disc.overlapPoint({0, 215}));
    disc.setRadius(15);
    // The disc is centred on y 200, so with radius 15 this point lies exactly on the edge.
    EXPECT_TRUE(disc.overlapPoint({0, 215}));
    // A scale change rebuilds too.
    disc.object().setLocalScale({0.5f, 0.5f, 1});
    // Half scale brings the radius down to 7.5, so the upper edge is at 207.5: 210 is outside and
    // 207 inside. The collider's own test sees this without a step.
    EXPECT_FALSE(disc.overlapPoint({0, 210}));
    EXPECT_TRUE(disc.overlapPoint({0, 207}));
}

TEST(PhysicsShapes, AZeroScaleLeavesAPointSizedShape) {
    Scene s;
    Collider& c = s.box("gone", {0, 0}, {20, 20});
    // Nothing with an area is left to find, but the collider has to survive the collapse, since
    // restoring the scale must give back a box that the query finds again.
    c.object().setLocalScale({0, 0, 1});
    s.steps(1);
    EXPECT_FALSE(c.overlapPoint({1, 0}));
    EXPECT_EQ(s.hitName({5, 5}, 1), "-");
    c.object().setLocalScale({1, 1, 1});
    s.steps(1);
    EXPECT_EQ(s.hitName({5, 5}, 1), "gone");
}

// ---- Transform sync ----

TEST(PhysicsSync, MovedShapesAreFoundAtTheirNewPlace) {
    // Two things decide when a move is noticed: whether the collider has a kinematic body, and
    // whether it has been seen moving before. Moving the parent must count just like moving the
    // object itself.
    struct Case {
        const char* what;
        bool kinematic;  // has a kinematic Rigidbody: tracked from the start
        bool viaParent;  // the parent moves, not the collider's own object
    };
    for (Case k : {Case{"kinematic", true, false}, Case{"static", false, false}, Case{"child of a moved parent", false, true},
                   Case{"kinematic child of a moved parent", true, true}}) {
        SCOPED_TRACE(k.what);
        Scene s;
        Object* parent = s.object("parent", {0, 0});
        Collider& c = s.box("tile", {0, 0}, {20, 20}, parent);
        if (k.kinematic) c.object().addComponent<Rigidbody>(BodyType::Kinematic);
        Object* mover = k.viaParent ? parent : &c.object();
        ASSERT_EQ(s.hitName({0, 0}, 2), "tile");

        mover->setLocalPosition({200, 0, 0});
        // A plain collider seen moving for the first time is picked up by the step's full sync.
        if (!k.kinematic) s.steps(1);
        EXPECT_EQ(s.hitName({200, 0}, 2), "tile");
        // The old place has to be empty as well, or the shape would be found twice.
        EXPECT_EQ(s.hitName({0, 0}, 2), "-");

        // From then on every query sees its moves at once.
        mover->setLocalPosition({400, -40, 0});
        EXPECT_EQ(s.hitName({400, -40}, 2), "tile");
        EXPECT_EQ(s.hitName({200, 0}, 2), "-");
        mover->setLocalRotation(90);
        // The tile is square and turns about its own centre at (400, -40), so a point 9 above the
        // centre stays inside after the quarter turn.
        EXPECT_TRUE(c.overlapPoint({400, -31}));
    }
}

// Plain colliders that have never moved are not followed by scene queries yet. A collider's own
// point test catches up by itself, and syncTransforms() does it for the whole scene without a
// step.
TEST(PhysicsSync, ExplicitSyncAndPointTestsSeeAFirstMove) {
    Scene s;
    Collider& a = s.box("a", {0, 0}, {20, 20});
    Collider& b = s.box("b", {0, 100}, {20, 20});
    ASSERT_EQ(s.hitName({0, 0}, 2), "a");
    a.object().setLocalPosition({50, 0, 0});
    b.object().setLocalPosition({50, 100, 0});
    EXPECT_TRUE(b.overlapPoint({50, 100}));
    s.physics.syncTransforms();
    EXPECT_EQ(s.hitName({50, 0}, 2), "a");
    EXPECT_EQ(s.hitName({50, 100}, 2), "b");
}

TEST(PhysicsSync, ShapesThatStoodStillLongAreStillCaughtByTheStepSync) {
    Scene s;
    Collider& c = s.box("tile", {0, 0}, {20, 20});
    s.steps(1);
    c.object().setLocalPosition({100, 0, 0});
    // Stands still for more steps than the threshold, with ten to spare, so the collider has lost
    // whatever tracking its first move earned it.
    s.steps(static_cast<int>(Physics::kQuietScansBeforeDemotion) + 10);
    EXPECT_EQ(s.hitName({100, 0}, 2), "tile");
    c.object().setLocalPosition({300, 0, 0});
    // A single step must be enough to pick up the new move and clear the old place.
    s.steps(1);
    EXPECT_EQ(s.hitName({300, 0}, 2), "tile");
    EXPECT_EQ(s.hitName({100, 0}, 2), "-");
}

TEST(PhysicsSync, ALayerChangeIsHonouredByQueries) {
    Scene s;
    Collider& c = s.box("tile", {0, 0}, {20, 20});
    // Naming the layer in a mask registers it, as index 1 after "Default", which is the value
    // checked at the end.
    const std::uint32_t metal = s.physics.mask({"Metal"});
    EXPECT_EQ(s.hitName({0, 0}, 2, metal), "-");
    c.object().layer = s.physics.layer("Metal");
    // The layer is a plain field on the object, written with no call to the physics side and no
    // step after it, so the query has to notice the new value on its own.
    EXPECT_EQ(s.hitName({0, 0}, 2, metal), "tile");
    EXPECT_EQ(s.hitName({0, 0}, 2, s.physics.mask({"Default"})), "-");
    EXPECT_EQ(c.layer(), 1);
}
