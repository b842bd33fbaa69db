// The direction tables of the dog and the recogniser that turns touches and arrow keys into swipes,
// on a dog with no scene around it.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/dog/DogController.h"
#include "tests/game/dog/DogTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using tw::DogController;
using tw::test::D;

// Gives a test its own headless engine whose world holds one object with a DogController. No frame
// is run, so the tests see the dog as creation leaves it and call its methods directly.
class BareDog : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig c;
        c.headless = true;
        c.lockstep = true;
        c.mute = true;
        c.quietLog = true;
        c.prefsDir = dir.path();
        engine = std::make_unique<eng::Engine>(c);
        dog = &engine->world().createObject("dog")->addComponent<DogController>();
    }
    tw::testsupport::ScratchDir dir{"dog-bare"}; // outlives the engine, which saves into it
    // Members are destroyed in reverse order of declaration, so this has to stay below dir.
    std::unique_ptr<eng::Engine> engine;
    // Belongs to the engine's world, so it is valid just as long as the engine is.
    DogController* dog = nullptr;
};

} // namespace

// A direction across the segment comes out as LEFT or RIGHT as seen looking along it: on a RIGHT
// segment, UP gives LEFT and DOWN gives RIGHT. Straight back is not uniform: it gives DOWN on an
// UP or DOWN segment but UP on a RIGHT or LEFT one. A segment of direction NONE gives UP for all
// four.
TEST_F(BareDog, RelativeTurnByDirectionOfTheSegment) {
    const D dirs[] = {D::UP, D::RIGHT, D::DOWN, D::LEFT};
    // Rows: segment UP, RIGHT, DOWN, LEFT, NONE; columns: d = UP, RIGHT, DOWN, LEFT.
    const D table[5][4] = {{D::UP, D::RIGHT, D::DOWN, D::LEFT},
                           {D::LEFT, D::UP, D::RIGHT, D::UP},
                           {D::DOWN, D::LEFT, D::UP, D::RIGHT},
                           {D::RIGHT, D::UP, D::LEFT, D::UP},
                           {D::UP, D::UP, D::UP, D::UP}};
    const D rows[] = {D::UP, D::RIGHT, D::DOWN, D::LEFT, D::NONE};
    // The indexes -1 and 0 are expected to agree below, which is checked here for a dog of exactly
    // one segment.
    ASSERT_EQ(dog->bodyParts.size(), 1u);
    for (int r = 0; r < 5; ++r) {
        dog->bodyParts[0].direction = rows[r];
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(dog->relativeTurn(dirs[c], -1), table[r][c]) << "row " << r << " col " << c;
            EXPECT_EQ(dog->relativeTurn(dirs[c], 0), table[r][c]) << "row " << r << " col " << c;
        }
    }
}

// Unlike relativeTurn, the way opposite to the orientation is DOWN in each row, so the table is a
// plain rotation: for a dog standing RIGHT, LEFT gives DOWN. NONE is treated as UP.
TEST_F(BareDog, DirectionRelativeToTheStandingDog) {
    const D dirs[] = {D::UP, D::RIGHT, D::DOWN, D::LEFT};
    // Rows: startOrientation UP, RIGHT, DOWN, LEFT, NONE; columns: d = UP, RIGHT, DOWN, LEFT.
    const D table[5][4] = {{D::UP, D::RIGHT, D::DOWN, D::LEFT},
                           {D::LEFT, D::UP, D::RIGHT, D::DOWN},
                           {D::DOWN, D::LEFT, D::UP, D::RIGHT},
                           {D::RIGHT, D::DOWN, D::LEFT, D::UP},
                           {D::UP, D::RIGHT, D::DOWN, D::LEFT}};
    const D rows[] = {D::UP, D::RIGHT, D::DOWN, D::LEFT, D::NONE};
    for (int r = 0; r < 5; ++r) {
        dog->startOrientation = rows[r];
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(dog->directionRelativeToStart(dirs[c]), table[r][c]) << "row " << r << " col " << c;
    }
}

