// Scenario tests of what the dog's head runs into: metal, its own body, pipes and the screen edge.
#include "game/objects/PipeEnd.h"
#include "tests/game/dog/DogTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tw;
using namespace tw::test;

TEST(DogMetal, ABlockedHeadIsPulledBackByWholeUnitsAndShakesOnce) {
    DogGame g("metal-shake", withFile("dog_metal_shake"));
    g.frames(2);
    DogController& dog = g.dog();
    ASSERT_NEAR(dog.bodyParts[0].position.x, 115, 1e-4) << "the pad puts the dog at x 115";
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return dog.shakeNoTimer == 1; }), 0);
    EXPECT_EQ(DogController::state, S::EXTENDING);
    EXPECT_EQ(g.head().length, std::floor(g.head().length)) << "pulled back by whole units";
    // The metal's bottom is at y -140; the front probe reaches 3 beyond the head end.
    EXPECT_LT(g.head().getEndPosition(3).y, -140);
    EXPECT_GT(g.head().getEndPosition(3).y, -143);
    EXPECT_EQ(dog.stumbleSwipe, D::NONE) << "metal on both sides: nowhere to stumble";
    EXPECT_EQ(g.sounds.count("sfx/no_shake"), 1);

    // The head keeps pushing; the shake runs 31 steps, frames 0 to 15, and does not come back.
    std::vector<const eng::Sprite*> shown;
    const int shake = g.until([&] {
        shown.push_back(dog.headSpriteDisplay->sprite);
        return dog.shakeNoTimer == 0;
    });
    EXPECT_EQ(shake, 31);
    EXPECT_EQ(shown.front(), dog.noUpSprites[0]);
    EXPECT_EQ(shown.back(), dog.noUpSprites[15]);
    EXPECT_TRUE(dog.hasShakenHead);
    g.frames(60);
    EXPECT_EQ(dog.shakeNoTimer, 0);
    EXPECT_EQ(g.sounds.count("sfx/no_shake"), 1);
    EXPECT_EQ(DogController::state, S::EXTENDING);
}

TEST(DogMetal, AHeadCaughtOffCentreStumblesAroundTheEdge) {
    DogGame g("metal-stumble", withFile("dog_metal_stumble"));
    g.frames(2);
    DogController& dog = g.dog();
    g.key(D::UP);
    // x 115 snaps to the grid line at 120: the head is left of it, and the left probe is free.
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() > 1; }), 0);
    EXPECT_EQ(g.head().direction, D::LEFT) << "a quarter turn towards the free side";
    EXPECT_EQ(dog.bufferSwipe, D::UP);
    // From its third step the buffered swipe turns the head back up, beside the metal.
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() > 2; }, 20), 0);
    EXPECT_EQ(g.head().direction, D::UP);
    EXPECT_LT(g.head().position.x, 115);
    // It climbs past the metal and grabs the ceiling.
    ASSERT_GT(g.until([&] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    EXPECT_NEAR(g.head().getEndPosition(0).y, -86, 1e-3);
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    ASSERT_EQ(dog.bodyParts.size(), 1u);
    // Off the grid line at the grab, the flipped dog stands 7 units inside the ceiling tile it holds.
    EXPECT_NEAR(dog.bodyParts[0].position.x, 113, 1e-3);
}

// A turn taken on the last step before the head would reach the ceiling sends the new head along
// the ceiling 5.5 to 6 units under it. Its side probes must not take the ceiling it runs along for
// something to grab: the dog would flip against a wall that is not there and stand inside the
// ceiling. It runs on to the wall and stands on the wall's face, just under the ceiling.
TEST(DogGrab, ATurnJustUnderTheCeilingRunsOnToTheWall) {
    DogGame g("turn-under-ceiling", withFile("dog_turn_under_ceiling"));
    g.frames(2);
    DogController& dog = g.dog();
    ASSERT_NEAR(dog.bodyParts[0].position.y, -213, 1e-3) << "standing on the floor at y -220";
    g.key(D::UP);
    // The key's frame steps first (2.1 more) and then turns: on that step the head ends 3 to 3.5
    // under the ceiling, one step short of its front probe reaching it.
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).y + 2.1f > -83.5f; }), 0);
    g.key(D::RIGHT);
    ASSERT_EQ(DogController::state, S::EXTENDING);
    ASSERT_EQ(dog.bodyParts.size(), 2u);
    ASSERT_GT(g.head().position.y, -86);
    ASSERT_LT(g.head().position.y, -85.5f);
    ASSERT_GT(g.until([&] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    EXPECT_GT(g.head().getEndPosition(0).x, 290) << "grabbed at the wall, not along the ceiling";
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    ASSERT_EQ(dog.bodyParts.size(), 1u);
    EXPECT_EQ(dog.startOrientation, D::LEFT);
    EXPECT_NEAR(dog.bodyParts[0].position.x, 293, 1e-3);
    EXPECT_NEAR(dog.bodyParts[0].position.y, -87, 1e-3);
}

namespace {

// Up 40, right to x `rightTo`, then down: the head ends up beside the dog's own first segment.
void hook(DogGame& g, float rightTo) {
    g.frames(2);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).y >= -213; }), 0);
    g.key(D::RIGHT);
    ASSERT_EQ(g.dog().bodyParts.size(), 2u);
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).x >= rightTo && g.dog().swipeTimer > 5; }), 0);
    g.key(D::DOWN);
    ASSERT_EQ(g.dog().bodyParts.size(), 3u);
}

} // namespace

