// Dynamic bodies, contact-begin notices, lifetimes and determinism.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace eng;
using physics_test::ContactLog;
using physics_test::Scene;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Runs small physics worlds step by step and compares the resulting velocities, transforms and
// contact notices with figures worked out by hand. A test places shapes through Scene, steps at 60
// Hz, then reads the Rigidbody, the object's position and any ContactLog. Since Scene applies no
// other motion, a ball at 50 units per second covers 50 units in 60 steps, and the expected
// positions rest on that. The lifetime tests free or add shapes during notices and tear World and
// Physics down in both orders. The last test plays one room twice and compares the sampled floats
// as raw bytes.
constexpr float kDt = 1.0f / 60.0f;

// Relative closeness for velocities after a bounce (Box2D's position correction costs a little).
::testing::AssertionResult closeTo(float got, float want, float rel) {
    // The tolerance scales with the wanted value: 50 at 0.02 allows an error of 1. A wanted value
    // of 0 would demand an exact match, so the bounce cases give every ball speed both along and
    // across the normal.
    if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not within " << rel * 100 << "% of " << want;
}

} // namespace

// ---- Bouncing ----

TEST(PhysicsSim, DynamicCircleBouncesOffAStaticWallWithItsVelocityReflected) {
    struct Case {
        const char* what;
        Vec2 normal;   // from the ball towards the wall
        Vec2 velocity; // units per second
        Vec2 origin;   // where the scene sits (and the ball's parent, if parented)
        bool parented;
    };
    const Case cases[] = {
        {"right wall", {1, 0}, {50, -50}, {0, 0}, false},
        {"left wall", {-1, 0}, {-50, 50}, {0, 0}, false},
        {"ceiling", {0, 1}, {50, 50}, {0, 0}, false},
        {"floor", {0, -1}, {-50, -50}, {0, 0}, false},
        {"slow, below Box2D's default bounce threshold", {1, 0}, {5, -5}, {0, 0}, false},
        {"ball under a moved parent", {1, 0}, {50, 50}, {300, -100}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scene s;
        // Ball radius 6, wall face 4 units beyond it.
        Vec2 wallPos = k.origin + k.normal * 20;
        // The wall is 20 thick along the normal and 1000 long across it, so a ball drifting
        // sideways on its diagonal path still meets the face and not an end.
        Vec2 wallSize = k.normal.x != 0 ? Vec2{20, 1000} : Vec2{1000, 20};
        Collider& wall = s.box("wall", wallPos, wallSize);
        auto& wallLog = wall.object().addComponent<ContactLog>();
        Object* parent = k.parented ? s.object("parent", k.origin) : nullptr;
        // A parented ball sits at local zero under a parent placed at the origin of the case, so
        // both variants start at the same world position as k.origin.
        Rigidbody& rb = s.ball("ball", k.parented ? Vec2{} : k.origin, 6, k.velocity, parent);
        Object& ball = rb.object();
        // A depth other than zero shows whether following the body overwrites z along with x and
        // y.
        ball.setLocalZ(5);
        auto& ballLog = ball.addComponent<ContactLog>();

        // Positive means moving towards the wall. For the right wall, (50, -50) gives along 50 and
        // across 50; a perfect bounce to (-50, -50) gives along -50 and across still 50.
        auto along = [&](Vec2 v) { return v.x * k.normal.x + v.y * k.normal.y; };
        auto across = [&](Vec2 v) { return v.x * k.normal.y - v.y * k.normal.x; };
        float deepest = 0; // how far the ball centre got towards the wall
        // Moves one step at a time because the deepest point is sampled after each step; a batch
        // of steps could pass over it.
        auto step = [&] {
            s.steps(1);
            deepest = std::max(deepest, along(ball.worldPosition().xy() - k.origin));
        };
        int n = 0;
        // Ends at the first step that leaves the ball no longer approaching. The slowest case
        // covers its 4 units at 5 per second in about 48 steps, so the cap of 600 is reached only
        // if no bounce happens.
        for (; along(rb.velocity()) > 0 && n < 600; ++n) step();
        ASSERT_LT(n, 600) << "never bounced";
        for (int i = 0; i < 3; ++i) step();
        // The lower bound catches a ball that turns back too early, as it would with an oversized
        // shape; the upper one catches sinking into the wall.
        EXPECT_GT(deepest, 3.5f);
        EXPECT_LE(deepest, 4.1f); // face at 10, radius 6, Box2D's slop 0.1
        Vec2 v = rb.velocity();
        EXPECT_TRUE(closeTo(along(v), -along(k.velocity), 0.02f));
        EXPECT_TRUE(closeTo(across(v), across(k.velocity), 0.02f));
        EXPECT_THAT(ballLog.seen, ElementsAre(Pair("ball", "wall")));
        EXPECT_THAT(wallLog.seen, ElementsAre(Pair("wall", "ball")));

        // The object follows the body, keeps its depth and never sinks into the wall.
        Vec2 before = ball.worldPosition().xy();
        s.steps(30);
        Vec2 moved = ball.worldPosition().xy() - before;
        // Thirty steps are half a second, so 50 units per second must carry the object 25 units
        // back, give or take 0.5. This reads the transform, not the body's velocity.
        EXPECT_TRUE(closeTo(along(moved), -along(k.velocity) * 30 * kDt, 0.02f));
        EXPECT_FLOAT_EQ(ball.worldPosition().z, 5);
        EXPECT_EQ(ballLog.seen.size(), 1u);
        EXPECT_EQ(wallLog.seen.size(), 1u);
    }
}

// Each case switches off one condition for a collision, and the ball must then cross the wall at
// unchanged speed.
TEST(PhysicsSim, WallsThatDoNotTakePartLetTheBallThrough) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Collider& wall, Object& parent)> setUp;
        bool notices; // a trigger reports the overlap without pushing
    };
    const Case cases[] = {
        {"shape disabled", [](Scene&, Collider& w, Object&) { w.setEnabled(false); }, false},
        {"parent inactive", [](Scene&, Collider&, Object& p) { p.setActive(false); }, false},
        {"layers set apart",
         [](Scene& s, Collider& w, Object&) {
             // Only the wall changes layer. The ball stays on layer 0, so the pair switched off is
             // layer 0 with the wall's new layer.
             w.object().layer = s.physics.layer("Ghost");
             s.physics.setLayersCollide(0, w.object().layer, false);
         },
         false},
        {"trigger", [](Scene&, Collider& w, Object&) { w.isTrigger = true; }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scene s;
        Object* parent = s.object("parent", {0, 0});
        Collider& wall = s.box("wall", {20, 0}, {20, 100}, parent);
        auto& wallLog = wall.object().addComponent<ContactLog>();
        Rigidbody& rb = s.ball("ball", {0, 0}, 6, {50, 0});
        auto& ballLog = rb.object().addComponent<ContactLog>();
        // The change comes after both shapes have been built, so it has to take effect on existing
        // colliders and not just on new ones.
        k.setUp(s, wall, *parent);
        s.steps(60);
        // One second at 50 takes the centre to x 50, clear of a wall that spans 10 to 30. A bounce
        // would have kept it near 4 or below.
        EXPECT_GT(rb.object().worldPosition().x, 45);
        EXPECT_FLOAT_EQ(rb.velocity().x, 50);
        EXPECT_EQ(wallLog.seen.size(), k.notices ? 1u : 0u);
        EXPECT_EQ(ballLog.seen.size(), k.notices ? 1u : 0u);
    }
}