// These are static, so no engine or dog is needed. Angles count anticlockwise from up, hence -90
// for RIGHT. NONE is accepted too: its angle is that of UP, and its opposite is UP rather than
// DOWN.
TEST(DogDirections, OppositeAndAngle) {
    EXPECT_EQ(DogController::oppositeDirection(D::UP), D::DOWN);
    EXPECT_EQ(DogController::oppositeDirection(D::DOWN), D::UP);
    EXPECT_EQ(DogController::oppositeDirection(D::LEFT), D::RIGHT);
    EXPECT_EQ(DogController::oppositeDirection(D::RIGHT), D::LEFT);
    EXPECT_EQ(DogController::oppositeDirection(D::NONE), D::UP);
    EXPECT_EQ(DogController::angleFromDirection(D::UP), 0);
    EXPECT_EQ(DogController::angleFromDirection(D::RIGHT), -90);
    EXPECT_EQ(DogController::angleFromDirection(D::DOWN), 180);
    EXPECT_EQ(DogController::angleFromDirection(D::LEFT), 90);
    EXPECT_EQ(DogController::angleFromDirection(D::NONE), 0);
}

TEST_F(BareDog, CreationStandsTheDogUpOnOneSegmentOfSix) {
    ASSERT_EQ(dog->bodyParts.size(), 1u);
    EXPECT_EQ(dog->bodyParts[0].direction, D::UP);
    EXPECT_EQ(dog->bodyParts[0].length, 6);
    EXPECT_EQ(dog->bodyParts[0].relativeTurn, D::NONE);
    // The state belongs to the class and not to this dog, so creation has to leave it at IDLE
    // whatever an earlier test did.
    EXPECT_EQ(DogController::state, tw::test::S::IDLE);
    EXPECT_FLOAT_EQ(dog->getTotalLength(), 6);
}

// --- Swipe recognition -------------------------------------------------------------------------

namespace {

using eng::TouchPhase;
using tw::test::touch;

// Feeds a touch path, one position a frame (the first one begins, the last one ends unless
// `release` is false), and collects the swipes recognised.
std::vector<D> gesture(DogController& dog, const std::vector<eng::Vec2>& path, bool release = true) {
    std::vector<D> out;
    // The path must hold at least one position. The previous one is kept because the touch also
    // carries the move since the last frame.
    eng::Vec2 last = path.front();
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The last position still brings its own move when it ends the touch: a path of two points
        // is Began at the first and Ended at the second, with the full distance as delta and no
        // Moved frame between.
        TouchPhase phase = i == 0                              ? TouchPhase::Began
                           : (release && i + 1 == path.size()) ? TouchPhase::Ended
                                                               : TouchPhase::Moved;
        const eng::Vec2 delta = i == 0 ? eng::Vec2{} : path[i] - last;
        last = path[i];
        const auto s = dog.recogniseSwipes(touch(phase, path[i], delta));
        if (s.touch != D::NONE) out.push_back(s.touch);
    }
    return out;
}

// Gives frames + 1 positions, both ends included, so 5 frames make a gesture of six touches. The
// division needs frames to be above zero.
std::vector<eng::Vec2> line(eng::Vec2 from, eng::Vec2 to, int frames) {
    std::vector<eng::Vec2> p;
    for (int i = 0; i <= frames; ++i)
        p.push_back(from + (to - from) * (static_cast<float>(i) / frames));
    return p;
}

} // namespace

struct GestureCase {
    const char* what;
    eng::Vec2 to; // from (500, 300), reached in `frames` frames
    int frames;
    bool release;
    // Expected swipes in order; empty means that none may be recognised.
    std::vector<D> swipes;
};

// Each case gets a fresh dog from BareDog, so no half-finished gesture carries over into the next
// case.
class SwipeRecogniser : public BareDog, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(SwipeRecogniser, PixelAndFrameThresholds) {
    const GestureCase& c = GetParam();
    EXPECT_EQ(gesture(*dog, line({500, 300}, {500 + c.to.x, 300 + c.to.y}, c.frames), c.release), c.swipes)
        << c.what;
}