TEST(DogSelf, TheHeadCannotCrossItsOwnBodyAndSniffsItsLegs) {
    DogGame g("self-cross");
    hook(g, 150);
    DogController& dog = g.dog();
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).y <= -247; }), 0);
    g.key(D::LEFT);
    ASSERT_EQ(dog.bodyParts.size(), 4u) << "far from the body, the turn is taken";
    ASSERT_GT(g.until([&] { return dog.shakeNoTimer > 0; }), 0);
    EXPECT_EQ(DogController::state, S::EXTENDING);
    // Segment 0 rises at x 110; the head's test points lie 5 beyond its end and 6 to each side.
    const float stop = g.head().getEndPosition(0).x;
    EXPECT_GE(stop - 5, 116);
    EXPECT_LT(stop - 5, 118);
    EXPECT_NE(g.log.find("REPORT ACHIEVEMENT: SNIFF YOUR BUTT"), std::string::npos)
        << "the legs are within 17 units of the head";
    g.frames(30);
    EXPECT_GE(g.head().getEndPosition(0).x, stop - 1) << "it keeps pushing and is held back";
    EXPECT_EQ(dog.bodyParts.size(), 4u);
}

TEST(DogSelf, ATurnIntoTheBodyIsUndoneAndTheManualSwipeBuffered) {
    DogGame g("self-turn");
    hook(g, 122);
    DogController& dog = g.dog();
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).y <= -240 && dog.swipeTimer > 8; }), 0);
    const int corners = dog.nCorners;
    g.key(D::LEFT);
    EXPECT_EQ(dog.bodyParts.size(), 3u);
    EXPECT_EQ(dog.nCorners, corners);
    EXPECT_EQ(dog.growingTimer, 9);
    EXPECT_EQ(dog.bufferSwipe, D::LEFT);
    EXPECT_EQ(dog.bufferSwipeTimer, 1);
    EXPECT_EQ(DogController::state, S::EXTENDING) << "the dog carries on down";
    EXPECT_EQ(g.head().direction, D::DOWN);
}