TEST(PhysicsSim, LayersSetApartAfterTheyTouchStopColliding) {
    Scene s;
    Collider& wall = s.box("wall", {20, 0}, {20, 100});
    Rigidbody& rb = s.ball("ball", {0, 0}, 6, {50, 0});
    s.steps(3);
    // Both objects share layer 0, so the pair to switch off is the layer with itself.
    s.physics.setLayersCollide(0, 0, false);
    s.steps(60);
    EXPECT_GT(rb.object().worldPosition().x, 45);
    s.physics.setLayersCollide(0, 0, true);
    // The ball is now near x 52.5, after 63 steps. The wall's near face moves to 70, leaving a gap
    // of 11.5 that closes in about 14 steps, well within the 60 that follow.
    wall.object().setLocalPosition({80, 0, 0});
    s.steps(60);
    EXPECT_LT(rb.velocity().x, 0);
}

// ---- Velocities ----

TEST(PhysicsSim, VelocitySetBeforeTheBodyExistsApplies) {
    // Covers the orders in which component, shape and velocity can arrive. In the last two the
    // velocity is set while nothing can move yet, so it has to be kept until the body turns up or
    // becomes dynamic.
    enum class Order { RigidbodyFirst, ColliderFirst, VelocityBeforeCollider, StaticTurnedDynamic };
    for (Order order :
         {Order::RigidbodyFirst, Order::ColliderFirst, Order::VelocityBeforeCollider, Order::StaticTurnedDynamic}) {
        SCOPED_TRACE(static_cast<int>(order));
        Scene s;
        Object* o = s.object("ball", {10, 10});
        Rigidbody* rb = nullptr;
        switch (order) {
        case Order::RigidbodyFirst:
            rb = &o->addComponent<Rigidbody>(BodyType::Dynamic);
            Collider::circle(*o, 4);
            rb->setVelocity({30, -20});
            break;
        case Order::ColliderFirst:
            Collider::circle(*o, 4);
            rb = &o->addComponent<Rigidbody>(BodyType::Dynamic);
            rb->setVelocity({30, -20});
            break;
        case Order::VelocityBeforeCollider:
            rb = &o->addComponent<Rigidbody>(BodyType::Dynamic);
            rb->setVelocity({30, -20});
            s.steps(2); // nothing to move yet
            Collider::circle(*o, 4);
            break;
        case Order::StaticTurnedDynamic:
            rb = &o->addComponent<Rigidbody>(BodyType::Static);
            Collider::circle(*o, 4);
            rb->setVelocity({30, -20});
            s.steps(2);
            // A static body holds its place even with a velocity stored; assigning the type
            // afterwards must be enough to set it moving.
            EXPECT_EQ(o->worldPosition(), Vec3(10, 10, 0));
            rb->type = BodyType::Dynamic;
            break;
        }
        EXPECT_EQ(rb->velocity(), Vec2(30, -20));
        s.steps(60);
        EXPECT_NEAR(rb->velocity().x, 30, 1e-3);
        EXPECT_NEAR(rb->velocity().y, -20, 1e-3);
        // From (10, 10), one second at (30, -20) ends at (40, -10). The two idle steps in some
        // orders must add nothing, as each would shift x by 0.5.
        EXPECT_NEAR(o->worldPosition().x, 40, 0.01);
        EXPECT_NEAR(o->worldPosition().y, -10, 0.01);
    }
}

