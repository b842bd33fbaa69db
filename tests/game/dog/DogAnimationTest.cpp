// The head's animation tables, the idle life of a standing dog, and the camera target and zoom.
#include "tests/game/dog/DogTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace tw;
using namespace tw::test;

namespace {

using Sprites = DogController::Sprites;

// A two-segment body for the stretch table: the first points `before`, the head `head`.
void twoSegments(DogController& dog, D before, D head, D rt) {
    // Builds the body by hand instead of steering the dog there, so a case can ask for any pair of
    // directions. The fixed lengths 30 and 20 take no part in the expectations.
    dog.bodyParts[0].direction = before;
    dog.bodyParts[0].length = 30;
    dog.bodyParts.emplace_back(); // may move the first segment: look it up again below
    BodyPart& h = dog.bodyParts.back();
    // The head starts 2.5 units short of the first segment's end, so the two segments overlap at
    // the corner. This needs the first segment's direction and length to be set already.
    h.position = dog.bodyParts[0].getEndPosition(-2.5f);
    h.direction = head;
    h.length = 20;
    h.relativeTurn = rt;
}

} // namespace

// One row of the table. With `before` at NONE the body keeps its single segment, which takes
// `head` as its direction, and `rt` is not used.
struct StretchCase {
    D standing; // startOrientation
    D before, head, rt;
    const char* anim; // "straight", "side", "upSide", "sideDown"
    bool mirrored, backwards;
};

class DogStretchTable : public ::testing::TestWithParam<StretchCase> {};

// Sets the pose, state and timer directly and calls updateAnimations() itself, so no game step can
// move the dog or change the segments between checks.
TEST_P(DogStretchTable, PicksTheAnimationInTheStandingDogsFrame) {
    const StretchCase& c = GetParam();
    DogGame g("stretch");
    g.frames(2);
    DogController& dog = g.dog();
    dog.startOrientation = c.standing;
    if (c.before != D::NONE)
        twoSegments(dog, c.before, c.head, c.rt);
    else
        dog.bodyParts[0].direction = c.head;
    DogController::state = S::EXTENDING;
    // The std::string wrapper makes == compare text rather than pointers. Any name other than the
    // first three selects turnSideDownSprites, so a new table needs its own branch here. `want` is
    // the address of the dog's own table, and the checks below compare that address, not the
    // contents.
    const Sprites* want = std::string(c.anim) == "straight" ? &dog.startStraightSprites
                          : std::string(c.anim) == "side"   ? &dog.startSideSprites
                          : std::string(c.anim) == "upSide" ? &dog.turnUpSideSprites
                                                            : &dog.turnSideDownSprites;
    for (int timer = 1; timer <= 9; ++timer) {
        dog.growingTimer = timer;
        dog.updateAnimations();
        EXPECT_EQ(dog.currentAnimStretch, want);
        // Timer 1 to 9 maps to pictures 0 to 8 when played forwards. Backwards, timer 1 shows
        // picture 8 and timer 9 shows picture 0.
        EXPECT_EQ(dog.headSpriteDisplay->sprite, (*want)[c.backwards ? 9 - timer : timer - 1])
            << "timer " << timer;
        EXPECT_EQ(dog.object().localScale().x < 0, c.mirrored);
    }
    EXPECT_EQ(dog.growingTimer, 9) << "held at 9 once played";
    if (dog.bodyParts.size() == 2) {
        // The segment before the head keeps what was played, for the head's way back.
        EXPECT_EQ(dog.bodyParts[0].animStretch, want);
        EXPECT_EQ(dog.bodyParts[0].flipped, c.mirrored);
        EXPECT_EQ(dog.bodyParts[0].reverse, c.backwards);
    }
}

// A turn and its opposite share one table: up then right plays "upSide" forwards, right then up
// plays it backwards. The last row must give the same result as the UP row with DOWN then LEFT,
// because for a dog standing LEFT, moving right is "down".
INSTANTIATE_TEST_SUITE_P(
    Cases, DogStretchTable,
    ::testing::Values(StretchCase{D::UP, D::NONE, D::UP, D::NONE, "straight", false, false},
                      StretchCase{D::UP, D::NONE, D::RIGHT, D::NONE, "side", false, false},
                      StretchCase{D::UP, D::NONE, D::LEFT, D::NONE, "side", true, false},
                      // Standing on the ceiling, a head going down is going "up" for the dog.
                      StretchCase{D::DOWN, D::NONE, D::DOWN, D::NONE, "straight", false, false},
                      StretchCase{D::UP, D::RIGHT, D::UP, D::LEFT, "upSide", false, true},
                      StretchCase{D::UP, D::LEFT, D::UP, D::RIGHT, "upSide", true, true},
                      StretchCase{D::UP, D::UP, D::RIGHT, D::RIGHT, "upSide", false, false},
                      StretchCase{D::UP, D::DOWN, D::RIGHT, D::LEFT, "sideDown", false, true},
                      StretchCase{D::UP, D::RIGHT, D::DOWN, D::RIGHT, "sideDown", false, false},
                      StretchCase{D::UP, D::LEFT, D::DOWN, D::LEFT, "sideDown", true, false},
                      StretchCase{D::UP, D::DOWN, D::LEFT, D::RIGHT, "sideDown", true, true},
                      StretchCase{D::UP, D::UP, D::LEFT, D::LEFT, "upSide", true, false},
                      // Standing on a wall to the right, a head going down is going "left" for the dog.
                      StretchCase{D::LEFT, D::RIGHT, D::DOWN, D::RIGHT, "sideDown", true, true}));