TEST(DogPipe, ThroughThePipeAndBackOutAgain) {
    DogGameOptions o = withFile("dog_pipes");
    DogGame g("pipes", o);
    g.frames(2);
    DogController& dog = g.dog();
    Level* level = GameController::getCurrentLevel();
    ASSERT_EQ(level->pipes.size(), 2u);
    PipeEnd* a = level->pipes[0]->getComponent<PipeEnd>();
    PipeEnd* b = level->pipes[1]->getComponent<PipeEnd>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->otherEnd, b);
    ASSERT_EQ(a->direction, D::RIGHT);
    ASSERT_EQ(b->direction, D::UP);

    g.key(D::UP);
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() == 2u; }), 0);
    EXPECT_TRUE(a->isFull && b->isFull);
    EXPECT_EQ(dog.nPipes, 1);
    EXPECT_EQ(dog.bodyParts[0].enteringPipe, a);
    EXPECT_EQ(dog.bodyParts[0].exitingPipe, b);
    EXPECT_EQ(g.sounds.count("sfx/pipe_enter"), 1);
    // The new segment leaves B's way out, (240, -170), upwards.
    EXPECT_EQ(g.head().direction, D::UP);
    EXPECT_NEAR(g.head().position.x, 240, 1e-4);
    EXPECT_NEAR(g.head().position.y, -170, 1e-4);
    EXPECT_EQ(dog.swipeTimer, -2) << "set to -3 at the pipe, one step ago";
    EXPECT_EQ(dog.noCameraLimitTimer, 2);

    // Only the part after the pipe is framed.
    g.frames(10);
    EXPECT_NEAR(dog.getCameraCenterPosition().x, 240, 1e-3);

    // Back out: the head retracts, leaves the pipe and frees both mouths.
    g.key(D::DOWN);
    ASSERT_EQ(DogController::state, S::HEAD_RETRACTING);
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() == 1u; }), 0);
    EXPECT_FALSE(a->isFull || b->isFull);
    EXPECT_EQ(dog.nPipes, 0);
    EXPECT_EQ(dog.bodyParts[0].enteringPipe, nullptr);
    EXPECT_EQ(dog.noCameraLimitTimer, 2) << "set again when the head came back out, one step ago";
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    EXPECT_NEAR(dog.bodyParts[0].position.x, 110, 1e-4);
    EXPECT_NEAR(dog.bodyParts[0].position.y, -253, 1e-4);

    // And through again, up to the ceiling above B; the legs follow through the pipe.
    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0);
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    EXPECT_EQ(dog.bodyParts.size(), 2u);
    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0);
    ASSERT_EQ(dog.bodyParts.size(), 1u);
    // The head grabbed on the grid line x 240; the dog stands 7 inside the ceiling on its right.
    EXPECT_NEAR(dog.bodyParts[0].position.x, 247, 1e-3);
    EXPECT_NEAR(dog.bodyParts[0].position.y, -87, 1e-3);
    EXPECT_FALSE(a->isFull || b->isFull) << "landing frees every mouth";
    EXPECT_EQ(dog.nPipes, 0);
}

TEST(DogPipe, AMouthTheBodyAlreadyRunsThroughBlocksTheHead) {
    DogGameOptions o = withFile("dog_pipes");
    DogGame g("pipe-full", o);
    g.frames(2);
    PipeEnd* a = GameController::getCurrentLevel()->pipes[0]->getComponent<PipeEnd>();
    a->isFull = true;
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return g.dog().shakeNoTimer > 0; }), 0);
    EXPECT_EQ(g.dog().bodyParts.size(), 1u);
    EXPECT_EQ(DogController::state, S::EXTENDING);
    EXPECT_EQ(g.dog().nPipes, 0) << "a full mouth is not entered";
    EXPECT_EQ(g.head().length, std::floor(g.head().length)) << "pulled back like any blocked head";
}

