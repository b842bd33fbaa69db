/*
 * Runs the game controller in a test harness with small stand-alone level files and checks how it
 * builds, hides and moves between levels, keeps progress, steers the camera, pauses and copes with
 * bad content. A test stores its keys first, then calls start() with a callback that edits the
 * level list, because both decide what gets built. After that it mostly calls single controller
 * steps directly with chosen positions. The level slots and the current index are static state of
 * the controller, so only one harness should be alive at a time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "game/audio/SoundManager.h"
#include "game/core/Background.h"
#include "game/core/GlobalSettings.h"
#include "game/core/Progress.h"
#include "game/ui/LevelSelect.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tw {
namespace {

using test::GameHarness;

// Lists the filled slots in ascending order. Hidden levels are included, since hiding keeps the
// object in its slot.
std::vector<int> builtLevels() {
    std::vector<int> out;
    for (int i = 0; i < GameController::LEVEL_SLOTS; ++i)
        if (GameController::levels[i]) out.push_back(i);
    return out;
}

// Both helpers use the slot without a null check, so the level must have been built.
float levelX(int i) { return GameController::levels[i]->localPosition().x; }
bool shown(int i) { return GameController::levels[i]->activeSelf(); }

// One start-up: the stored checkpoint level (-1 for none), the level the game should begin in and
// the levels that should exist afterwards.
struct WindowCase {
    int lastCp;
    int current;
    std::vector<int> built;
};

class StartUpWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(StartUpWindow, BuildsTheCheckpointAndTwoEachSideFromZero) {
    GameHarness h("window" + std::to_string(GetParam().lastCp));
    if (GetParam().lastCp >= 0) h.prefs().setInt(progress::LAST_CP, GetParam().lastCp);
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    EXPECT_EQ(GameController::currentLevelIndex, GetParam().current);
    EXPECT_EQ(gc.lastCheckPointLevel, GetParam().current);
    EXPECT_EQ(builtLevels(), GetParam().built);
    // The first level of the window sits at x = 0 and the others follow without gaps.
    for (std::size_t k = 0; k < GetParam().built.size(); ++k) {
        int i = GetParam().built[k];
        // A tile is 20 units wide and each level here has ten, so level k of the window starts at
        // 200 * k. The offset checked next is the same place counted in tiles.
        EXPECT_EQ(levelX(i), 200.0f * k) << i;
        EXPECT_EQ(GameController::getLevel(i)->offset, 10 * static_cast<int>(k)) << i;
        // The start-up window is complete at once, while levels added later are filled over
        // several frames.
        EXPECT_FALSE(GameController::getLevel(i)->building) << i;
    }
    // The position in tiles where the next level to the right would begin. For the window 8 to 12
    // that is 50.
    EXPECT_EQ(GameController::currentLevelPos, 10 * static_cast<int>(GetParam().built.size()));
}

INSTANTIATE_TEST_SUITE_P(GameController, StartUpWindow,
                         testing::Values(WindowCase{-1, 0, {0, 1, 2}}, WindowCase{0, 0, {0, 1, 2}},
                                         WindowCase{1, 1, {0, 1, 2, 3}}, WindowCase{10, 10, {8, 9, 10, 11, 12}},
                                         WindowCase{83, 83, {81, 82, 83}},
                                         // Out-of-strip values are pulled into it.
                                         WindowCase{500, 83, {81, 82, 83}}, WindowCase{-7, 0, {0, 1, 2}}));

TEST(Progress, FreshInstallStartsAtTheBeginningAndUnlocksTheFirstDogHouse) {
    GameHarness h("fresh");
    GameController& gc = h.start([](GameController& g) {
        GameHarness::allLevels(g, "w10");
        // Only the first level gets a file with a dog house pad, so the checkpoint entry and the
        // pad checked below can come from nowhere else.
        g.levelParameters[0].name = "pad_level";
    });
    EXPECT_EQ(gc.totalGems, 0);
    EXPECT_EQ(GameController::totalGemsCollected, 0);
    EXPECT_EQ(gc.hasSeenTutorial, 0);
    EXPECT_EQ(gc.lastCheckPointLevel, 0);
    EXPECT_EQ(gc.checkpoints.size(), 84u);
    EXPECT_EQ(gc.checkpoints[0], 2);
    // The unlocked state must reach the store as well as the array, or it would be lost at the
    // next start.
    EXPECT_EQ(h.prefs().getInt("cp0"), 2);
    EXPECT_EQ(GameController::singleLifeCompleteIsOn, 1);
    EXPECT_EQ(h.prefs().getInt("singleLifeCompleteIsOn"), 1);
    EXPECT_NE(h.log.find("TOTAL GEMS COLLECTED: 0"), std::string::npos);
    EXPECT_NE(GameController::getLevel(0)->dogHousePad, nullptr);
}

TEST(Progress, StartUpMirrorsTheStoredKeys) {
    GameHarness h("mirrors");
    auto& p = h.prefs();
    // All keys are written before start(), because the fields checked below are filled from the
    // store during start-up.
    p.setInt("total gems", 12);
    p.setInt("total gems collected", 40);
    p.setInt("has seen tutorial", 1);
    p.setInt("last cp", 7);
    p.setInt("singleLifeCompleteIsOn", 0);
    p.setInt("cp5", 1);
    p.setInt("cp7", 2);
    p.setInt("cp83", 2);
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    EXPECT_EQ(gc.totalGems, 12);
    EXPECT_EQ(GameController::totalGemsCollected, 40);
    EXPECT_NE(h.log.find("TOTAL GEMS COLLECTED: 40"), std::string::npos);
    EXPECT_EQ(gc.hasSeenTutorial, 1);
    EXPECT_EQ(gc.lastCheckPointLevel, 7);
    // A run that did not start at the first level is not armed.
    EXPECT_EQ(GameController::singleLifeCompleteIsOn, 0);
    EXPECT_EQ(gc.checkpoints[5], 1);
    EXPECT_EQ(gc.checkpoints[7], 2);
    EXPECT_EQ(gc.checkpoints[83], 2);
    // A checkpoint without a stored key reads as 0. Level 6 lies inside the window 5 to 9, but its
    // file has no pad that would mark it as seen.
    EXPECT_EQ(gc.checkpoints[6], 0);
}

TEST(Progress, CheckpointStatesOnlyGoUp) {
    GameHarness h("cpstates");
    // Level 3 gives the window 1 to 5, and every level has a pad. So 1 to 5 are seen at start-up,
    // while level 0 is not built and gets no entry.
    h.prefs().setInt("last cp", 3);
    h.prefs().setInt("cp4", 2);
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "pad_level"); });
    // Seen for the first time: locked. Already unlocked: stays so. Level 0 is outside this window.
    EXPECT_EQ(gc.checkpoints[1], 1);
    EXPECT_EQ(h.prefs().getInt("cp1"), 1);
    // Being the level the run starts in does not unlock a checkpoint by itself: level 3 is only
    // marked as seen.
    EXPECT_EQ(gc.checkpoints[3], 1);
    EXPECT_EQ(gc.checkpoints[4], 2);
    EXPECT_EQ(h.prefs().getInt("cp4"), 2);
    EXPECT_EQ(gc.checkpoints[0], 0);
    EXPECT_FALSE(h.prefs().hasKey("cp0"));
}

TEST(Progress, DataResetGivesTheDefaultsToTheNextStartUp) {
    const std::string name = "reset";
    {
        GameHarness h(name);
        auto& p = h.prefs();
        // The store is filled and wiped before the controller exists. Any 3 that turned up
        // afterwards would have survived deleteAll().
        for (const char* k : {"total gems", "total gems collected", "has seen tutorial", "last cp", "cp3"})
            p.setInt(k, 3);
        p.setInt("music enabled", 0);
        p.deleteAll();
        p.save();
        GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
        EXPECT_EQ(gc.totalGems, 0);
        EXPECT_EQ(GameController::totalGemsCollected, 0);
        EXPECT_EQ(gc.lastCheckPointLevel, 0);
        EXPECT_EQ(gc.checkpoints[3], 0);
        // The default passed here is 1 and the deleted value was 0, so getting 1 shows that the
        // key is really gone.
        EXPECT_EQ(p.getInt("music enabled", 1), 1);
        EXPECT_EQ(p.getInt("sfx enabled", 1), 1);
    }
}

TEST(Progress, KeysAreBuiltFromDecimalNumbers) {
    // Progress is found again by these exact strings, so any change in letters, order or padding
    // would cut players off from what they have already stored.
    EXPECT_EQ(progress::gemKey(5, 12, 3), "L5X12Y3");
    EXPECT_EQ(progress::gemKey(7, 4, 9), "L7X4Y9");
    EXPECT_EQ(progress::checkpointKey(0), "cp0");
    EXPECT_EQ(progress::checkpointKey(83), "cp83");
    EXPECT_EQ(progress::gemsCollectedKey(7), "gems collected7");
}

class Streaming : public testing::Test {
protected:
    // Starts at level `cp` with every level ten tiles wide.
    GameController& startAt(int cp) {
        // The old harness must be gone before the next one is built. Assigning over it would
        // construct the new one first, and both would use the controller's static state.
        // References from an earlier startAt() are dead after this.
        h.reset();
        h = std::make_unique<GameHarness>(testing::UnitTest::GetInstance()->current_test_info()->name());
        h->prefs().setInt("last cp", cp);
        return h->start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    }
    float rightEdge(int i) {
        Level* l = GameController::getLevel(i);
        // Offset and size are both in tiles. Level 10 in the window 8 to 12 has offset 20 and size
        // 10, so its edge is at 400 + 200 = 600. The level must be built.
        return 20.0f * l->offset + 20.0f * l->levelSize;
    }
    std::unique_ptr<GameHarness> h;
};

TEST_F(Streaming, RightEdgeBelongsToTheLevel) {
    GameController& gc = startAt(0);
    const float edge = rightEdge(0); // 200
    gc.streamLevels(edge);
    EXPECT_EQ(GameController::currentLevelIndex, 0);
    // At exactly 200 the dog still counts as being in level 0; a hundredth beyond it the index
    // moves.
    gc.streamLevels(edge + 0.01f);
    EXPECT_EQ(GameController::currentLevelIndex, 1);
    // One move per call: a dog far ahead moves on one level at a time.
    gc.streamLevels(10000);
    EXPECT_EQ(GameController::currentLevelIndex, 2);
}

TEST_F(Streaming, ForwardBuildsTwoAheadIncrementallyAndHidesThreeBehind) {
    GameController& gc = startAt(10); // window 8..12
    // Set by hand to show that entering another level clears it, which lets the next level's pad
    // be reported.
    gc.dogHousePassedInLevel = true;
    gc.streamLevels(rightEdge(10) + 1);
    EXPECT_EQ(GameController::currentLevelIndex, 11);
    EXPECT_FALSE(gc.dogHousePassedInLevel);
    ASSERT_NE(GameController::levels[13], nullptr);
    Level* l13 = GameController::getLevel(13);
    EXPECT_EQ(l13->offset, 50); // right after level 12
    EXPECT_EQ(levelX(13), 1000);
    // The new level already has its place and size but no tiles. Spreading them over the following
    // frames avoids one long frame; six are enough for these ten.
    EXPECT_TRUE(l13->building);
    EXPECT_TRUE(GameController::levels[13]->children().empty());
    EXPECT_FALSE(shown(8));
    EXPECT_TRUE(shown(9));
    h->frames(6);
    EXPECT_FALSE(l13->building);
    EXPECT_EQ(GameController::levels[13]->children().size(), 10u);
}

TEST_F(Streaming, AMissingLevelFileTakesNoRoomAndWhatComesAfterItFollowsOn) {
    // Does not use startAt(), because the level list has to be changed in the start callback,
    // before the window is built.
    h = std::make_unique<GameHarness>(testing::UnitTest::GetInstance()->current_test_info()->name());
    h->prefs().setInt("last cp", 10);
    GameController& gc = h->start([](GameController& g) {
        GameHarness::allLevels(g, "w10");
        g.levelParameters[12].name = "no_such_level_file";
    });
    Level* missing = GameController::getLevel(12);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->levelSize, 0);
    EXPECT_EQ(missing->offset, 40); // where it would start, after level 11
    gc.streamLevels(rightEdge(10) + 1); // into 11: level 13 is built after the empty 12
    ASSERT_NE(GameController::getLevel(13), nullptr);
    // The missing level has size 0, so level 12 starts and ends at tile 40 and level 13 starts
    // there too, leaving no gap in the strip.
    EXPECT_EQ(GameController::getLevel(13)->offset, 40);
}

TEST_F(Streaming, WalkingBackBuildsToTheLeftAndHidesTheFarRight) {
    GameController& gc = startAt(10); // window 8..12, level 8 at x = 0
    // Level 9 ends at x = 400, so 399 is inside it. Level 7 has to go before level 8 at tile 0,
    // hence the offset of minus its own size. Level 12 is now three ahead and is hidden.
    gc.streamLevels(rightEdge(9) - 1); // into level 9: level 7 goes left of level 8
    EXPECT_EQ(GameController::currentLevelIndex, 9);
    ASSERT_NE(GameController::levels[7], nullptr);
    EXPECT_EQ(GameController::getLevel(7)->offset, -10);
    EXPECT_FALSE(shown(12));
    gc.streamLevels(rightEdge(8) - 1); // into level 8
    EXPECT_EQ(GameController::currentLevelIndex, 8);
    gc.streamLevels(-1); // left of level 8: into level 7
    EXPECT_EQ(GameController::currentLevelIndex, 7);
    ASSERT_NE(GameController::levels[5], nullptr);
    // Level 5 ends where level 6 begins.
    Level* l5 = GameController::getLevel(5);
    Level* l6 = GameController::getLevel(6);
    // Building leftwards places a level by its right edge: level 6 begins at tile -20, level 5 is
    // ten tiles wide, so it starts at -30 and ends at -20.
    EXPECT_EQ(20 * l5->offset + 20 * l5->levelSize, 20 * l6->offset);
    EXPECT_EQ(levelX(5), 20.0f * l5->offset);
    EXPECT_EQ(l6->offset, -20);
    EXPECT_EQ(l5->offset, -30);
    EXPECT_TRUE(l5->building);
    EXPECT_FALSE(shown(10));
    EXPECT_FALSE(shown(11));
    EXPECT_TRUE(shown(9));
    EXPECT_TRUE(shown(5));
    h->frames(5);
    EXPECT_FALSE(l5->building);
    // Tiles added in later frames must use the level's negative offset too: 20 * -30 = -600.
    EXPECT_EQ(GameController::levels[5]->children().front()->worldPosition().x, -600);
}

TEST_F(Streaming, WalkingBackAndForthNeverRebuilds) {
    GameController& gc = startAt(10);
    gc.streamLevels(rightEdge(10) + 1); // 11, builds 13
    eng::Object* l13 = GameController::levels[13];
    gc.streamLevels(rightEdge(10) - 1); // back to 10: hides 13
    EXPECT_EQ(GameController::currentLevelIndex, 10);
    EXPECT_FALSE(shown(13));
    gc.streamLevels(rightEdge(10) + 1);
    // The same object as before, so the level was only hidden and shown again. A rebuild would
    // lose whatever had happened in it.
    EXPECT_EQ(GameController::levels[13], l13);
    EXPECT_TRUE(shown(13));
}

TEST_F(Streaming, EndsOfTheStripOnlyMoveTheIndex) {
    GameController& gc = startAt(83); // window 81..83
    gc.streamLevels(rightEdge(82) - 1); // back into 82: builds 80
    EXPECT_EQ(GameController::currentLevelIndex, 82);
    ASSERT_NE(GameController::levels[80], nullptr);
    // Two ahead of 83 would be slot 85, past the 84 slots there are, so nothing may be built or
    // read there.
    gc.streamLevels(rightEdge(82) + 1); // on into 83: nothing lies two ahead
    EXPECT_EQ(GameController::currentLevelIndex, 83);
    EXPECT_EQ(builtLevels(), (std::vector<int>{80, 81, 82, 83}));
    // Past the last level there is no level to move into.
    gc.streamLevels(rightEdge(83) + 1);
    EXPECT_EQ(GameController::currentLevelIndex, 83);
    // Nothing lies left of the first level.
    GameController& g0 = startAt(0);
    // The controller from the first part of the test no longer exists here, which is why g0 is
    // used from now on.
    g0.streamLevels(-50);
    EXPECT_EQ(GameController::currentLevelIndex, 0);
    g0.streamLevels(rightEdge(0) + 1);
    g0.streamLevels(rightEdge(0) - 1); // back into 0: no level -2 to build
    EXPECT_EQ(GameController::currentLevelIndex, 0);
    // Level 3 was built by the step into level 1. It is listed although going back to 0 puts it
    // three ahead, because a hidden level keeps its slot.
    EXPECT_EQ(builtLevels(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(Camera, FollowsWithEasingAndIsPinnedAtTheStart) {
    GameHarness h("camera");
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    eng::Object& cam = h.camera->object();
    gc.timer = 3; // the first steps place the camera at once
    gc.followCamera(100);
    EXPECT_EQ(cam.worldPosition().x, 215); // pinned: 215 + 20 * offset of level 0
    EXPECT_EQ(cam.worldPosition().y, -170);
    gc.timer = 6;
    gc.followCamera(415);
    // Each step covers 15 percent of the remaining way: from 215 towards 415 that is 30, giving
    // 245.
    EXPECT_FLOAT_EQ(cam.worldPosition().x, 215 + 200 * 0.15f);
    gc.cameraPanForDeath = true;
    gc.cameraPosForDeath = 1000;
    const float before = cam.worldPosition().x;
    gc.followCamera(415);
    // During the death pan the target is cameraPosForDeath and the dog's position is ignored: from
    // 245 towards 1000 the step is 113.25.
    EXPECT_FLOAT_EQ(cam.worldPosition().x, before + (1000 - before) * 0.15f);
    EXPECT_EQ(cam.worldPosition().y, -170);
    EXPECT_EQ(cam.worldPosition().z, -100);
    // Away from level 0 nothing pins it.
    gc.cameraPanForDeath = false;
    // The index is set directly, without streaming, because only the pin at level 0 is of
    // interest. With the timer at 0 the camera lands on the dog's position in one step.
    GameController::currentLevelIndex = 1;
    gc.timer = 0;
    gc.followCamera(100);
    EXPECT_EQ(cam.worldPosition().x, 100);
}

// A view wider than 430 units (a screen wider than about 2:1, or the zoom out of a long body on a
// 16:9 one) would show empty space left of level 0 behind a pin of 215: its left edge stays on the
// level's, also while the zoom grows faster than the camera eases and during the death pan.
TEST(Camera, TheViewNeverShowsTheSpaceLeftOfTheFirstLevel) {
    GameHarness h("camera-edge");
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    eng::Camera& cam = *h.camera;
    // The ratio is static and would leak into later tests, so it is put back at the end.
    const float savedRatio = GlobalSettings::screenRatio;
    struct Case {
        float ratio, size, x;
    };
    // The expected x is the larger of 215 and half the view width, size * ratio. At 16:9 a size of
    // 106 gives 188.4, so the pin holds; a size of 142 gives 252.4, so the view edge decides.
    for (const Case c : {Case{1.5f, 106, 215}, Case{16.0f / 9, 106, 215}, Case{16.0f / 9, 142, 142 * 16.0f / 9},
                         Case{21.0f / 9, 106, 106 * 21.0f / 9}, Case{4.0f / 3, 119.25f, 215}}) {
        GlobalSettings::screenRatio = c.ratio;
        cam.size = c.size;
        gc.timer = 3;
        gc.followCamera(100);
        EXPECT_FLOAT_EQ(cam.object().worldPosition().x, c.x) << c.ratio << " " << c.size;
    }
    // On 16:9 the body stretches and the zoom outruns the ease: the edge holds every frame.
    GlobalSettings::screenRatio = 16.0f / 9;
    cam.size = 106;
    gc.timer = 3;
    gc.followCamera(100);
    gc.timer = 6;
    // The view grows by 6 per frame and its half width passes 215 between sizes 120 and 126. From
    // there an ease of 15 percent would lag behind, so the limit has to be applied after easing.
    // The 0.01 allows for float rounding.
    for (float size = 106; size <= 142; size += 6) {
        cam.size = size;
        gc.followCamera(100);
        EXPECT_GE(cam.object().worldPosition().x - size * 16.0f / 9, -0.01f) << size;
    }
    gc.cameraPanForDeath = true;
    // A pan target of 30 pulls the camera to the left, which is the direction in which the edge
    // would come into view.
    gc.cameraPosForDeath = 30;
    gc.followCamera(100);
    EXPECT_GE(cam.object().worldPosition().x - cam.size * 16.0f / 9, -0.01f);
    GlobalSettings::screenRatio = savedRatio;
}

TEST(Camera, ShakeOfFiveLastsThirtyFourFramesOnBothAxes) {
    GameHarness h("shake");
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    // A negative second value means "same as the first", so both axes get 5. The next call shows
    // that a value of zero or more, here 0.5, is taken as it is.
    gc.screenShake(5, -1);
    EXPECT_EQ(gc.screenShakeXValue, 5);
    EXPECT_EQ(gc.screenShakeYValue, 5);
    gc.screenShake(2, 0.5f);
    EXPECT_EQ(gc.screenShakeYValue, 0.5f);
    // Starts over at 5 on both axes, since the call before left 2 and 0.5 behind.
    gc.screenShake(5, -1);
    eng::Object& cam = h.camera->object();
    int frames = 0;
    gc.timer = 1;
    float maxDx = 0;
    while (gc.screenShakeXValue > 0 || gc.screenShakeYValue > 0) {
        // Put back to the origin each time, because the shake moves the camera from where it
        // stands. What is read afterwards is this frame's displacement alone.
        cam.setWorldPosition({0, 0, -100});
        gc.shakeCamera();
        const eng::Vec3 p = cam.worldPosition();
        EXPECT_FLOAT_EQ(p.x, p.y); // one wave for both axes
        maxDx = std::max(maxDx, std::abs(p.x));
        ++frames;
        ++gc.timer;
        // Ends the loop if the values never run down to zero.
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 34);
    EXPECT_GT(maxDx, 4.0f);
    cam.setWorldPosition({0, 0, -100});
    // With both values used up, a further call must leave the camera exactly where it is.
    gc.shakeCamera();
    EXPECT_EQ(cam.worldPosition(), (eng::Vec3{0, 0, -100}));
}

struct ScreenCase {
    int w, h;
    float ratioCoef, size, visibleWidth;
};

class CameraSize : public testing::TestWithParam<ScreenCase> {};

// The coefficient is 1.5 divided by the screen ratio. Above 1 it enlarges the base size of 106:
// 1024x768 gives 1.125, a size of 119.25 and a width of 2 * 119.25 * 4 / 3 = 318. Below 1 the size
// stays at 106 and the wider screen simply shows more, 376.9 at 1280x720.
TEST_P(CameraSize, NeverShowsLessThanTheReferenceWidth) {
    const ScreenCase& c = GetParam();
    GameHarness h("size" + std::to_string(c.w), c.w, c.h);
    h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    EXPECT_NEAR(GlobalSettings::ratioCoef, c.ratioCoef, 1e-4);
    EXPECT_NEAR(GlobalSettings::cameraZoomNormalSize, c.size, 1e-3);
    EXPECT_NEAR(GlobalSettings::screenWidthInPixels, c.visibleWidth, 0.01);
    EXPECT_FLOAT_EQ(h.camera->size, GlobalSettings::cameraZoomNormalSize);
    EXPECT_FLOAT_EQ(GameController::currentWidth, GlobalSettings::screenWidthInPixels);
    EXPECT_FLOAT_EQ(GameController::currentHeight, 2 * GlobalSettings::cameraZoomNormalSize);
}

INSTANTIATE_TEST_SUITE_P(GlobalSettings, CameraSize,
                         testing::Values(ScreenCase{1024, 768, 1.125f, 119.25f, 318.0f},
                                         ScreenCase{1280, 720, 0.84375f, 106.0f, 376.889f},
                                         ScreenCase{1200, 800, 1.0f, 106.0f, 318.0f},
                                         ScreenCase{800, 800, 1.5f, 159.0f, 318.0f}));

TEST(GlobalSettings, ALaterCopyStaysIdle) {
    GameHarness h("settings");
    h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    GlobalSettings* first = GlobalSettings::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->object().isKept());
    // start() has already brought up the first settings object. A second one must neither take
    // over instance nor be kept across scenes.
    GlobalSettings& second = h.world().createObject("again")->addComponent<GlobalSettings>();
    EXPECT_EQ(GlobalSettings::instance, first);
    EXPECT_FALSE(second.object().isKept());
}

TEST(Background, WrapsItsOffsetIntoOneRepeat) {
    GameHarness h("background");
    h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    eng::Object* o = h.world().createObject("bg");
    Background& bg = o->addComponent<Background>();
    const float dif = GlobalSettings::screenRatio * (GlobalSettings::cameraZoomNormalSize * 1.34f * 2) - 320;
    EXPECT_FLOAT_EQ(bg.dif, dif);
    struct Case {
        float offsetBefore, camX, localX;
    };
    // Each update adds 0.12 to the offset, takes off half the camera's x and wraps the result at
    // 320. So 399.88 becomes 400 and then 80; with the camera at 200, 0 - 100 wraps to 220; with
    // it at -100, 10 + 50 is 60.
    for (Case c : {Case{0, 0, 0.12f}, Case{399.88f, 0, 80}, Case{-0.12f, 200, 220}, Case{9.88f, -100, 60}}) {
        bg.offset = c.offsetBefore;
        h.camera->object().setWorldPosition({c.camX, -170, -100});
        bg.update();
        EXPECT_NEAR(o->localPosition().x, c.localX - 0.5f * dif, 1e-3) << c.offsetBefore << " " << c.camX;
    }
}

TEST(Milestones, ReportsEveryReachedMilestoneHighestFirstOnce) {
    GameHarness h("milestones");
    h.prefs().setInt("last cp", 30);
    // Writes the state 1 for levels 0, 3 and so on up to 27. Together with levels 28, 29 and 30,
    // whose pads are seen at start-up, the dog house of level 30 is number 13. Levels 31 and 32
    // are built too but lie beyond it.
    for (int i = 0; i < 30; i += 3) h.prefs().setInt(progress::checkpointKey(i), 1); // 10 seen before level 30
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "pad_level"); });
    EXPECT_EQ(LevelSelect::getCheckpointDisplayNumber(30), 13); // 10 stored, 28 and 29 seen now
    const float padX = GameController::getCurrentLevel()->dogHousePad->worldPosition().x;
    // Emptied so that the searches below see only what the next calls write.
    h.log.clear();
    gc.reportDogHouseMilestones(padX); // not past it yet
    EXPECT_FALSE(gc.dogHousePassedInLevel);
    gc.reportDogHouseMilestones(padX + 1);
    EXPECT_TRUE(gc.dogHousePassedInLevel);
    const auto ten = h.log.find("REPORT ACHIEVEMENT: REACH_DOGHOUSE_10");
    const auto five = h.log.find("REPORT ACHIEVEMENT: REACH_DOGHOUSE_5");
    ASSERT_NE(ten, std::string::npos) << h.log;
    ASSERT_NE(five, std::string::npos);
    // Number 13 has passed both 5 and 10 but not 20. The log positions show that the higher one is
    // written first.
    EXPECT_LT(ten, five);
    EXPECT_EQ(h.log.find("REACH_DOGHOUSE_20"), std::string::npos);
    h.log.clear();
    // The pad is already marked as passed in this level, so calling this on every step does not
    // repeat the reports.
    gc.reportDogHouseMilestones(padX + 1);
    EXPECT_EQ(h.log.find("REPORT ACHIEVEMENT"), std::string::npos);
}

TEST(Milestones, BelowFiveNothingIsReportedButThePadCountsAsPassed) {
    GameHarness h("milestones-low");
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "pad_level"); });
    h.log.clear();
    gc.reportDogHouseMilestones(100000);
    // The flag is set even when there was nothing to report, so the check is over for this level.
    EXPECT_TRUE(gc.dogHousePassedInLevel);
    EXPECT_EQ(h.log.find("REPORT ACHIEVEMENT"), std::string::npos);
}

TEST(Music, TheGameTrackStartsWhenTheControllerIsFirstEnabled) {
    GameHarness h("music");
    SoundManager* sm = nullptr;
    GameController& gc = h.start([&](GameController& g) {
        GameHarness::allLevels(g, "w10");
        sm = &createSoundManager(*h.engine); // created with the scene, before the controller wakes
    });
    ASSERT_EQ(SoundManager::instance, sm);
    if (!sm->musicGameAudioClip) GTEST_SKIP() << "music/music_game is not in this build's data";
    EXPECT_TRUE(sm->musicIsPlaying);
    EXPECT_EQ(sm->musicPlayer->clip(), sm->musicGameAudioClip);
    EXPECT_FLOAT_EQ(sm->musicCurrentVolume, 0.95f);
    // Enabled again later (shown after hiding), it does not restart the track.
    sm->musicCurrentVolume = 0.5f;
    // The volume was set to 0.5 as a marker. A restart of the track would put it back to 0.95.
    gc.object().setActive(false);
    gc.object().setActive(true);
    EXPECT_FLOAT_EQ(sm->musicCurrentVolume, 0.5f);
}

TEST(Pause, AppGoingToTheBackgroundFreezesTheWorld) {
    GameHarness h("pause");
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    h.frames(3);
    EXPECT_EQ(gc.timer, 3);
    // A resume without a pause before it must not change the time scale.
    gc.onAppPause(false);
    EXPECT_EQ(h.engine->timeScale(), 1);
    h.world().broadcastAppPause(true);
    EXPECT_EQ(h.engine->timeScale(), 0);
    h.frames(3);
    EXPECT_EQ(gc.timer, 3); // no fixed steps while paused
    // Coming back to the foreground does not start the game again; the scale stays at 0 until
    // unpauseGame() is called. Only then do two more frames take the timer from 3 to 5.
    h.world().broadcastAppPause(false);
    EXPECT_EQ(h.engine->timeScale(), 0);
    gc.unpauseGame();
    h.frames(2);
    EXPECT_EQ(gc.timer, 5);
}

TEST(LevelFiles, BadContentIsLoggedAndTheGameGoesOn) {
    GameHarness h("badcontent");
    GameController& gc = h.start([](GameController& g) {
        GameHarness::allLevels(g, "w10");
        g.levelParameters[0].name = "malformed";
        g.levelParameters[1].name = "no_level";
        g.levelParameters[2].name = "bad_content";
    });
    // A file that does not parse, or has no level, is an empty level at the origin.
    for (int i : {0, 1}) {
        // Even a level that could not be read fills its slot with a real Level, so code that looks
        // up neighbours finds an object with size 0 instead of null.
        Level* l = GameController::getLevel(i);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->levelSize, 0);
        EXPECT_TRUE(l->tiles.empty());
        EXPECT_EQ(levelX(i), 0);
        EXPECT_EQ(l->index, i);
    }
    Level* bad = GameController::getLevel(2);
    EXPECT_EQ(bad->levelSize, 4);
    EXPECT_EQ(levelX(2), 0); // nothing before it took up room
    // ground1, wobble (nothing), ground0 (nothing), ground1, "" (nothing), ground1 with a bad count.
    EXPECT_EQ(GameController::levels[2]->children().size(), 3u);
    EXPECT_TRUE(bad->connections.empty());
    ASSERT_EQ(bad->paths.size(), 1u);
    // Each problem is logged with its file, and with the line or the tile's column and row where
    // known, so that a level author can find it.
    for (const char* line : {"levels/malformed.xml:2: not well-formed XML", "levels/no_level.xml:0: no <level> element",
                             "levels/bad_content.xml:4: token 5 is empty",
                             "levels/bad_content.xml:4: token 6 \"ground1:x\": repeat count",
                             "levels/bad_content.xml:5: <conn> has no \"my\" attribute",
                             "levels/bad_content.xml: unknown tile \"wobble\" (column 1, row 0)",
                             "levels/bad_content.xml: tile \"ground0\" (column 2, row 0) has no sprite number"}) {
        EXPECT_NE(h.log.find(line), std::string::npos) << line << "\n" << h.log;
    }
    gc.levelParameters[3].name = "no_such_file";
    // Level 3 is outside the start-up window, so its name can still be changed and the level built
    // by hand. A file that does not exist gives an empty level, not a null pointer.
    eng::Object* missing = gc.createLevelXml(3, 4, false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getComponent<Level>()->levelSize, 0);
    EXPECT_NE(h.log.find("levels/no_such_file.xml: level file not found"), std::string::npos);
    h.frames(3);
}

TEST(LevelFiles, TheSameFileAtTwoIndexesGivesTwoLevels) {
    GameHarness h("twice");
    h.start([](GameController& g) { GameHarness::allLevels(g, "ten_tiles"); });
    Level* a = GameController::getLevel(0);
    Level* b = GameController::getLevel(1);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    EXPECT_EQ(b->offset, 10);
    EXPECT_EQ(GameController::levels[0]->children().size(), 10u);
    EXPECT_EQ(GameController::levels[1]->children().size(), 10u);
    // The tiles must be separate objects as well: if the two levels shared them, hiding or
    // changing one would affect the other.
    EXPECT_NE(GameController::levels[0]->children()[0], GameController::levels[1]->children()[0]);
}

TEST(LevelFiles, GemTotalsComeFromTheList) {
    GameHarness h("gems");
    GameController& gc = h.start([](GameController& g) { GameHarness::allLevels(g, "w10"); });
    EXPECT_EQ(gc.getTotalGemsInLevel(0), 7);
    EXPECT_EQ(gc.getTotalGemsInLevel(59), 27);
    EXPECT_EQ(gc.getTotalGemsInLevel(83), 0);
    // Index 84 is one past the last entry and must give 0 instead of reading outside the list.
    // Level 83 is a real entry whose total happens to be 0.
    EXPECT_EQ(gc.getTotalGemsInLevel(84), 0);
    EXPECT_EQ(gc.levelParameters.size(), 84u);
    EXPECT_EQ(GameController::totalGemsInGame, 586);
}

} // namespace
} // namespace tw