// `framesShown` counts the updateAnimations() calls from the start of the animation until
// idleAnimTimer is back at 0.
struct IdleCase {
    DogController::IDLE_ANIM anim;
    int framesShown;
};

class DogIdleTable : public ::testing::TestWithParam<IdleCase> {};

TEST_P(DogIdleTable, PlaysEachIdleAnimationOnceThroughWhileStanding) {
    const IdleCase& c = GetParam();
    DogGame g("idle");
    g.frames(2);
    DogController& dog = g.dog();
    ASSERT_EQ(DogController::state, S::IDLE);
    dog.idleAnim = c.anim;
    // A timer of 1 starts the animation at its first picture on the next update, and 0 means none
    // is running. Setting both fields bypasses the random choice.
    dog.idleAnimTimer = 1;
    const Sprites& frames = c.anim == DogController::IDLE_ANIM::SIDE_LOOK   ? dog.headSideLook
                            : c.anim == DogController::IDLE_ANIM::PANT      ? dog.headPant
                            : c.anim == DogController::IDLE_ANIM::BLINK     ? dog.headBlink
                            : c.anim == DogController::IDLE_ANIM::EAR_FLICK ? dog.headEarFlick
                            : c.anim == DogController::IDLE_ANIM::SLEEPY    ? dog.headSleepy
                                                                            : dog.headBark;
    int shown = 0;
    // The limit of 100 ends the loop if the timer never returns to 0. The longest animation
    // expected is 34 pictures, so reaching the limit also fails the count below.
    while (dog.idleAnimTimer != 0 && shown < 100) {
        dog.updateAnimations();
        EXPECT_EQ(dog.headSpriteDisplay->sprite, frames[shown]);
        ++shown;
    }
    EXPECT_EQ(shown, c.framesShown);
}

INSTANTIATE_TEST_SUITE_P(Anims, DogIdleTable,
                         ::testing::Values(IdleCase{DogController::IDLE_ANIM::SIDE_LOOK, 34},
                                           IdleCase{DogController::IDLE_ANIM::PANT, 16},
                                           IdleCase{DogController::IDLE_ANIM::BLINK, 6},
                                           IdleCase{DogController::IDLE_ANIM::EAR_FLICK, 6},
                                           IdleCase{DogController::IDLE_ANIM::SLEEPY, 33},
                                           IdleCase{DogController::IDLE_ANIM::BARK, 18}));

TEST(DogIdle, RandomIdleAnimationsNeverPickSleepyAndWaitWhileBarking) {
    DogGame g("idle-random");
    g.frames(2);
    DogController& dog = g.dog();
    std::set<DogController::IDLE_ANIM> seen;
    // A long run samples the random choice. Each animation is noted only on the frame where its
    // timer is 1, and the set drops repeats.
    for (int i = 0; i < 3000; ++i) {
        g.frame();
        if (dog.idleAnimTimer == 1) seen.insert(dog.idleAnim);
    }
    EXPECT_EQ(seen.count(DogController::IDLE_ANIM::SLEEPY), 0u);
    // Asks for three different animations rather than all four, so a run in which one of them
    // never comes up still passes.
    EXPECT_GE(seen.size(), 3u) << "side look, pant, blink and ear flick come up at random";

    // A landing on a dog house barks three times and shows the bark three times, nothing else.
    while (dog.idleAnimTimer != 0)
        g.frame();
    // Stands in for the landing. The loop above first lets a running animation finish, so every
    // start recorded from here on happens during the barking.
    dog.barkingTimer = 1;
    g.sounds.clear();
    std::vector<int> barkStarts;
    // The starts are 30 frames apart, which leaves room for the 18 pictures of one bark before the
    // next. Running to 110 goes past the third start at 100, so a fourth bark or a foreign
    // animation within those frames would show up in the list.
    for (int i = 1; i <= 110; ++i) {
        g.frame();
        if (dog.idleAnimTimer == 1) {
            EXPECT_EQ(dog.idleAnim, DogController::IDLE_ANIM::BARK);
            barkStarts.push_back(i);
        }
    }
    EXPECT_EQ(barkStarts, (std::vector<int>{40, 70, 100}));
    EXPECT_EQ(g.sounds.count("sfx/bark"), 3);
    EXPECT_EQ(dog.barkingTimer, 0);
}