TEST(DogEdge, ASideStretchStopsTenUnitsInsideTheScreenAndShakes) {
    DogGame g("edge");
    g.frames(2);
    g.key(D::UP);
    g.frames(12);
    g.key(D::LEFT);
    ASSERT_EQ(g.dog().bodyParts.size(), 2u);
    ASSERT_GT(g.until([&] { return g.dog().shakeNoTimer > 0; }), 0);
    g.frames(40);
    // The camera rests at x 215 at the start of level 0; the view has widened a little with the body.
    const float W = GameController::currentWidth;
    EXPECT_GT(W, 2 * 106 * 1280.0f / 720.0f);
    const float sx = g.headObject().x - g.cameraX();
    EXPECT_GT(sx, -W / 2 + 10 - 2.5f);
    EXPECT_LT(sx, -W / 2 + 10 + 2.5f);
    EXPECT_EQ(g.sounds.count("sfx/no_shake"), 1);
    EXPECT_EQ(DogController::state, S::EXTENDING);
}

TEST(DogHouse, LandingOnAnUnlockedDogHouseMakesItTheCheckpointAndTheDogBarks) {
    DogGameOptions o;
    o.levels[2] = "dog_pad";
    o.levels[3] = "dog_house_next";
    o.lastCheckpoint = 2;
    DogGame g("doghouse", o);
    g.engine->prefs().setInt(progress::checkpointKey(3), progress::CHECKPOINT_UNLOCKED);
    // The progress is read when the scene starts: start it again with level 3 unlocked.
    g.engine->loadSceneNow("Game");
    g.frames(2);
    ASSERT_EQ(g.gc().checkpoints[3], progress::CHECKPOINT_UNLOCKED);
    DogController& dog = g.dog();
    // Up, right into level 3, and down onto the kennel's roof (x 1256 to 1284, top at y -228).
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).y >= -200; }), 0);
    g.key(D::RIGHT);
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).x >= 1268; }, 400), 0);
    EXPECT_EQ(GameController::currentLevelIndex, 3) << "the head ran on into the next level";
    g.key(D::DOWN);
    ASSERT_GT(g.until([&] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    EXPECT_TRUE(dog.hitDogHouse);
    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0);
    EXPECT_EQ(dog.startOrientation, D::UP);
    EXPECT_EQ(dog.barkingTimer, 2) << "started by the flip, counted at the end of the same step";
    EXPECT_EQ(g.gc().lastCheckPointLevel, 3);
    EXPECT_EQ(g.engine->prefs().getInt(progress::LAST_CP), 3);
    EXPECT_EQ(g.sounds.count("sfx/checkpoint_activate"), 1);
    g.frames(100);
    EXPECT_EQ(g.sounds.count("sfx/bark"), 3);
}

// A dog house whose level has no file (or a broken one) has no pad to stand the dog on; the game
// still starts there, with the dog on the floor at that level's left edge, free to move.
TEST(DogHouse, AStartLevelWithoutItsPadStandsTheDogOnTheFloorAtItsLeftEdge) {
    DogGameOptions o;
    o.levels[2] = "no_such_level_file";
    o.lastCheckpoint = 2;
    DogGame g("nopad", o);
    ASSERT_NE(GameController::instance->dog, nullptr) << g.log;
    EXPECT_EQ(g.headObject().x, 20.0f * g.level(2).offset + 15);
    EXPECT_EQ(g.headObject().y, -20.0f * 13 + 7);
    g.frames(2);
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0) << "the dog climbs to the ceiling";
    EXPECT_EQ(GameController::currentLevelIndex, 3) << "the empty level takes no room: the dog is in the next";
}

TEST(DogAchievements, FortyTurnsAndFourPipesSinceTheLastLanding) {
    DogGameOptions o = withFile("dog_pipes");
    DogGame g("achievements", o);
    g.frames(2);
    DogController& dog = g.dog();
    dog.nPipes = 3;
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return dog.bodyParts.size() == 2u; }), 0);
    EXPECT_NE(g.log.find("REPORT ACHIEVEMENT: ENTER 4 PIPES"), std::string::npos);
    g.frames(12);
    dog.nCorners = 39;
    g.key(D::RIGHT);
    ASSERT_EQ(dog.nCorners, 40);
    EXPECT_NE(g.log.find("REPORT ACHIEVEMENT: MAKE_40_TURNS"), std::string::npos);
}

