/*
 * Tests how level tiles become objects. Construction passes tiles to createLayerXml under a bare
 * Level, then looks at the new child's place, turn, mirroring and depth, at the lists of the
 * Level, and at what a Probe noted when it was set up. GameHarness supplies the engine, the prefs
 * that remember collected gems and the log with its complaints. The snapping and shifting helpers
 * are tested directly, without a game. DogPlacement starts whole games from level files and checks
 * where the dog ends up and which pad is lit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/objects/DogHousePad.h"
#include "game/level/LevelObject.h"
#include "templates/DogTemplates.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tw {
namespace {

using test::GameHarness;

// Records what construction hands an object, and how the object stood at that moment.
struct Probe : LevelObject {
    // Tells an object that was never set up from one that was set up with default values.
    bool setUp = false;
    TileSetup tile;
    // An owned copy, so the tests can compare it after construction has returned.
    std::string name;
    // The transform is noted inside assignTile, since afterwards it no longer shows whether the
    // set-up came before or after the turn, the shift and the mirroring.
    float rotationAtSetup = 0;
    eng::Vec3 scaleAtSetup{};
    eng::Vec3 positionAtSetup{};
    int displayNumber = -1;
    int activatedCalls = 0;
    void assignTile(const TileSetup& t) override {
        setUp = true;
        tile = t;
        name = std::string(t.name);
        rotationAtSetup = object().localRotation();
        scaleAtSetup = object().localScale();
        positionAtSetup = object().localPosition();
    }
    void setDisplayNumber(int i) override { displayNumber = i; }
    void setActivated(bool a) override {
        if (a) ++activatedCalls;
    }
};

// Each test gets a started game whose own levels are all empty, plus a separate Level to build
// into, so the lists of that Level hold just what the test itself built.
class Construction : public testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<GameHarness>(testing::UnitTest::GetInstance()->current_test_info()->name());
        gc = &h->start([](GameController& g) { GameHarness::allLevels(g, "empty_level"); });
        levelObj = h->world().createObject("test level");
        level = &levelObj->addComponent<Level>();
        level->index = 5;
        level->offset = 7;
        // Messages about bad tiles begin with this name, which the log tests look for.
        level->fileName = "levels/test.xml";
    }

    // Puts a recording component on every template of these names, ahead of the real ones.
    void probe(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            // The controller's list holds plain pointers, so probes_ owns the templates. Holding
            // them by unique_ptr keeps their addresses valid while the vector grows.
            probes_.push_back(std::make_unique<eng::Template>(
                eng::Template{n, [](eng::Object& root) { root.addComponent<Probe>(); }}));
            gc->templates.insert(gc->templates.begin(), probes_.back().get());
        }
    }

    // Builds one tile and returns its object, or null if the tile made none. A single tile fits in
    // a slice of 4, so createLayerXml must report the end at once, also for a tile it skips.
    eng::Object* build(const Tile& t, int buildIndex = 5) {
        int index = 0;
        // Without the count, a skipped tile would return the object of the tile built before it.
        std::size_t before = levelObj->children().size();
        EXPECT_TRUE(gc->createLayerXml(levelObj, {t}, 10, 17, buildIndex, index, 4));
        if (levelObj->children().size() == before) return nullptr;
        return levelObj->children().back();
    }

    std::unique_ptr<GameHarness> h;
    GameController* gc = nullptr;
    eng::Object* levelObj = nullptr;
    Level* level = nullptr;
    std::vector<std::unique_ptr<eng::Template>> probes_;
};

// One tile and the object it must become. The position is local to the level, with the depth as z;
// scaleX is -1 for a mirrored object.
struct PlaceCase {
    const char* label;
    Tile tile;
    // The object carries the name of its template, which can differ from the tile's: gem becomes
    // gem_small.
    const char* templateName;
    eng::Vec3 position;
    float rotation;
    float scaleX;
};

class CreationTable : public Construction, public testing::WithParamInterface<PlaceCase> {};

TEST_P(CreationTable, PlacesTurnsMirrorsAndDepths) {
    const PlaceCase& c = GetParam();
    eng::Object* o = build(c.tile);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, c.templateName);
    EXPECT_EQ(o->localPosition(), c.position);
    EXPECT_EQ(o->localRotation(), c.rotation);
    EXPECT_EQ(o->localScale().x, c.scaleX);
}

// A cell is 20 units and the object's origin is the cell's top left corner, so column 3, row -4
// starts at (60, -80). Turning or mirroring about that corner leaves the cell, and a shift brings
// it back: the flipped door end moves 20 right to (80, -80), and turned by 180 as well it moves 20
// down to (60, -100). The mine is placed at the centre instead, 10 right and 10 down.
// FlipArrowIgnoresTurn keeps rotation 0 yet is still shifted as if turned, while
// BigDogHouseNotTurned gets neither turn nor shift.
INSTANTIATE_TEST_SUITE_P(
    Construction, CreationTable,
    testing::Values(
        PlaceCase{"MineSitsAtCellCentre", {"mine", 3, -2, 0, false}, "mine_pref", {70, -50, 10}, 0, 1},
        PlaceCase{"Spikes180TurnAndShiftBack", {"spikes", 0, 0, 180, false}, "spikes", {20, -20, 10}, 180, 1},
        PlaceCase{"SpikesPlus90", {"spikes", 2, -1, 90, false}, "spikes", {40, -40, 10}, 90, 1},
        PlaceCase{"SpikesMinus90", {"spikes", 2, -1, -90, false}, "spikes", {60, -20, 10}, -90, 1},
        // Spikes and pipe bodies are never mirrored, nor shifted for a flip.
        PlaceCase{"FlippedSpikesNotMirrored", {"spikes", 1, -1, 0, true}, "spikes", {20, -20, 10}, 0, 1},
        PlaceCase{"FlippedPipe2NotMirrored", {"pipe2", 1, -1, 0, true}, "pipe2", {20, -20, 10}, 0, 1},
        PlaceCase{"FlippedDoorEnd", {"door_end", 3, -4, 0, true}, "door_end", {80, -80, 14}, 0, -1},
        PlaceCase{"FlippedDoorEnd180", {"door_end", 3, -4, 180, true}, "door_end", {60, -100, 14}, 180, -1},
        PlaceCase{"DoorBodyDepth", {"door_body", 0, -1, 0, false}, "door_body", {0, -20, 15}, 0, 1},
        PlaceCase{"FlippedDicerMinus90", {"dicer_tile_end", 1, 0, -90, true}, "dicer_tile_end", {40, -20, 10}, -90, -1},
        // An arrow flip tile is mirrored and shifted but never turned, even with a rotation mark.
        PlaceCase{"FlipArrowFlipped", {"flip_tile_arrow", 2, -3, 0, true}, "flip_tile", {60, -60, 10}, 0, -1},
        PlaceCase{"FlipArrowIgnoresTurn", {"flip_tile_arrow", 2, -3, 180, false}, "flip_tile", {60, -80, 10}, 0, 1},
        PlaceCase{"GemUsesSmallGemTemplate", {"gem", 4, -9, 0, false}, "gem_small", {80, -180, 15}, 0, 1},
        PlaceCase{"SpinnerDepth", {"spinner", 1, -1, 0, false}, "spinner_pref", {20, -20, 8}, 0, 1},
        PlaceCase{"DiceBladeDepth", {"dice_blade", 1, -1, 0, false}, "dice_blade", {20, -20, 15}, 0, 1},
        PlaceCase{"ButtonDepth", {"button", 1, -1, 0, false}, "button", {20, -20, 17}, 0, 1},
        PlaceCase{"SpeedTileDepth", {"speed_tile1", 1, -1, 0, false}, "speed_tile1", {20, -20, 30}, 0, 1},
        PlaceCase{"HandForkUsesHand", {"hand_fork", 1, -1, 180, false}, "hand", {40, -40, 10}, 180, 1},
        PlaceCase{"PadDepth", {"doghouse_pad", 1, -1, 0, false}, "doghouse_pad", {20, -20, 5}, 0, 1},
        PlaceCase{"BigDogHouseNotTurned", {"doghouse_big", 1, -1, 90, false}, "doghouse_big", {20, -20, 5}, 0, 1},
        PlaceCase{"GroundAutoTile", {"ground12", 1, -1, 90, false}, "tile2_pref", {20, -40, 10}, 90, 1},
        PlaceCase{"FlippedGroundNotMirrored", {"ground12", 1, -1, 0, true}, "tile2_pref", {20, -20, 10}, 0, 1},
        PlaceCase{"FlippedGirderMirrored", {"girder3", 1, -1, 0, true}, "backTile_pref", {40, -20, 25}, 0, -1},
        PlaceCase{"Back22IsNearer", {"back22", 1, -1, 0, false}, "backTile_pref", {20, -20, 39}, 0, 1},
        PlaceCase{"BackTile", {"back5", 1, -1, 0, false}, "backTile_pref", {20, -20, 40}, 0, 1},
        PlaceCase{"Back99", {"back99", 0, 0, 0, false}, "backTile_pref", {0, 0, 40}, 0, 1}),
    [](const testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.label); });

// The prefix alone is not enough: back and ground need a usable number after them. A bad name is
// skipped without stopping the build, since build also expects createLayerXml to succeed.
TEST_F(Construction, NamesWithNoRuleCreateNothing) {
    for (const char* name : {"back", "back123", "ground", "girder", "ground0", "groundx", "wobble", "", "ground1+"}) {
        EXPECT_EQ(build({name, 0, 0, 0, false}), nullptr) << name;
    }
    // The two messages differ: one name matches no rule, the other matches the ground rule but its
    // number picks no sprite, as numbers start at 1.
    EXPECT_NE(h->log.find("levels/test.xml: unknown tile \"wobble\" (column 0, row 0)"), std::string::npos) << h->log;
    EXPECT_NE(h->log.find("\"ground0\" (column 0, row 0) has no sprite number"), std::string::npos) << h->log;
}

// Tile numbers count from 1, so ground1 takes sprite 0. With two sprites, ground3 is past the end
// and takes the last one.
TEST_F(Construction, AutoTileNumberPicksSpriteAndClampsToTheLast) {
    eng::Sprite a{"a"}, b{"b"};
    gc->groundSprites = {&a, &b};
    auto spriteOf = [&](const char* name) {
        eng::Object* o = build({name, 0, 0, 0, false});
        return o ? o->getComponent<eng::SpriteRenderer>()->sprite : nullptr;
    };
    EXPECT_EQ(spriteOf("ground1"), &a);
    EXPECT_EQ(spriteOf("ground2"), &b);
    EXPECT_EQ(spriteOf("ground3"), &b);
}

// Builds one tile of each kind and checks that it was entered in its own list or single pointer
// and nowhere it does not belong.
TEST_F(Construction, ListsAndSingleObjects) {
    build({"metal_tile", 0, 0, 0, false});
    build({"mine", 1, 0, 0, false});
    build({"cloud", 2, 0, 0, false});
    build({"crusher_top", 3, 0, 0, false});
    build({"knife", 4, 0, 0, false});
    build({"spinner", 5, 0, 0, false});
    build({"dice_blade", 6, 0, 0, false});
    build({"door_body", 7, 0, 0, false});
    build({"door_lock", 8, 0, 0, false});
    build({"door_end", 9, 0, 0, false});
    build({"button", 0, -1, 0, false});
    build({"key", 1, -1, 0, false});
    build({"red_switch", 2, -1, 0, false});
    build({"blue_tile", 3, -1, 0, false});
    build({"pipe1", 4, -1, 0, false});
    build({"pipe3", 5, -1, 0, false});
    build({"doghouse", 6, -1, 0, false});
    build({"dog_basket", 7, -1, 0, false});
    EXPECT_EQ(level->metalTiles.size(), 1u);
    EXPECT_EQ(level->mines.size(), 1u);
    EXPECT_EQ(level->clouds.size(), 1u);
    EXPECT_EQ(level->crushers.size(), 1u);
    EXPECT_EQ(level->knives.size(), 1u);
    // The knife is entered twice, here and in knives. This has to be an ASSERT because the
    // elements are read next.
    ASSERT_EQ(level->pathEntities.size(), 3u); // knife, spinner, dice blade in creation order
    EXPECT_EQ(level->pathEntities[0]->name, "knife");
    EXPECT_EQ(level->pathEntities[2]->name, "dice_blade");
    EXPECT_EQ(level->doorBodies.size(), 1u);
    EXPECT_EQ(level->locks.size(), 1u);
    EXPECT_EQ(level->doors.size(), 1u);
    EXPECT_EQ(level->buttons.size(), 1u);
    EXPECT_EQ(level->keys.size(), 1u);
    ASSERT_EQ(level->colourSwitches.size(), 1u);
    // The red_switch tile was built from the shared switch template and is named after it.
    EXPECT_EQ(level->colourSwitches[0]->name, "switch");
    EXPECT_EQ(level->colourTiles.size(), 1u);
    EXPECT_EQ(level->pipes.size(), 1u); // only pipe mouths
    ASSERT_NE(level->dogHouse, nullptr);
    EXPECT_EQ(level->dogHouse->name, "doghouse");
    ASSERT_NE(level->dogBasket, nullptr);
    // The doghouse and basket tiles built above must not be taken for a pad.
    EXPECT_EQ(level->dogHousePad, nullptr);
}

TEST_F(Construction, SetUpCallsComeWhereTheirRowSaysAndCarryTheTile) {
    // These are template names, not tile names: switch serves red_switch and blue_switch, hand
    // serves hand_fork, and flip_tile serves flip_tile_arrow.
    probe({"knife", "door_end", "pipe1", "pipe2", "flame_body", "flame_box", "switch", "hand", "flip_tile", "cloud"});
    auto probeOf = [&](const Tile& t) {
        eng::Object* o = build(t);
        return o ? o->getComponent<Probe>() : nullptr;
    };
    // A knife is set up after its turn and shift, a door end before them.
    Probe* knife = probeOf({"knife", 2, -3, 180, false});
    ASSERT_TRUE(knife && knife->setUp);
    EXPECT_EQ(knife->rotationAtSetup, 180);
    // Column 2, row -3 starts at (40, -60); the 180 turn has already shifted it by (20, -20).
    EXPECT_EQ(knife->positionAtSetup, (eng::Vec3{60, -80, 10}));
    EXPECT_EQ(knife->tile.x, 2);
    // The row is handed over as a positive count downwards, while the tile holds it as -3.
    EXPECT_EQ(knife->tile.r, 3);
    EXPECT_EQ(knife->tile.rotation, 180);
    EXPECT_EQ(knife->tile.levelIndex, 5);

    Probe* door = probeOf({"door_end", 2, -3, 180, true});
    ASSERT_TRUE(door && door->setUp);
    EXPECT_EQ(door->rotationAtSetup, 0);
    EXPECT_EQ(door->scaleAtSetup.x, 1);
    // The bare corner with no shift, but the depth of 14 is already in place.
    EXPECT_EQ(door->positionAtSetup, (eng::Vec3{40, -60, 14}));

    // Flame bodies are set up at their corner, before the turn; a flame box gets no set-up.
    Probe* flame = probeOf({"flame_body", 1, -1, -90, false});
    ASSERT_TRUE(flame && flame->setUp);
    // After its turn by -90 it would have been shifted 20 right, to x 40.
    EXPECT_EQ(flame->positionAtSetup, (eng::Vec3{20, -20, 10}));
    EXPECT_FALSE(probeOf({"flame_box", 1, -1, 0, false})->setUp);

    // Only a pipe mouth is set up; a pipe body has no behaviour.
    EXPECT_EQ(probeOf({"pipe1", 0, 0, 90, false})->rotationAtSetup, 90);
    EXPECT_FALSE(probeOf({"pipe2", 0, 0, 0, false})->setUp);

    // Several tile names share a template; the set-up tells them apart by name.
    EXPECT_EQ(probeOf({"red_switch", 0, 0, 0, false})->name, "red_switch");
    EXPECT_EQ(probeOf({"blue_switch", 0, 0, 0, false})->name, "blue_switch");
    Probe* fork = probeOf({"hand_fork", 0, 0, -90, false});
    EXPECT_EQ(fork->name, "hand_fork");
    EXPECT_EQ(fork->rotationAtSetup, 0); // set up before its turn
    Probe* arrow = probeOf({"flip_tile_arrow", 0, 0, 0, true});
    EXPECT_EQ(arrow->name, "flip_tile_arrow");
    EXPECT_TRUE(arrow->tile.flipped);
    EXPECT_EQ(arrow->scaleAtSetup.x, 1); // before the mirror
    EXPECT_FALSE(probeOf({"cloud", 0, 0, 0, false})->setUp);
}

// The gem's key is made of level, column and row, with the row positive: the tile at (4, -9) is
// row 9. The level is the index passed to the build, not the Level's own, which stays 5 here.
TEST_F(Construction, CollectedGemIsNotBuiltAgain) {
    // Has to be stored before the build, because the gem is looked up while its tile is being
    // built.
    h->prefs().setInt(progress::gemKey(7, 4, 9), 1);
    EXPECT_EQ(build({"gem", 4, -9, 0, false}, 7), nullptr);
    // Both tile names stand for the same gem, so the one entry holds back either.
    EXPECT_EQ(build({"gem_small", 4, -9, 0, false}, 7), nullptr);
    // The same cell of another level is its own gem.
    EXPECT_NE(build({"gem", 4, -9, 0, false}, 6), nullptr);
    EXPECT_NE(build({"gem", 5, -9, 0, false}, 7), nullptr);
}

// The caller keeps index between calls and passes it back in. Ten tiles in slices of 4 take three
// calls: index goes to 4, then 8, and the third call builds the remaining two and returns true. As
// index stays at 8 then, the return value is what tells that the build is over.
TEST_F(Construction, SlicesBuildInListOrderAndReportTheEnd) {
    std::vector<Tile> tiles;
    for (int i = 0; i < 10; ++i) tiles.push_back({"grab_tile1", i, 0, 0, false});
    int index = 0;
    EXPECT_FALSE(gc->createLayerXml(levelObj, tiles, 10, 17, 5, index, 4));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(levelObj->children().size(), 4u);
    EXPECT_FALSE(gc->createLayerXml(levelObj, tiles, 10, 17, 5, index, 4));
    EXPECT_EQ(index, 8);
    EXPECT_TRUE(gc->createLayerXml(levelObj, tiles, 10, 17, 5, index, 4));
    EXPECT_EQ(index, 8); // left as it was once everything is built
    ASSERT_EQ(levelObj->children().size(), 10u);
    // The tenth tile is in column 9, and 9 times 20 is 180: the order of the list was kept across
    // the slices.
    EXPECT_EQ(levelObj->children()[9]->localPosition().x, 180);
    // Exactly filling the last slice also ends the build.
    int exact = 8;
    // Starting at 8 with a slice of 2 reaches the tenth tile exactly, and the end must be reported
    // in this call, not by a further empty one.
    EXPECT_TRUE(gc->createLayerXml(h->world().createObject("other"), tiles, 10, 17, 5, exact, 2));
}

// The tiles are skipped and the build goes on, so a level with many such tiles gives one line for
// the name and not one for each tile.
TEST_F(Construction, MissingTemplateIsLoggedOnceAndSkipped) {
    gc->templates.clear();
    EXPECT_EQ(build({"cloud", 0, 0, 0, false}), nullptr);
    EXPECT_EQ(build({"cloud", 1, 0, 0, false}), nullptr);
    const std::string line = "no object template \"cloud\"";
    auto first = h->log.find(line);
    ASSERT_NE(first, std::string::npos) << h->log;
    // Searching on from just behind the first match finds a second one if the line was logged
    // again.
    EXPECT_EQ(h->log.find(line, first + 1), std::string::npos);
    // The level's list must not get an entry for an object that was never made.
    EXPECT_TRUE(level->clouds.empty());
}

// Half tiles go to the even neighbour: 50 is 2.5 tiles and becomes 2, so 40, while 70 is 3.5 and
// becomes 4, so 80. Other values go to the nearest: 95 is 4.75 tiles and becomes 100.
TEST(GridSnap, RoundsToWholeTilesWithHalvesToEven) {
    struct Case {
        float in, out;
    };
    for (Case c : {Case{50, 40}, Case{70, 80}, Case{-50, -40}, Case{-70, -80}, Case{29.9f, 20}, Case{30.1f, 40},
                   Case{10, 0}, Case{-10, 0}, Case{0, 0}, Case{95, 100}}) {
        eng::Vec2 g = GameController::getGridSnapPosition(c.in, c.in);
        EXPECT_EQ(g.x, c.out) << c.in;
        EXPECT_EQ(g.y, c.out) << c.in;
    }
}

// The shift undoes what turning about the top left corner does to a cell of 20 units. A quarter
// turn anticlockwise puts the cell above its corner, hence 20 down; a half turn puts it above and
// to the left, hence 20 right and 20 down. Mirroring first swaps the side, so a flipped quarter
// turn already fits. Angles outside 0, 90, 180 and -90 shift nothing, even when flipped.
TEST(Translate, MovesTurnedAndMirroredObjectsBackOntoTheirCell) {
    struct Case {
        int rotation;
        bool flipped;
        eng::Vec3 shift;
    };
    eng::World w;
    for (Case c : {Case{0, false, {0, 0}}, Case{0, true, {20, 0}}, Case{90, false, {0, -20}}, Case{90, true, {0, 0}},
                   Case{180, false, {20, -20}}, Case{180, true, {0, -20}}, Case{-90, false, {20, 0}},
                   Case{-90, true, {20, -20}}, Case{360, false, {0, 0}}, Case{45, true, {0, 0}}}) {
        eng::Object* o = w.createObject("o");
        // The depth of 10 has to come through unchanged, as the shifts have no z.
        o->setLocalPosition({100, -100, 10});
        GameController::translate(o, c.rotation, c.flipped);
        EXPECT_EQ(o->localPosition(), (eng::Vec3{100, -100, 10} + c.shift)) << c.rotation << " " << c.flipped;
    }
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// A level file used for all levels, the level to start in, and the world position where the dog
// must then stand.
struct DogCase {
    const char* label;
    const char* file;
    int lastCp;
    eng::Vec3 dogAt;
};

class DogPlacement : public testing::TestWithParam<DogCase> {};

// Runs a real start instead of the bare Level of Construction, because the dog's place depends on
// which level the game starts in.
TEST_P(DogPlacement, TheStartLevelPutsTheDogInPlace) {
    const DogCase& c = GetParam();
    test::GameHarness h(c.label);
    // The templates and the stored start level must be there before start, which builds the levels
    // and the dog.
    registerDogTemplates(*h.engine);
    h.prefs().setInt("last cp", c.lastCp);
    GameController& gc = h.start([&](GameController& g) {
        // With the same file in each level, there are several pads or dog tiles that could claim
        // the dog, and just the start level's may.
        test::GameHarness::allLevels(g, c.file);
        authorDogFields(g, *h.engine);
    });
    ASSERT_NE(gc.dog, nullptr);
    EXPECT_EQ(gc.dog->object().parent(), nullptr); // the dog belongs to no level
    EXPECT_EQ(gc.dog->object().worldPosition(), c.dogAt);
    // Counts dogs at the root of the world: the tiles of the other levels must not have made
    // further ones.
    int dogs = 0;
    for (eng::Object* root : h.world().roots()) dogs += root->getComponent<DogController>() != nullptr;
    EXPECT_EQ(dogs, 1);
    // Only the pad of the level the game starts in is lit.
    for (int i = 0; i < GameController::LEVEL_SLOTS; ++i) {
        Level* l = GameController::getLevel(i);
        // A slot may be empty and a level may have no pad, as with the files that use a dog tile
        // alone.
        if (!l || !l->dogHousePad) continue;
        auto* pad = l->dogHousePad->getComponent<DogHousePad>();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->activated, i == c.lastCp) << i;
    }
}

// Levels lie 200 units apart, so the pad at x 95 in level 0 is at 295 in level 1, and the dog tile
// at x 50 is at 450 in level 2. In the basket the dog sits 9 higher than on the pad, at -224
// instead of -233.
INSTANTIATE_TEST_SUITE_P(
    Construction, DogPlacement,
    testing::Values(DogCase{"OnThePad", "pad_level", 0, {95, -233, 10}},
                    DogCase{"InTheBasket", "basket_pad_level", 0, {95, -224, 10}},
                    DogCase{"OnItsOwnTile", "dog_level", 0, {50, -253, 10}},
                    DogCase{"ThePadTakesAnEarlierDog", "dog_then_pad", 0, {95, -233, 10}},
                    // Start at level 1: the pads of levels 0, 2 and 3 leave the dog alone.
                    DogCase{"OnlyTheCurrentLevelsPad", "pad_level", 1, {295, -233, 10}},
                    // Level 2's dog tile is not in the start level: only level 1 has none of it.
                    DogCase{"OnlyTheCurrentLevelsDogTile", "dog_level", 2, {450, -253, 10}}),
    [](const testing::TestParamInfo<DogCase>& i) { return std::string(i.param.label); });

} // namespace
} // namespace tw