TEST(PhysicsSim, GameCodeMovingADynamicBodyTeleportsItAndKeepsItsVelocity) {
    Scene s;
    Rigidbody& rb = s.ball("hand", {0, 0}, 5, {50, 0});
    s.steps(10);
    // Putting it back every step pins it, as a frozen hand does.
    for (int i = 0; i < 20; ++i) {
        rb.object().setLocalPosition({500, 500, 0});
        s.steps(1);
    }
    // The last step starts from x 500 and adds 50 / 60, ending near 500.83. If the transform were
    // ignored, 30 steps would have brought the ball to just 25.
    EXPECT_NEAR(rb.object().worldPosition().x, 500 + 50 * kDt, 1e-3);
    EXPECT_NEAR(rb.object().worldPosition().y, 500, 1e-3);
    EXPECT_NEAR(rb.velocity().x, 50, 1e-3);
}

TEST(PhysicsSim, AKinematicBodyStaysWhereItsTransformSaysAndBouncesDynamicOnes) {
    Scene s;
    Object* paddle = s.object("paddle", {40, 0});
    paddle->addComponent<Rigidbody>(BodyType::Kinematic);
    Collider::box(*paddle, {10, 100});
    Rigidbody& rb = s.ball("ball", {0, 0}, 6, {50, 0});
    auto& log = rb.object().addComponent<ContactLog>();
    // The paddle's near face is at 35, so the ball turns with its centre near 29 after about 35
    // steps, and the remaining steps must not report a second contact.
    s.steps(60);
    EXPECT_LT(rb.velocity().x, 0); // bounced off the paddle
    EXPECT_FLOAT_EQ(paddle->worldPosition().x, 40);
    EXPECT_THAT(log.seen, ElementsAre(Pair("ball", "paddle")));
}