TEST(DogTutorial, TheSwipeAfterTheFirstNonDownwardOneEndsTheTutorial) {
    DogGameOptions o;
    o.tutorialSeen = false;
    DogGame g("tutorial", o);
    g.frames(2);
    ASSERT_EQ(g.gc().hasSeenTutorial, 0);
    g.key(D::DOWN); // a downward swipe does not count
    EXPECT_EQ(g.dog().firstSwipe, D::NONE);
    g.key(D::UP);
    EXPECT_EQ(g.dog().firstSwipe, D::UP);
    EXPECT_EQ(g.engine->prefs().getInt(progress::HAS_SEEN_TUTORIAL), 0);
    g.frames(20);
    g.key(D::RIGHT);
    EXPECT_EQ(g.engine->prefs().getInt(progress::HAS_SEEN_TUTORIAL), 1);
}

TEST(DogPipe, ATurnIntoAPipeMouthAtTheScreenEdgeKeepsBothSegments) {
    DogGame g("pipe-edge", withFile("dog_pipes"));
    g.frames(2);
    DogController& dog = g.dog();
    g.key(D::UP);
    ASSERT_GT(g.until([&] { return g.head().getEndPosition(0).y >= -215; }), 0);
    // Mouth B brought right beside the head, so the turn's first probe finds it, and its way out
    // moved next to the head; then the view moved so the head is at its right edge.
    Level* level = GameController::getCurrentLevel();
    PipeEnd* a = level->pipes[0]->getComponent<PipeEnd>();
    PipeEnd* b = level->pipes[1]->getComponent<PipeEnd>();
    const eng::Vec3 corner = g.head().getEndPosition(-2.5f);
    b->object().setWorldPosition({corner.x + 17, corner.y + 15.5f, 10}); // its box: x +7..+27, y +-4.5
    g.engine->physics().syncTransforms();
    const eng::Vec3 head = g.headObject();
    b->xTile = static_cast<int>(std::round((head.x + 20) / 20));
    b->yTile = static_cast<int>(std::round(-(head.y + 10) / 20));
    ASSERT_LT((b->getExitPosition() - head.xy()).length(), 40);
    const float W = GameController::currentWidth;
    g.camera().object().setWorldPosition({g.headObject().x - W / 2 + 5, -170, -100});
    dog.swipe(D::RIGHT, false);
    // Through the pipe: the turn and the segment out of the other mouth both stay.
    ASSERT_EQ(dog.bodyParts.size(), 3u);
    EXPECT_EQ(dog.bodyParts[1].direction, D::RIGHT);
    EXPECT_EQ(dog.bodyParts[1].enteringPipe, b);
    EXPECT_EQ(dog.bodyParts[1].exitingPipe, a);
    EXPECT_EQ(dog.nCorners, 1);
    EXPECT_EQ(dog.nPipes, 1);
    EXPECT_TRUE(a->isFull && b->isFull);
}

TEST(DogMetal, AHeadBlockedAtEveryLengthStopsPullingBackAtZero) {
    DogGame g("metal-wedged", withFile("dog_metal_shake"));
    g.frames(2);
    DogController& dog = g.dog();
    // The body's anchor pushed right under the metal (its bottom is y -140): however short the head
    // gets, its probes are in the metal.
    BodyPart& body = dog.bodyParts[0];
    body.position.y = -141.5f;
    body.length = 1;
    DogController::state = S::EXTENDING;
    dog.extendTimer = 20;
    g.frame();
    EXPECT_EQ(body.length, 0);
    EXPECT_EQ(DogController::state, S::EXTENDING);
    EXPECT_EQ(dog.shakeNoTimer, 1);
}
