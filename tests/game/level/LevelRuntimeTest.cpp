/*
 * Runs levels inside a GameHarness and checks what happens over time: tiles are built a few per
 * frame, then the level links its objects once, and mines and metal tiles are animated from the
 * controller's timer. The fixture empties the global Level::links() hooks, and each test installs
 * the ones it wants to observe. Calls made by hooks and by the Linkable objects land in one shared
 * list, through note and gCalls, so a test can compare their order across both. Tests step with
 * frames, or call buildAtOnce to do the build and the linking in one go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/LevelObject.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tw {
namespace {

using test::GameHarness;

// Points at the running fixture's list, so that hooks without captures and objects created from
// templates can reach it. It is null outside a test, and note then drops its text.
std::vector<std::string>* gCalls = nullptr;

void note(const std::string& s) {
    if (gCalls) gCalls->push_back(s);
}

// A level object that notes what linking asks of it.
struct Linkable : LevelObject {
    // Set from the tile's name in assignTile, so followsPath answers false until the tile has been
    // assigned.
    bool follower = false;
    int tx = 0, ty = 0;
    void assignTile(const TileSetup& t) override {
        follower = t.name == "spinner" || t.name == "knife" || t.name == "dice_blade";
        tx = t.x;
        ty = t.r;
    }
    bool followsPath() const override { return follower; }
    int pathTileX() const override { return tx; }
    int pathTileY() const override { return ty; }
    void addPathPoint(eng::Vec2 p) override {
        // Points are cut to whole numbers, which keeps the expected strings short; a fraction
        // would be lost here.
        note(object().name + " point " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    void startLate() override { note(object().name + " startLate " + std::to_string(tx)); }
};

class Runtime : public testing::Test {
protected:
    // Each test sets the hooks it watches; whatever the object classes installed comes back after.
    void SetUp() override {
        // The list is connected before the harness exists, so notes made during its construction
        // are not lost.
        gCalls = &calls;
        h = std::make_unique<GameHarness>(testing::UnitTest::GetInstance()->current_test_info()->name());
        // The copy must be taken before the next line empties the links, or TearDown would restore
        // nothing and later tests would run without the installed hooks.
        saved_ = Level::links();
        Level::links() = {};
    }
    void TearDown() override {
        Level::links() = saved_;
        gCalls = nullptr;
    }

    // Starts the game with the same level file for all levels, and with a Linkable template for
    // each listed name. This is done in the start callback, so the controller has them before it
    // builds its first levels.
    GameController& startWith(const std::string& file, std::initializer_list<const char*> linkable = {}) {
        return h->start([&](GameController& g) {
            GameHarness::allLevels(g, file);
            for (const char* n : linkable) {
                owned.push_back(std::make_unique<eng::Template>(
                    eng::Template{n, [](eng::Object& root) { root.addComponent<Linkable>(); }}));
                // Inserted at the front, ahead of the templates already there. The controller
                // holds plain pointers, so owned has to keep the templates alive while the game
                // runs.
                g.templates.insert(g.templates.begin(), owned.back().get());
                if (std::string(n) == "spinner") g.spinner_pref = owned.back().get(); // its own field
            }
        });
    }

    std::vector<std::string> calls;
    std::unique_ptr<GameHarness> h;
    std::vector<std::unique_ptr<eng::Template>> owned;

private:
    Level::Links saved_;
};

TEST_F(Runtime, TenTilesBuildInThreeStepsAndLinkInTheFourth) {
    GameController& gc = startWith("empty_level");
    // Index 10 is outside the start-up window (0..2): built while playing.
    gc.levelParameters[10].name = "ten_tiles";
    eng::Object* obj = gc.createLevelXml(10, 100, false);
    Level* level = obj->getComponent<Level>();
    ASSERT_EQ(level->tiles.size(), 10u);
    int linked = 0;
    Level::links().findSpikes = [&](int i) {
        EXPECT_EQ(i, 10);
        ++linked;
    };
    // Ten tiles at four per step give 4, 8 and 10 children. The step that places the last two also
    // moves to phase 2, and the step after it does the linking, so building turns false only then.
    const std::size_t expectedChildren[] = {4, 8, 10, 10};
    const int expectedPhase[] = {1, 1, 2, 2};
    for (int step = 0; step < 4; ++step) {
        h->frames(1);
        EXPECT_EQ(obj->children().size(), expectedChildren[step]) << step;
        EXPECT_EQ(level->building, step < 3) << step;
        if (step < 3) {
            EXPECT_EQ(level->buildingPhase, expectedPhase[step]) << step;
        }
        EXPECT_EQ(linked, step == 3 ? 1 : 0) << step;
    }
    h->frames(3);
    EXPECT_EQ(linked, 1); // linking runs once
    EXPECT_EQ(obj->localPosition().x, 2000);
    EXPECT_EQ(level->offset, 100);
}

TEST_F(Runtime, EmptyLevelLinksOnItsSecondStep) {
    GameController& gc = startWith("empty_level");
    Level* level = gc.createLevelXml(20, 0, false)->getComponent<Level>();
    int linked = 0;
    Level::links().linkOtherTileDoors = [&](int i) {
        EXPECT_EQ(i, 20);
        ++linked;
    };
    h->frames(1);
    // With no tiles the first step still runs and just moves on to phase 2. Linking is never done
    // in the same frame as the building pass.
    EXPECT_EQ(level->buildingPhase, 2);
    EXPECT_EQ(linked, 0);
    h->frames(1);
    EXPECT_EQ(linked, 1);
    EXPECT_FALSE(level->building);
}

TEST_F(Runtime, HiddenLevelKeepsItsPlaceInTheBuildAndResumes) {
    GameController& gc = startWith("ten_tiles");
    eng::Object* obj = gc.createLevelXml(30, 0, false);
    Level* level = obj->getComponent<Level>();
    h->frames(1);
    EXPECT_EQ(level->objStartIndex, 4);
    obj->setActive(false);
    h->frames(5);
    // An inactive level gets no steps, so the index holds at 4 through five frames and goes on
    // from there, without rebuilding or skipping tiles.
    EXPECT_EQ(level->objStartIndex, 4);
    EXPECT_EQ(obj->children().size(), 4u);
    obj->setActive(true);
    h->frames(1);
    EXPECT_EQ(level->objStartIndex, 8);
    EXPECT_EQ(obj->children().size(), 8u);
}

TEST_F(Runtime, BuildingAtOnceBuildsEveryTileOfABigLevel) {
    GameController& gc = startWith("empty_level");
    Level* level = gc.createLevelXml(50, 0, false)->getComponent<Level>();
    // Lays the tiles out 100 to a row, so the last one, 4099, is at column 99, row -40. At four
    // per step this level would take over a thousand frames; one call has to finish it.
    for (int i = 0; i < 4100; ++i) level->tiles.push_back({"back5", i % 100, -(i / 100), 0, false});
    level->buildAtOnce();
    EXPECT_EQ(GameController::levels[50]->children().size(), 4100u);
    EXPECT_FALSE(level->building);
}

TEST_F(Runtime, MinesBlinkAndMetalGlintsFromTheSharedClock) {
    GameController& gc = startWith("empty_level");
    // Sized once and not resized afterwards, since the controller keeps pointers to its elements.
    // Mines get the first 15 frames and metal tiles all 16.
    std::vector<eng::Sprite> frames(16);
    gc.mineSprites.clear();
    gc.metalTileSprites.clear();
    for (int i = 0; i < 16; ++i) {
        if (i < 15) gc.mineSprites.push_back(&frames[i]);
        gc.metalTileSprites.push_back(&frames[i]);
    }
    Level* level = GameController::getLevel(0);
    int index = 0;
    gc.createLayerXml(GameController::levels[0], {{"mine", 0, 0, 0, false}, {"metal_tile", 1, 0, 0, false}}, 6, 17, 0,
                      index, 4);
    // Subtracting the first frame's address gives the index of the sprite on show, which works
    // because all the sprites lie in one vector.
    auto mineFrame = [&] { return level->mines[0]->getComponent<eng::SpriteRenderer>()->sprite - &frames[0]; };
    auto metalFrame = [&] { return level->metalTiles[0]->getComponent<eng::SpriteRenderer>()->sprite - &frames[0]; };
    struct Case {
        int timer;
        long mine, metal;
    };
    // The level's step runs before the controller's in creation order, so it sees the timer as set.
    for (Case c : {Case{90 * 3 + 14, 14, 4}, Case{90 * 3 + 15, 0, 5}, Case{0, 0, 0}, Case{140 * 2 + 15, 0, 15},
                   Case{140 * 2 + 16, 0, 0}, Case{5, 5, 5}, Case{90 * 7 + 89, 0, 0}}) {
        gc.timer = c.timer;
        level->fixedUpdate();
        EXPECT_EQ(mineFrame(), c.mine) << c.timer;
        EXPECT_EQ(metalFrame(), c.metal) << c.timer;
    }
}

TEST_F(Runtime, LinkingRunsItsStepsInOrder) {
    GameController& gc = startWith("empty_level", {"knife", "spinner", "red_tile", "blue_tile", "pipe1"});
    Level::links().linkPipeEnds = [](int sx, int sy, int mx, int my, int i) {
        note("pipes " + std::to_string(sx) + std::to_string(sy) + std::to_string(mx) + std::to_string(my) + " level " +
             std::to_string(i));
    };
    Level::links().matchTopsWithBottoms = [](int i) { note("crushers " + std::to_string(i)); };
    Level::links().linkOtherTileDoors = [](int i) { note("doors " + std::to_string(i)); };
    Level::links().findSpikes = [](int i) { note("clouds " + std::to_string(i)); };

    Level* l40 = gc.createLevelXml(40, 0, false)->getComponent<Level>();
    // Knives and coloured tiles are mixed on purpose: the knife at column 2 stands before the red
    // tile at column 4, yet must be started after it.
    l40->tiles = {{"blue_tile", 1, 0, 0, false}, {"knife", 2, -1, 0, false}, {"spinner", 3, -2, 0, false},
                  {"red_tile", 4, 0, 0, false},  {"knife", 5, -1, 0, false}};
    l40->connections = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // Two paths from one start both apply; a path from an empty cell does nothing.
    l40->paths = {{3, 2, "[3,2]>[3,5]"}, {9, 9, "[0,0]>[1,1]"}, {3, 2, "[7,7]"}};
    l40->buildAtOnce();

    // The order is pipe connections, then path points, then startLate for coloured tiles and after
    // them for knives, then the three hooks for the whole level. Within a group, the order of the
    // level's lists is kept. The spinner gets points but no startLate.
    const std::vector<std::string> expected = {
        "pipes 1234 level 40", "pipes 5678 level 40", "spinner point 3,2", "spinner point 3,5", "spinner point 7,7",
        "blue_tile startLate 1", "red_tile startLate 4", "knife startLate 2", "knife startLate 5", "crushers 40",
        "doors 40", "clouds 40"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    // A second call must do nothing, otherwise path points would be added twice.
    l40->connectStuff();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Runtime, ALinkHookOverridesTheBuiltInPathSearch) {
    GameController& gc = startWith("empty_level", {"spinner"});
    Level* level = gc.createLevelXml(41, 0, false)->getComponent<Level>();
    level->tiles = {{"spinner", 3, -2, 0, false}, {"spinner", 6, -2, 0, false}};
    level->paths = {{3, 2, "[1,1]"}};
    // The start 3,2 belongs to the first spinner, but the hook returns the second. When a hook is
    // set its answer is used, and the single noted point shows that the path is not applied again
    // by the built-in search.
    Level::links().findEntityForPath = [](int x, int y, int i) -> LevelObject* {
        Level* l = GameController::getLevel(i);
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, 2);
        return l->pathEntities[1]->getComponent<LevelObject>();
    };
    level->buildAtOnce();
    EXPECT_EQ(calls, (std::vector<std::string>{"spinner point 1,1"}));
    EXPECT_EQ(level->pathEntities[1]->getComponent<Linkable>()->tx, 6);
}

TEST_F(Runtime, BadPathTextIsLoggedAndKeepsItsGoodPoints) {
    GameController& gc = startWith("empty_level", {"spinner"});
    Level* level = gc.createLevelXml(42, 0, false)->getComponent<Level>();
    level->tiles = {{"spinner", 0, 0, 0, false}};
    level->paths = {{0, 0, "[1,2]>[oops,3]>[4,4]"}};
    level->buildAtOnce();
    // Reading stops at the faulty point, so 4,4 is lost although it is well formed, while 1,2
    // before it is still handed over.
    EXPECT_EQ(calls, (std::vector<std::string>{"spinner point 1,2"}));
    // The log entry names the level file, so that the bad text can be traced to its source.
    EXPECT_NE(h->log.find("levels/empty_level.xml: bad path text"), std::string::npos) << h->log;
}

} // namespace
} // namespace tw
