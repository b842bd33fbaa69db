// Scenario tests of the dog's moves, in a headless game scene building fixture levels, with the
// player's swipes as arrow keys (touch recognition is covered by the recogniser's own tests).
#include "tests/game/dog/DogTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tw;
using namespace tw::test;

namespace {

// The step lengths of the head: how much it grew in each of the next `n` frames.
std::vector<float> growth(DogGame& g, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        const float before = g.head().length;
        const std::size_t parts = g.dog().bodyParts.size();
        g.frame();
        EXPECT_EQ(g.dog().bodyParts.size(), parts);
        out.push_back(g.head().length - before);
    }
    return out;
}

void expectSteps(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4) << "step " << i + 1;
}

} // namespace

TEST(DogLaunch, UpLatchesOnTheCeilingPullsTheLegsAndFlips) {
    DogGame g("launch");
    g.frames(2);
    DogController& dog = g.dog();
    ASSERT_EQ(dog.bodyParts.size(), 1u);
    // The dog tile puts the standing dog 7 above the floor (y -260), in the middle of column 5.
    EXPECT_NEAR(dog.bodyParts[0].position.x, 110, 1e-4);
    EXPECT_NEAR(dog.bodyParts[0].position.y, -253, 1e-4);

    g.key(D::UP);
    EXPECT_EQ(DogController::state, S::EXTENDING);
    EXPECT_EQ(g.sounds.count("sfx/swipe"), 1);
    EXPECT_EQ(g.sounds.count("sfx/dog_stretch"), 1);
    // A launch straight ahead grows the standing segment itself, from the turn speed up.
    expectSteps(growth(g, 9), {0.4f, 0.65f, 0.9f, 1.15f, 1.4f, 1.65f, 1.9f, 2.1f, 2.1f});

    const int toLatch = g.until([&] { return DogController::state != S::EXTENDING; });
    ASSERT_GT(toLatch, 0);
    EXPECT_EQ(DogController::state, S::LEGS_RETRACTING);
    EXPECT_EQ(g.sounds.count("sfx/grab"), 1);
    EXPECT_EQ(g.sounds.count("sfx/dog_retract"), 1) << "a body over 100 units plays the long retract";
    // The corner correction puts the head end 6 below the ceiling's grid line (y -80).
    EXPECT_NEAR(dog.bodyParts[0].getEndPosition(0).y, -86, 1e-3);
    EXPECT_NEAR(dog.bodyParts[0].getStartPosition(0).y, -253, 1e-3);

    // Legs: each step takes a twentieth of the body (at least 7), the head end stays put.
    float before = dog.bodyParts[0].length;
    g.frame();
    EXPECT_NEAR(before - dog.bodyParts[0].length, std::clamp(before / 20, 7.0f, 28.0f), 1e-3);
    EXPECT_NEAR(dog.bodyParts[0].getEndPosition(0).y, -86, 1e-3);
    EXPECT_NEAR(dog.legs->worldPosition().y, dog.bodyParts[0].getStartPosition(0).y, 1e-3);

    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0);
    EXPECT_EQ(g.sounds.count("sfx/flip"), 1);
    // Flipped: standing 7 below the ceiling, pointing down, head object 10 below it.
    EXPECT_EQ(dog.startOrientation, D::DOWN);
    EXPECT_EQ(dog.bodyParts[0].direction, D::DOWN);
    EXPECT_NEAR(dog.bodyParts[0].position.y, -87, 1e-3);
    EXPECT_NEAR(dog.bodyParts[0].position.x, 110, 1e-3);
    EXPECT_FLOAT_EQ(dog.object().localRotation(), 180);
    EXPECT_FLOAT_EQ(dog.legs->localRotation(), 180);
    // The body's sprites follow the flipped segment.
    const BodyPart::Layer& outline = dog.bodyParts[0].layers[0];
    ASSERT_NE(outline.mid, nullptr);
    EXPECT_NEAR(outline.mid->worldPosition().y, -87, 1e-3);
    EXPECT_NEAR(outline.end->worldPosition().y, -93, 1e-3);
    EXPECT_EQ(outline.mid->getComponent<eng::SpriteRenderer>()->sprite, g.gc().dogBodyOutlinedMidSprite1);

    // The full landing after a long pull: 17 steps, the legs and body hidden meanwhile.
    g.frame();
    EXPECT_FALSE(dog.legsSpriteDisplay->enabled);
    const int landing = g.until([&] { return DogController::state == S::IDLE; }) + 1;
    EXPECT_EQ(landing, 17);
    EXPECT_TRUE(dog.legsSpriteDisplay->enabled);
    EXPECT_NEAR(g.headObject().y, -90, 1e-3);
}