TEST(PhysicsSim, ExtraCollidersOnADynamicObjectFollowItAndNeverPushIt) {
    Scene s;
    Rigidbody& rb = s.ball("hand", {0, 0}, 5, {40, 30});
    Collider& blade = Collider::box(rb.object(), {10, 4}, {4, 0}); // overlaps the circle
    s.steps(60);
    EXPECT_EQ(rb.velocity(), Vec2(40, 30));
    EXPECT_NEAR(rb.object().worldPosition().x, 40, 0.01);
    EXPECT_NEAR(rb.object().worldPosition().y, 30, 0.01);
    // With the hand at (40, 30) the blade spans x 39 to 49. The point is 8.5 from the hand's
    // centre, outside the circle of radius 5, so only the blade can contain it.
    EXPECT_TRUE(blade.overlapPoint({48.5f, 30}));
    EXPECT_EQ(s.hitName({48.5f, 30}, 0.1f), "hand");
    // The same offset from the starting point must now be empty, which shows that the blade's
    // shape moved along.
    EXPECT_EQ(s.hitName({8.5f, 0}, 0.1f), "-");
}

// ---- Lifetimes ----

namespace {

// Frees the object of `victim` the moment its own object is touched, and adds a new shape.
struct Wrecker : Component {
    // Null once used, or if this object has nothing to free; notices are counted either way.
    Object* victim = nullptr;
    Collider* spawned = nullptr;
    int notices = 0;
    void onContactBegin(Collider&, Collider&) override {
        ++notices;
        if (!victim) return;
        World& w = object().world();
        victim->destroy();
        // The pointer is cleared before the flush frees the object, so a later notice cannot
        // destroy it again. The flush happens inside the callback, while the step may still have
        // notices to deliver.
        victim = nullptr;
        w.flushDestroyed();
        spawned = &Collider::box(*w.createObject("spawned"), {20, 20});
        spawned->object().setLocalPosition({1000, 0, 0});
    }
};

} // namespace

TEST(PhysicsLifetime, ShapesFreedOrAddedWhileNoticesAreDeliveredAreSafe) {
    Scene s;
    // Two identical lanes hit in the same step; whichever notice comes first frees the other lane's ball.
    Collider& wallA = s.box("wallA", {20, 0}, {20, 40});
    Collider& wallB = s.box("wallB", {20, 200}, {20, 40});
    Rigidbody& ballA = s.ball("ballA", {0, 0}, 6, {50, 0});
    Rigidbody& ballB = s.ball("ballB", {0, 200}, 6, {50, 0});
    auto& wa = wallA.object().addComponent<Wrecker>();
    auto& wb = wallB.object().addComponent<Wrecker>();
    // The victims are crossed: touching wallA frees ballB, and touching wallB frees ballA.
    wa.victim = &ballB.object();
    wb.victim = &ballA.object();
    s.steps(30);
    // Both balls arrive after about 5 steps. The first notice frees the other ball, whose own
    // pending notice must then be dropped, so the total is 1 whichever lane comes first.
    EXPECT_EQ(wa.notices + wb.notices, 1);
    Collider* spawned = wa.spawned ? wa.spawned : wb.spawned;
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(s.hitName({1000, 0}, 2), "spawned");
    s.steps(30);
    // The second run shows that no notice for the freed ball turns up late.
    EXPECT_EQ(wa.notices + wb.notices, 1);
}