TEST(DogIdle, AnIdleAnimationPickedWhileMovingWaitsForTheDogToStand) {
    DogGame g("idle-wait", withFile("dog_low"));
    g.frames(2);
    DogController& dog = g.dog();
    g.key(D::UP);
    dog.idleAnim = DogController::IDLE_ANIM::BLINK;
    dog.idleAnimTimer = 1;
    ASSERT_GT(g.until([&] { return DogController::state == S::LANDING; }), 0);
    // Still 1 after the whole stretch: the timer is held, not run down unseen, so the blink later
    // begins at picture 0.
    EXPECT_EQ(dog.idleAnimTimer, 1);
    ASSERT_GT(g.until([&] { return DogController::state == S::IDLE; }), 0);
    g.frame();
    EXPECT_EQ(dog.headSpriteDisplay->sprite, dog.headBlink[0]);
}

// --- Camera --------------------------------------------------------------------------------------

struct ZoomCase {
    float span;
    float factor; // of the normal size
};

class DogZoom : public ::testing::TestWithParam<ZoomCase> {};

// getCameraCenterPosition() does more than return a point: each call also sets the target size,
// moves the camera size towards it and updates the current view width and height. The test
// therefore calls it directly, without game frames.
TEST_P(DogZoom, TheViewWidensWithTheBodyAndEasesAnEighthAtATime) {
    const ZoomCase& c = GetParam();
    DogGame g("zoom");
    g.frames(2);
    DogController& dog = g.dog();
    BodyPart& body = dog.bodyParts[0];
    body.direction = D::RIGHT;
    body.length = c.span;
    eng::Camera& cam = g.camera();
    const float normal = GlobalSettings::cameraZoomNormalSize;
    ASSERT_FLOAT_EQ(normal, 106);
    cam.size = normal;
    dog.getCameraCenterPosition();
    EXPECT_NEAR(g.gc().cameraTargetSize, c.factor * normal, 1e-3);
    // For span 350 the target is 1.34 * 106 = 142.04, so the first call adds 36.04 / 8 = 4.505 and
    // gives 110.505.
    EXPECT_NEAR(cam.size, normal + (c.factor * normal - normal) / 8, 1e-3);
    EXPECT_NEAR(GameController::currentHeight, 2 * cam.size, 1e-3);
    EXPECT_NEAR(GameController::currentWidth, 2 * cam.size * GlobalSettings::screenRatio, 1e-3);
    // Each call leaves seven eighths of the gap, so after 200 more practically nothing of it
    // remains.
    for (int i = 0; i < 200; ++i)
        dog.getCameraCenterPosition();
    EXPECT_NEAR(cam.size, c.factor * normal, 1e-2);
}

// Spans up to 40 keep the normal size, and 350 and 600 share the same upper limit. 195 is halfway
// between 40 and 350, and its factor is halfway between 1 and 1.34.
INSTANTIATE_TEST_SUITE_P(Spans, DogZoom,
                         ::testing::Values(ZoomCase{10, 1}, ZoomCase{40, 1}, ZoomCase{195, 1.17f},
                                           ZoomCase{350, 1.34f}, ZoomCase{600, 1.34f}));

TEST(DogCamera, FramesTheBodyOrKeepsTheHead140InsideTheEdgeItIsNear) {
    DogGame g("frame");
    g.frames(2);
    DogController& dog = g.dog();
    BodyPart& body = dog.bodyParts[0];
    body.direction = D::RIGHT;
    body.length = 60;
    const eng::Vec3 c = dog.getCameraCenterPosition();
    EXPECT_NEAR(c.x, body.position.x + 30, 1e-3) << "a short body: its middle";
    EXPECT_FLOAT_EQ(c.y, -170);

    body.length = 300;
    // No frame runs after the length is changed, so the dog object has to be moved to the new head
    // end by hand. The camera then goes to the body's start, which puts the head on its right.
    dog.object().setWorldPosition(body.getEndPosition(-3));
    g.camera().object().setWorldPosition({body.position.x, -170, -100});
    const float x = dog.getCameraCenterPosition().x;
    // Read after the call, because the call itself changes the width as it eases the zoom.
    const float W = GameController::currentWidth;
    // The right edge is at x + W / 2, which is 140 beyond the head's end. With W at 400, for
    // example, the centre would be 60 short of the head.
    EXPECT_NEAR(x, body.getEndPosition(0).x - W / 2 + 140, 1e-3) << "the head is right of the camera";
    EXPECT_EQ(dog.cameraFocus, DogController::CAMERA_FOCUS::LEFT) << "unchanged while not extending";
}