TEST(DogLaunch, AShortPullLandsQuickly) {
    DogGame g("quick", withFile("dog_low"));
    g.frames(2);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    const int pull = g.until([&] { return DogController::state == S::LANDING; });
    EXPECT_LE(pull, 5);
    EXPECT_EQ(g.dog().landingTimer, 9) << "the quick landing starts at frame 9";
    // Frames 9 to 16, one a step.
    std::vector<const eng::Sprite*> shown;
    const int landing = g.until([&] {
        shown.push_back(g.dog().headSpriteDisplay->sprite);
        return DogController::state == S::IDLE;
    });
    EXPECT_EQ(landing, 8);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front(), g.dog().dogLandSprites[9]);
    EXPECT_EQ(shown.back(), g.dog().dogLandSprites[16]);
}

TEST(DogSwipe, BackwardsWhileStandingDoesNothing) {
    DogGame g("back-standing");
    g.frames(2);
    g.key(D::DOWN);
    EXPECT_EQ(DogController::state, S::IDLE);
    EXPECT_EQ(g.dog().bodyParts.size(), 1u);
    EXPECT_EQ(g.sounds.count("sfx/swipe"), 0);
}

TEST(DogSwipe, BackwardsWhileExtendingPullsTheHeadIn) {
    DogGame g("back-extending");
    g.frames(2);
    g.key(D::UP);
    g.frames(14);
    g.key(D::DOWN);
    const float reached = g.head().length;
    EXPECT_EQ(DogController::state, S::HEAD_RETRACTING);
    EXPECT_EQ(g.sounds.count("sfx/dog_retract_head"), 1);
    // It pulls back at the turn speed, gathering pace like the head does.
    expectSteps(growth(g, 3), {-0.4f, -0.65f, -0.9f});
    EXPECT_LT(g.head().length, reached);

    // Back to standing: 9 frames of the straight stretch played backwards, then landing frames 12-16.
    std::vector<const eng::Sprite*> shown;
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    EXPECT_EQ(g.head().length, 6);
    EXPECT_EQ(g.sounds.count("sfx/dog_land"), 1);
    DogController& dog = g.dog();
    for (int i = 0; i < 14; ++i) {
        g.frame();
        shown.push_back(dog.headSpriteDisplay->sprite);
    }
    std::vector<const eng::Sprite*> want;
    for (int f = 8; f >= 0; --f)
        want.push_back(dog.startStraightSprites[f]);
    for (int f = 12; f <= 16; ++f)
        want.push_back(dog.dogLandSprites[f]);
    EXPECT_EQ(shown, want);
    EXPECT_EQ(DogController::state, S::IDLE);
}

TEST(DogSwipe, SameDirectionWhileTheHeadRetractsExtendsAgainWithNoNewSegment) {
    DogGame g("re-extend");
    g.frames(2);
    g.key(D::UP);
    g.frames(14);
    g.key(D::DOWN);
    g.frames(3);
    g.key(D::UP);
    EXPECT_EQ(DogController::state, S::EXTENDING);
    EXPECT_EQ(g.dog().bodyParts.size(), 1u);
    expectSteps(growth(g, 2), {0.4f, 0.65f});
}

TEST(DogTurn, ASideSwipeStartsASegmentAtTheTurnSpeed) {
    DogGame g("turn");
    g.frames(2);
    g.key(D::UP);
    g.frames(20);
    g.key(D::RIGHT);
    DogController& dog = g.dog();
    ASSERT_EQ(dog.bodyParts.size(), 2u);
    const eng::Vec3 corner = dog.bodyParts[0].getEndPosition(-2.5f);
    EXPECT_EQ(dog.nCorners, 1);
    const BodyPart& head = dog.bodyParts[1];
    EXPECT_EQ(head.direction, D::RIGHT);
    EXPECT_EQ(head.relativeTurn, D::RIGHT);
    EXPECT_EQ(head.length, 3);
    EXPECT_NEAR(head.position.x, corner.x, 1e-4);
    EXPECT_NEAR(head.position.y, corner.y, 1e-4);
    // After a turn the head moves 0.4 in the next step and reaches 2.1 on the eighth.
    expectSteps(growth(g, 9), {0.4f, 0.65f, 0.9f, 1.15f, 1.4f, 1.65f, 1.9f, 2.1f, 2.1f});
}

TEST(DogTurn, ASpeedBoostRelaxesBackToCruise) {
    DogGame g("speed");
    g.frames(2);
    g.key(D::UP);
    g.frames(12);
    // A speed tile calls this every frame while the head is over it.
    g.dog().speedUp();
    expectSteps(growth(g, 5), {5.0f, 4.0f, 3.0f, 2.1f, 2.1f});
}