TEST(PhysicsLifetime, EitherOfWorldAndPhysicsMayGoFirst) {
    {
        // Held by pointer so that each block can choose which of the two is destroyed first.
        auto w = std::make_unique<World>();
        auto p = std::make_unique<Physics>(*w);
        w->setPhysics(p.get());
        Object* o = w->createObject("ball");
        o->addComponent<Rigidbody>(BodyType::Dynamic);
        Collider& c = Collider::circle(*o, 5);
        p->step(kDt);
        ASSERT_TRUE(c.isLive());
        p.reset();
        EXPECT_EQ(w->physics(), nullptr);
        // The collider outlives physics as a component but loses its shape, and the queries on it
        // and on the Rigidbody must still answer.
        EXPECT_FALSE(c.isLive());
        EXPECT_EQ(o->getComponent<Rigidbody>()->velocity(), Vec2{});
        Collider& late = Collider::box(*w->createObject("late"), {20, 20});
        EXPECT_FALSE(late.isLive());
        // The point is the centre of the box, so the miss comes from the collider having no live
        // shape.
        EXPECT_FALSE(late.overlapPoint({0, 0}));
        w.reset();
    }
    {
        auto w = std::make_unique<World>();
        auto p = std::make_unique<Physics>(*w);
        w->setPhysics(p.get());
        Collider::box(*w->createObject("tile"), {20, 20});
        ASSERT_NE(p->overlapCircle({0, 0}, 2, ~0u), nullptr);
        // The engine's order: the objects go, then physics, then the world itself.
        w->clearAll();
        EXPECT_EQ(p->overlapCircle({0, 0}, 2, ~0u), nullptr);
        // Stepping after every object is gone must cope with an empty world.
        p->step(kDt);
        p.reset();
        EXPECT_EQ(w->physics(), nullptr);
        w.reset();
    }
}

// ---- Determinism ----

namespace {

// A walled room with five balls and a paddle moved by game code; returns every ball position
// sampled each 30 steps, and the number of notices seen.
std::vector<float> runRoom(int& notices) {
    Scene s;
    // The log belongs to an object in the scene, so the pointer stays usable until the function
    // returns. Only walls carry one, so contacts between balls or with the paddle are not counted.
    auto wall = [&](Vec2 pos, Vec2 size) {
        Collider& c = s.box("wall", pos, size);
        return &c.object().addComponent<ContactLog>();
    };
    // The inner faces lie at 100 on every side, and the walls overlap at the corners so that no
    // ball can slip out.
    std::vector<ContactLog*> logs{wall({0, 110}, {240, 20}), wall({0, -110}, {240, 20}), wall({110, 0}, {20, 240}),
                                  wall({-110, 0}, {20, 240})};
    std::vector<Rigidbody*> balls;
    const Vec2 speeds[] = {{50, -50}, {-50, 50}, {50, 50}, {-37, -61}, {73, 11}};
    // Starting centres are 30 apart in x with a radius of 5, so no two balls overlap at the start.
    for (int i = 0; i < 5; ++i) balls.push_back(&s.ball("ball", {-60.0f + 30 * i, 10.0f * i - 20}, 5, speeds[i]));
    Object* paddle = s.object("paddle", {0, -60});
    paddle->addComponent<Rigidbody>(BodyType::Kinematic);
    Collider::box(*paddle, {30, 6});
    std::vector<float> out;
    for (int step = 0; step < 600; ++step) {
        // The position depends on the step number alone, not on a clock, so each run feeds physics
        // the same input.
        paddle->setLocalPosition({60 * std::sin(step * 0.05f), -60, 0});
        s.physics.step(kDt);
        // Samples at steps 0, 30 and so on to 570: 20 samples of 5 balls, 200 floats in all.
        if (step % 30 == 0)
            for (auto* b : balls) {
                out.push_back(b->object().worldPosition().x);
                out.push_back(b->object().worldPosition().y);
            }
    }
    notices = 0;
    for (auto* l : logs) notices += static_cast<int>(l->seen.size());
    return out;
}

} // namespace

TEST(PhysicsDeterminism, TwoRunsOfABouncingRoomMatchBitForBit) {
    int noticesA = 0, noticesB = 0;
    std::vector<float> a = runRoom(noticesA);
    std::vector<float> b = runRoom(noticesB);
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, not values, so even 0.0 against -0.0 counts as a difference.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_EQ(noticesA, noticesB);
    EXPECT_GT(noticesA, 10); // the balls really bounced around
}
