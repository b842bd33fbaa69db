// The death sequence: the hit, the still steps, the pull back, the blow-up and the reload at the
// last checkpoint; the camera pan of a death near a screen edge.
#include "tests/game/dog/DogTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tw;
using namespace tw::test;

namespace {

// Level 2 is a checkpoint (a pad with a mine above it); play starts there.
DogGameOptions atCheckpoint() {
    DogGameOptions o;
    o.levels[2] = "dog_pad_mine";
    o.lastCheckpoint = 2;
    return o;
}

float total(const DogController& d) {
    return d.getTotalLength();
}

} // namespace

TEST(DogDeath, ADeadlyTileStopsTheDogThenItShrinksBlowsUpAndTheGameReloadsAtTheCheckpoint) {
    DogGame g("death", atCheckpoint());
    ASSERT_EQ(GameController::currentLevelIndex, 2);
    g.frames(2);
    // The pad of level 2 (x 800 onwards) holds the dog: column 5 gives x 915.
    ASSERT_NEAR(g.dog().bodyParts[0].position.x, 915, 1e-3);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return g.dog().deadTimer == 1; }), 0);
    DogController* dog = &g.dog();
    EXPECT_TRUE(g.gc().frozen);
    // A shake of 5 on both axes, already one frame into its decay.
    EXPECT_NEAR(g.gc().screenShakeXValue, 4.85, 1e-4);
    EXPECT_NEAR(g.gc().screenShakeYValue, 4.85, 1e-4);
    EXPECT_EQ(g.sounds.count("sfx/hit"), 1);
    EXPECT_FALSE(g.gc().cameraPanForDeath) << "the hit is well inside the view";
    ASSERT_NE(g.gc().impact, nullptr);
    EXPECT_TRUE(g.gc().impact->activeSelf());
    EXPECT_NEAR(g.gc().impact->worldPosition().x, g.headObject().x, 1e-3);
    EXPECT_EQ(DogController::state, S::EXTENDING);

    // 38 still steps, blinking white and red every 5 steps, the impact playing its 10 frames.
    const float length = total(*dog);
    std::vector<bool> red;
    for (int i = 0; i < 38; ++i) {
        g.key(D::RIGHT); // the dead dog takes no turns
        EXPECT_FLOAT_EQ(total(*dog), length) << "step " << i + 1;
        red.push_back(dog->headSpriteDisplay->color.g == 0);
    }
    for (int i = 0; i < 38; ++i)
        EXPECT_EQ(red[i], ((i + 1) / 5) % 2 == 1) << "deadTimer " << i + 1;
    EXPECT_EQ(dog->bodyParts.size(), 1u);
    EXPECT_FALSE(g.gc().impact->activeSelf()) << "the impact has played out";
    EXPECT_TRUE(g.gc().frozen);

    // Step 40 of the sequence: the hazards move again and the head comes back, faster each step.
    g.frame();
    EXPECT_EQ(dog->deadTimer, 40);
    EXPECT_FALSE(g.gc().frozen);
    EXPECT_EQ(DogController::state, S::HEAD_RETRACTING);
    float before = total(*dog);
    g.frame();
    const float first = before - total(*dog);
    before = total(*dog);
    g.frame();
    EXPECT_GT(before - total(*dog), first);

    // Standing again, the dog blows up; 59 steps later the curtain comes down on a reload.
    ASSERT_GT(g.until([&] { return dog->deathBlowUpTimer == 1; }), 0);
    EXPECT_EQ(DogController::state, S::IDLE);
    TransitionController* cover = g.gc().transition;
    const int fade = g.until([&] { return cover->isCovering(); });
    EXPECT_EQ(fade, 59);
    EXPECT_EQ(cover->nextScene, "Game");
    EXPECT_TRUE(cover->useDog);
    EXPECT_EQ(g.sounds.count("sfx/blowup"), 1);
    EXPECT_FALSE(dog->headSpriteDisplay->enabled) << "after the last death frame the head is gone";
    EXPECT_FALSE(dog->legsSpriteDisplay->enabled);

    const int built = g.scenesBuilt;
    ASSERT_GT(g.until([&] { return g.scenesBuilt > built; }, 120), 0);
    g.frames(2);
    // A new scene at the checkpoint: level 2, the dog standing on its pad again.
    EXPECT_EQ(GameController::currentLevelIndex, 2);
    ASSERT_NE(GameController::instance->dog, nullptr);
    EXPECT_EQ(g.dog().deadTimer, 0);
    EXPECT_EQ(DogController::state, S::IDLE);
    EXPECT_NEAR(g.dog().bodyParts[0].position.x, 915, 1e-3);
    EXPECT_NEAR(g.dog().bodyParts[0].position.y, -253, 1e-3);
}