TEST(DogTurn, TooEarlySwipesAreBufferedAndRetriedFromTheirThirdStep) {
    DogGame g("buffer");
    g.frames(2);
    g.key(D::UP);
    g.frames(6);
    ASSERT_LE(g.dog().extendTimer, 9);
    g.key(D::RIGHT); // within the first 9 steps of the extension
    EXPECT_EQ(g.dog().bodyParts.size(), 1u);
    EXPECT_EQ(g.dog().bufferSwipe, D::RIGHT);
    EXPECT_EQ(g.dog().bufferSwipeTimer, 1);
    g.frames(2);
    EXPECT_EQ(g.dog().bodyParts.size(), 1u);
    g.frame(); // third step: the extension is 10 steps old now
    ASSERT_EQ(g.dog().bodyParts.size(), 2u);
    EXPECT_EQ(g.head().direction, D::RIGHT);
    EXPECT_EQ(g.sounds.count("sfx/swipe"), 1) << "a buffered swipe is automatic: no swipe sound";

    // Within 5 steps of a manual swipe that was acted on, the next one waits too.
    g.frames(3);
    g.key(D::UP);
    ASSERT_EQ(g.dog().bodyParts.size(), 3u) << "the buffered turn was automatic and does not hold this one";
    g.frames(3);
    g.key(D::RIGHT);
    EXPECT_EQ(g.dog().bodyParts.size(), 3u);
    EXPECT_EQ(g.dog().bufferSwipe, D::RIGHT);
    ASSERT_GT(g.until([&] { return g.dog().bodyParts.size() == 4u; }, 10), 0);
    EXPECT_EQ(g.head().direction, D::RIGHT);
}

TEST(DogTurn, ASwipeWhileTheLegsArePulledInIsLost) {
    DogGame g("lost", withFile("dog_low"));
    g.frames(2);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    g.key(D::RIGHT);
    EXPECT_EQ(g.dog().bufferSwipeTimer, 0);
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    g.frames(20);
    EXPECT_EQ(DogController::state, S::IDLE);
    EXPECT_EQ(g.dog().bodyParts.size(), 1u);
}

TEST(DogTurn, ASwipeBufferedEarlyInALongLandingGoesOnceWhenItEnds) {
    DogGame g("landing-buffer");
    g.frames(2);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0);
    g.frame();
    g.key(D::DOWN); // standing upside down under the ceiling: down is away from it
    EXPECT_EQ(g.dog().bufferSwipeTimer, 1);
    // Its fourteenth step falls in the 17-step landing, so it waits for the landing to end...
    ASSERT_GT(g.until([&] { return DogController::state != S::LANDING; }), 0);
    EXPECT_EQ(DogController::state, S::EXTENDING) << "tried in the step the landing ended";
    EXPECT_EQ(g.head().direction, D::DOWN);
    // ...and then it is gone: it cannot launch the dog again after a later landing.
    EXPECT_EQ(g.dog().bufferSwipeTimer, 0);
    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0);
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    g.frames(40);
    EXPECT_EQ(DogController::state, S::IDLE);
}

TEST(DogTurn, ARejectedTurnBackAlongAShortHeadPullsTheHeadIn) {
    DogGame g("turn-back");
    g.frames(2);
    DogController& dog = g.dog();
    g.key(D::UP);
    g.frames(6);
    g.key(D::RIGHT); // buffered, then taken automatically: the last manual swipe acted on is old
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() == 2u; }, 5), 0);
    g.frames(4);
    ASSERT_LT(g.head().length, 16);
    ASSERT_GT(dog.swipeTimer, 8);
    // Down, back along the first segment: the new head would lie in the body.
    g.key(D::DOWN);
    EXPECT_EQ(DogController::state, S::HEAD_RETRACTING);
    EXPECT_EQ(dog.bodyParts.size(), 2u);
    EXPECT_EQ(dog.bufferSwipeTimer, 0) << "pulled in instead of buffered";
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() == 1u; }), 0);
    EXPECT_EQ(dog.nCorners, 0);
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    EXPECT_EQ(g.head().length, 6);
}

TEST(DogLegs, ATailOffScreenOnOneSideIsTakenInAtOnce) {
    // Both ends beyond the same half width; a segment spanning the whole view is still on screen.
    EXPECT_TRUE(DogController::offScreenOnOneSide(-300, -201, 0, 200));
    EXPECT_TRUE(DogController::offScreenOnOneSide(250, 400, 0, 200));
    EXPECT_FALSE(DogController::offScreenOnOneSide(-300, -200, 0, 200));
    EXPECT_FALSE(DogController::offScreenOnOneSide(-300, 50, 0, 200));
    EXPECT_FALSE(DogController::offScreenOnOneSide(-300, 300, 0, 200));
    EXPECT_TRUE(DogController::offScreenOnOneSide(1010, 1300, 800, 200));
}

TEST(DogSwipe, ATouchDragLaunchesTheDogUnlessItIsWaitingInItsBasket) {
    DogGame g("touch");
    g.frames(2);
    using eng::TouchPhase;
    // Waiting (the basket's wake-up holds the dog): the same drag does nothing.
    g.dog().autoStartTimer = 1;
    g.frame(touch(TouchPhase::Began, {600, 300}));
    g.frame(touch(TouchPhase::Ended, {600, 340}, {0, 40}));
    EXPECT_EQ(DogController::state, S::IDLE);
    g.dog().autoStartTimer = 0;
    // A drag of 40 pixels up, as a mouse drag arrives too.
    g.frame(touch(TouchPhase::Began, {600, 300}));
    g.frame(touch(TouchPhase::Moved, {600, 340}, {0, 40}));
    EXPECT_EQ(DogController::state, S::EXTENDING);
    EXPECT_EQ(g.head().direction, D::UP);
}