// The cases sit on both sides of each limit. On release 20 px along an axis fails and 21 passes. A
// held touch waits at 30 px on its fifth position, while 36 px is taken at once and the sixth
// position is judged whatever its length. The 200 px drag moves 20 px a frame, so it is long
// enough by its second step and the other eight must add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwipeRecogniser,
    ::testing::Values(GestureCase{"30 px up and released next frame", {0, 30}, 1, true, {D::UP}},
                      GestureCase{"15 px is too short", {0, 15}, 1, true, {}},
                      GestureCase{"exactly 20 px is too short", {20, 0}, 1, true, {}},
                      GestureCase{"21 px left", {-21, 0}, 1, true, {D::LEFT}},
                      GestureCase{"down, y grows upwards", {0, -40}, 2, true, {D::DOWN}},
                      GestureCase{"equal displacements count as horizontal", {25, 25}, 1, true, {D::RIGHT}},
                      GestureCase{
                          "19 right, 25 up over 6 frames: judged on the sixth", {19, 25}, 5, false, {D::UP}},
                      GestureCase{"30 px held within 5 frames is not judged yet", {0, 30}, 4, false, {}},
                      GestureCase{"36 px judged at once while held", {0, 36}, 1, false, {D::UP}},
                      GestureCase{"one gesture gives one swipe", {0, 200}, 10, true, {D::UP}}));

TEST_F(BareDog, ASlowDragIsJudgedAfterFiveFramesNotBefore) {
    // 19 right and 25 up, reached by frame 6 (m = 31 < 35).
    std::vector<eng::Vec2> path = line({100, 100}, {119, 125}, 5);
    // Fed by hand because gesture returns the swipes without the frame they came in.
    std::vector<D> got;
    for (std::size_t i = 0; i < path.size(); ++i) {
        auto s = dog->recogniseSwipes(touch(i == 0 ? TouchPhase::Began : TouchPhase::Moved, path[i],
                                            i == 0 ? eng::Vec2{} : path[i] - path[i - 1]));
        if (s.touch != D::NONE) {
            // Checks the frame of a swipe that did come; if none comes, it is the comparison after
            // the loop that fails.
            EXPECT_EQ(i, 5u) << "judged as soon as the gesture is older than 5 frames";
            got.push_back(s.touch);
        }
    }
    EXPECT_EQ(got, std::vector<D>{D::UP});
}

TEST_F(BareDog, AFingerAtRestForThreeFramesSwipesAgainWithoutLifting) {
    std::vector<D> got;
    auto feed = [&](TouchPhase ph, eng::Vec2 p, eng::Vec2 d) {
        auto s = dog->recogniseSwipes(touch(ph, p, d));
        if (s.touch != D::NONE) got.push_back(s.touch);
    };
    feed(TouchPhase::Began, {100, 100}, {});
    // Long enough to be judged while held, so the swipe comes without a release.
    feed(TouchPhase::Moved, {100, 140}, {0, 40}); // up
    feed(TouchPhase::Stationary, {100, 140}, {});
    feed(TouchPhase::Stationary, {100, 140}, {});
    EXPECT_EQ(got, std::vector<D>{D::UP});
    // This move also breaks the rest, so the count of still frames has to start again from zero.
    feed(TouchPhase::Moved, {140, 140}, {40, 0}); // only two still frames: still the old gesture
    EXPECT_EQ(got, std::vector<D>{D::UP});
    feed(TouchPhase::Stationary, {140, 140}, {});
    feed(TouchPhase::Stationary, {140, 140}, {});
    feed(TouchPhase::Stationary, {140, 140}, {1.5f, 0}); // under 2 px counts as still
    feed(TouchPhase::Moved, {180, 141}, {40, 1});
    EXPECT_EQ(got, (std::vector<D>{D::UP, D::RIGHT})) << "a rest of 3 frames starts a new gesture";
}

// The keys are bits of one mask, so several can be down in the same frame and just one direction
// may come out. The result is read from key, apart from the touch swipe.
TEST_F(BareDog, ArrowKeysDownBeatsLeftBeatsUpBeatsRight) {
    using K = eng::Key;
    auto keys = [&](std::initializer_list<K> ks) {
        eng::InputState in;
        for (K k : ks)
            in.keysDown |= static_cast<std::uint32_t>(k);
        return dog->recogniseSwipes(in).key;
    };
    EXPECT_EQ(keys({K::Down, K::Left, K::Up, K::Right}), D::DOWN);
    EXPECT_EQ(keys({K::Left, K::Up, K::Right}), D::LEFT);
    EXPECT_EQ(keys({K::Up, K::Right}), D::UP);
    EXPECT_EQ(keys({K::Right}), D::RIGHT);
    EXPECT_EQ(keys({K::Back}), D::NONE);
    EXPECT_EQ(keys({}), D::NONE);
}