TEST(DogDeath, ADeadlyTouchBeatsAGrabInTheSameStep) {
    DogGame g("deadly-first", withFile("dog_mine_ground"));
    g.frames(2);
    DogController& dog = g.dog();
    // The head end just under row 6 and 2 right of the pad's x 115: the front probe reaches the mine
    // (bottom -137, right side x 117), the right one (3 out) the crate (bottom -140, from x 120).
    dog.bodyParts[0].position.x = 117;
    dog.bodyParts[0].length = -135.5f - 3 - dog.bodyParts[0].position.y;
    EXPECT_EQ(dog.collision(true, -4), 0);
    // Both were there to be felt: the mine ahead, the crate on the right.
    eng::Physics& physics = g.engine->physics();
    auto felt = [&](eng::Object* probe) {
        eng::Collider* c = physics.overlapCircle(probe->worldPosition().xy(), 2, dog.groundCollisionMask);
        return c ? c->tag() : std::string("nothing");
    };
    EXPECT_EQ(felt(dog.colliderFront), "deadly");
    EXPECT_EQ(felt(dog.colliderRight), "ground");
    EXPECT_EQ(dog.deadTimer, 1);
    EXPECT_NE(DogController::state, S::LEGS_RETRACTING) << "nothing was grabbed";
}

TEST(DogDeath, NoDeathWhileTheLegsArePulledInAndOnlyOneAtATime) {
    DogGame g("die-guards");
    g.frames(2);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    g.dog().die({110, -200});
    EXPECT_EQ(g.dog().deadTimer, 0);
    EXPECT_FALSE(g.gc().frozen);
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);

    g.dog().die({110, -100});
    g.frames(3);
    EXPECT_EQ(g.dog().deadTimer, 4);
    g.dog().die({110, -100});
    EXPECT_EQ(g.dog().deadTimer, 4);
    EXPECT_EQ(g.sounds.count("sfx/hit"), 1);
}

TEST(DogDeath, ADeathNearTheScreenEdgeFirstPansTheCameraWithTheDogStill) {
    DogGame g("death-pan");
    g.frames(2);
    g.key(D::UP);
    g.frames(20);
    DogController& dog = g.dog();
    const float camX = g.cameraX();
    const float W = GameController::currentWidth;
    // A hazard hits the body 40 units inside the right edge of the view.
    const eng::Vec2 hit{camX + W / 2 - 40, -200};
    dog.die(hit);
    EXPECT_TRUE(g.gc().cameraPanForDeath);
    EXPECT_NEAR(g.gc().cameraPosForDeath, hit.x - W / 2 + 80, 1e-3);
    EXPECT_EQ(dog.deadTimer, 0);

    // While the camera pans the dog stands still and takes no second hit.
    const float length = dog.getTotalLength();
    int panned = 0;
    while (std::fabs(g.cameraX() - g.gc().cameraPosForDeath) >= 15 && panned < 200) {
        g.frame();
        ++panned;
        dog.die({hit.x + 30, hit.y});
        EXPECT_FLOAT_EQ(dog.getTotalLength(), length);
    }
    EXPECT_GT(panned, 0);
    EXPECT_EQ(g.sounds.count("sfx/hit"), 1);
    EXPECT_NEAR(g.gc().cameraPosForDeath, hit.x - W / 2 + 80, 1e-3);
    // The camera arrived: the still steps begin with the next step.
    g.frame();
    EXPECT_EQ(dog.deadTimer, 2);
    g.frames(37);
    EXPECT_FLOAT_EQ(dog.getTotalLength(), length);
    EXPECT_EQ(DogController::state, S::EXTENDING);
    g.frame();
    EXPECT_EQ(dog.deadTimer, 40);
    EXPECT_EQ(DogController::state, S::HEAD_RETRACTING);
    EXPECT_NEAR(g.gc().cameraPosForDeath, dog.bodyParts[0].getStartPosition(0).x, 1e-3)
        << "the camera follows the body back to its tail";
}
