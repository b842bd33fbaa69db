// The game controller's level-building operations: reading a file into a Level, and turning its
// tiles into objects by the creation table.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/level/LevelReader.h"
#include "game/level/TileNames.h"

namespace tw {

namespace {

// Content errors are logged once per file and fault, so a bad file cannot flood the log.
constexpr std::size_t kMaxFaultLinesPerFile = 20;

} // namespace

std::vector<GameController::Tile> GameController::makeList(std::string_view layerXml, int w) {
    return LevelReader::makeList(layerXml, w);
}

// Takes and returns world units, with a tile 20 units wide.
eng::Vec2 GameController::getGridSnapPosition(float xp, float yp) {
    // Nearest whole tile, exact halves to the even neighbour.
    auto nearestEven = [](float v) {
        // std::round sends halves away from zero, so exact halves are redone on half the value.
        // For 50 units v is 2.5, and 2 * round(1.25) gives 2, so the result is 40; for 70 units v
        // is 3.5, and 2 * round(1.75) gives 4, so the result is 80.
        float r = std::round(v);
        if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v / 2.0f);
        return r;
    };
    return {20.0f * nearestEven(xp / 20.0f), 20.0f * nearestEven(yp / 20.0f)};
}

// Moves a turned or mirrored object back over its own tile. Tile art hangs right and down from its
// origin, so turning or mirroring about that origin swings it into a neighbouring cell. Turned by
// 90 degrees counter-clockwise, it covers 0 to 20 upwards instead of downwards, and the move of
// (0, -20) brings it back. Mirroring alone throws it to the left, hence (20, 0). Rotations other
// than these four get no move.
void GameController::translate(eng::Object* obj, int rotation, bool flipped) {
    if (!obj) return;
    eng::Vec3 d{};
    switch (rotation) {
    case 0: d = flipped ? eng::Vec3{20, 0} : eng::Vec3{0, 0}; break;
    case 90: d = flipped ? eng::Vec3{0, 0} : eng::Vec3{0, -20}; break;
    case 180: d = flipped ? eng::Vec3{0, -20} : eng::Vec3{20, -20}; break;
    case -90: d = flipped ? eng::Vec3{20, -20} : eng::Vec3{20, 0}; break;
    default: break;
    }
    obj->translate(d);
}

// The first template with the name wins, and "-" stands for no template. A null result is passed
// on to createFrom, which reports it.
const eng::Template* GameController::getTemplate(const std::string& name) const {
    if (name == "-") return nullptr;
    for (const eng::Template* t : templates)
        if (t && t->name == name) return t;
    return nullptr;
}

// Builds a tile whose picture is picked by the number in its name. Returns null for an unknown
// type, a name shorter than the type's minimum length, a number below 1 or an unset template;
// buildTile works out afterwards which case to report. The parent comes from buildParent_, so this
// depends on createLayerXml having set it.
eng::Object* GameController::createAutoTile(int type, const std::string& name, bool flipped) {
    const eng::Template* t = nullptr;
    const std::vector<const eng::Sprite*>* sprites = nullptr;
    std::size_t drop = 0;
    switch (type) {
    case 1: t = tile2_pref, sprites = &groundSprites, drop = 6; break;
    case 2: t = backTile_pref, sprites = &backgroundSprites, drop = 4; break;
    case 3: t = backTile_pref, sprites = &girderSprites, drop = 6; break;
    default: return nullptr;
    }
    if (name.size() < drop) return nullptr;
    const int n = autoTileNumber(name, static_cast<AutoTile>(type));
    if (n < 1 || !t) return nullptr;
    eng::Object* obj = engine().world().instantiate(*t, buildParent_);
    if (!sprites->empty()) {
        // Numbers count from 1 and are clamped to the last sprite: with 12 sprites, number 3 takes
        // index 2 and number 15 takes index 11. With an empty sprite list the template's own
        // picture stays.
        const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(n - 1), sprites->size() - 1);
        if (auto* sr = obj->getComponentInChildren<eng::SpriteRenderer>()) sr->sprite = (*sprites)[i];
    }
    return obj;
}

// Creates the level object at levelPos, counted in tiles, and reads its file into it. A missing
// file still yields an object; null comes back only for an index outside the list. Unless
// allAtOnce is set, no tiles are built here: they wait in the Level, and its fixedUpdate builds
// them a few at a time.
eng::Object* GameController::createLevelXml(int buildIndex, float levelPos, bool allAtOnce) {
    if (buildIndex < 0 || buildIndex >= LEVEL_COUNT) {
        eng::Log::error("createLevelXml: no level " + std::to_string(buildIndex) + " in the level list");
        return nullptr;
    }
    const std::string& name = levelParameters[buildIndex].name;
    const std::string resource = "levels/" + name;
    eng::Object* obj = engine().world().createObject(name);
    Level& level = obj->addComponent<Level>();
    level.fileName = resource + ".xml";
    // Known even for an empty level, so its linking never runs on another level's index.
    level.index = buildIndex;
    // Registered before any building, because the linking hooks find the level by its index.
    levels[buildIndex] = obj;

    std::optional<std::string> text = engine().resources().text(resource);
    if (!text) {
        eng::Log::warn(level.fileName + ": level file not found; level " + std::to_string(buildIndex) + " is empty");
        // It takes no room but keeps its place, so the levels streamed in after it follow on
        // instead of landing on the start of the strip.
        obj->setLocalPosition({20.0f * levelPos, 0, 0});
        level.offset = static_cast<int>(levelPos);
        return obj;
    }
    std::vector<LevelFault> faults;
    LevelFileContents contents = LevelReader::read(*text, &faults);
    for (std::size_t i = 0; i < faults.size() && i < kMaxFaultLinesPerFile; ++i)
        eng::Log::warn(level.fileName + ":" + std::to_string(faults[i].line) + ": " + faults[i].what);
    if (faults.size() > kMaxFaultLinesPerFile)
        eng::Log::warn(level.fileName + ": " + std::to_string(faults.size() - kMaxFaultLinesPerFile) + " more faults");
    if (!contents.hasLevel) return obj;

    level.levelSize = contents.w;
    obj->setLocalPosition({20.0f * levelPos, 0, 0});
    // The same position in whole tiles, kept because the dog is placed in world coordinates and
    // must add the level's start itself.
    level.offset = static_cast<int>(levelPos);
    // Moves the end of the strip on by this level's width, so a level placed there next begins
    // where this one stops.
    currentLevelPos += contents.w;
    level.tiles = std::move(contents.tiles);
    level.connections = std::move(contents.connections);
    level.paths = std::move(contents.paths);
    if (allAtOnce) level.buildAtOnce();
    return obj;
}

// Builds up to n tiles starting at currentIndex and returns true once the slice reaches the end of
// the list. On true, currentIndex is not advanced, so the caller must stop there or the last slice
// is built twice. With 8 tiles and n = 4, the second call already returns true (4 + 4 >= 8), with
// no empty call after it. n must be positive, or a caller that loops until true would not finish.
bool GameController::createLayerXml(eng::Object* levelObject, const std::vector<Tile>& tiles, int w, int h,
                                    int buildIndex, int& currentIndex, int n) {
    Level* level = levelObject ? levelObject->getComponent<Level>() : nullptr;
    const long long count = static_cast<long long>(tiles.size());
    // Added as long long so that a large currentIndex plus n cannot overflow int.
    const long long end = std::min<long long>(static_cast<long long>(currentIndex) + n, count);
    if (level) {
        // createAutoTile takes no parent argument and reads this member instead, so it is valid
        // only while the slice is being built.
        buildParent_ = levelObject;
        for (long long i = std::max(currentIndex, 0); i < end; ++i) buildTile(levelObject, *level, tiles[i], buildIndex);
        buildParent_ = nullptr;
    }
    if (static_cast<long long>(currentIndex) + n >= count) return true;
    currentIndex += n;
    return false;
}

eng::Object* GameController::createFrom(const eng::Template* t, eng::Object* parent, const Level& level,
                                        const Tile& tile, const char* templateName) {
    // The key holds the template name alone, without the file, so a missing template is reported
    // once however many levels and tiles ask for it.
    if (!t) {
        if (reported_.insert(std::string("template ") + templateName).second)
            eng::Log::warn(level.fileName + ": no object template \"" + templateName + "\" for tile \"" + tile.type +
                           "\" (column " + std::to_string(tile.xT) + ", row " + std::to_string(-tile.yT) +
                           "); such tiles are left out");
        return nullptr;
    }
    return engine().world().instantiate(*t, parent);
}

// Turns one tile into at most one object, with one branch per tile name and auto tiles as the last
// resort. File rows count downwards while y grows upwards, and yT holds the negated row: yT = -2
// at column 3 gives r = 2 and the corner (60, -40). Positions are local to the level object,
// except the dog's.
void GameController::buildTile(eng::Object* levelObject, Level& level, const Tile& tile, int buildIndex) {
    const std::string& name = tile.type;
    const int x = tile.xT;
    const int r = -tile.yT;
    const int rotation = tile.rotation;
    const bool flipped = tile.flipped;
    const eng::Vec3 corner{20.0f * x, -20.0f * r, 0};

    eng::Object* obj = nullptr;
    // The helpers below share obj, and turn, mirror, shift and setup use it without a check. Call
    // them only after make or byName has returned true.
    auto make = [&](const eng::Template* t, const char* templateName, float z) {
        obj = createFrom(t, levelObject, level, tile, templateName);
        if (obj) obj->setLocalPosition({corner.x, corner.y, z});
        return obj != nullptr;
    };
    auto byName = [&](const std::string& templateName, float z) {
        return make(getTemplate(templateName), templateName.c_str(), z);
    };
    auto turn = [&] { obj->setLocalRotation(static_cast<float>(rotation)); };
    // Flips about the object's origin, which moves the art out of its cell, so it goes together
    // with shift(flipped). Pieces that are turned but not mirrored use shift(false), even when the
    // tile is marked flipped.
    auto mirror = [&] {
        if (!flipped) return;
        eng::Vec3 s = obj->localScale();
        obj->setLocalScale({-s.x, s.y, s.z});
    };
    auto shift = [&](bool f) { translate(obj, rotation, f); };
    auto setup = [&] {
        if (auto* lo = obj->getComponent<LevelObject>()) lo->assignTile({name, x, r, rotation, flipped, buildIndex});
    };
    auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
    };

    if (name == "grab_tile1") {
        make(tile1_pref, "tile1_pref", 10);
    } else if (name == "grab_tile2") {
        make(tile2_pref, "tile2_pref", 10);
    } else if (name == "metal_tile") {
        if (make(tile_metal_pref, "tile_metal_pref", 10)) level.metalTiles.push_back(obj);
    } else if (is({"dicer_tile_mid1", "dicer_tile_mid2", "dicer_tile_end", "dicer_tile_corner"})) {
        if (byName(name, 10)) turn(), mirror(), shift(flipped);
    } else if (name == "mine") {
        if (make(mine_pref, "mine_pref", 10)) {
            // Placed by its centre rather than its corner, hence half a tile right and down.
            obj->setLocalPosition({corner.x + 10, corner.y - 10, 10});
            level.mines.push_back(obj);
        }
    } else if (name == "dog") {
        // A dog tile counts only while the dog is being placed, in the current level, and when no
        // pad has been built there yet. If the pad comes later in the file, placeDogOnPad moves
        // the dog that was made here.
        if (!placingDog_ || buildIndex != currentLevelIndex || level.dogHousePad) return;
        if (dog) {
            eng::Log::warn(level.fileName + ": a second \"dog\" tile (column " + std::to_string(x) + ", row " +
                           std::to_string(r) + ") is ignored");
            return;
        }
        // The dog belongs to no level: it walks the whole strip.
        obj = createFrom(dog_pref, nullptr, level, tile, "dog_pref");
        if (obj) {
            // World coordinates, since there is no parent to add the level's start. With offset
            // 50, column 3 and row 2 the dog stands at (1070, -53).
            obj->setWorldPosition({20.0f * level.offset + 20.0f * x + 10, -20.0f * r - 13, 10});
            dog = obj->getComponent<DogController>();
        }
    } else if (is({"pipe1", "pipe2", "pipe3", "pipe4"})) {
        if (byName(name, 10)) {
            turn(), shift(false);
            // Of the four pipe pieces, only pipe1 is set up and listed in level.pipes.
            if (name == "pipe1") setup(), level.pipes.push_back(obj);
        }
    } else if (name == "spinner") {
        if (make(spinner_pref, "spinner_pref", 8)) setup(), level.pathEntities.push_back(obj);
    } else if (name == "dice_blade") {
        if (byName(name, 15)) setup(), level.pathEntities.push_back(obj);
    } else if (name == "gem_small" || name == "gem") {
        // A gem with a nonzero saved value is not created again. The key uses level index, column
        // and row, so moving a gem in a level file detaches it from its saved state.
        if (engine().prefs().getInt(progress::gemKey(buildIndex, x, r)) != 0) return;
        if (byName("gem_small", 15)) setup();
    } else if (is({"crusher_top", "crusher_bottom"})) {
        if (byName(name, 10)) setup(), level.crushers.push_back(obj);
    } else if (is({"flame_box", "flame_body", "flame_tip"})) {
        if (byName(name, 10)) {
            // Set-up runs before the turn and shift here, so assignTile sees the object at its
            // plain corner. The knife does the reverse and is set up in its final place. Keep each
            // branch's order if the object's class reads its own position or rotation.
            if (name != "flame_box") setup();
            turn(), shift(false);
        }
    } else if (name == "cloud") {
        if (byName(name, 10)) level.clouds.push_back(obj);
    } else if (name == "knife") {
        if (byName(name, 10)) {
            turn(), shift(false), setup();
            level.pathEntities.push_back(obj);
            level.knives.push_back(obj);
        }
    } else if (name == "door_lock") {
        if (byName(name, 10)) level.locks.push_back(obj), turn(), mirror(), shift(flipped);
    } else if (name == "door_end") {
        if (byName(name, 14)) setup(), level.doors.push_back(obj), turn(), mirror(), shift(flipped);
    } else if (name == "door_body") {
        if (byName(name, 15)) level.doorBodies.push_back(obj), turn(), mirror(), shift(flipped);
    } else if (name == "button") {
        if (byName(name, 17)) level.buttons.push_back(obj);
    } else if (name == "hand" || name == "hand_fork") {
        if (byName("hand", 10)) setup(), turn(), shift(false);
    } else if (name == "red_switch" || name == "blue_switch") {
        if (byName("switch", 10)) setup(), level.colourSwitches.push_back(obj);
    } else if (name == "red_tile" || name == "blue_tile") {
        if (byName(name, 10)) setup(), level.colourTiles.push_back(obj);
    } else if (name == "spikes") {
        if (byName(name, 10)) turn(), shift(false);
    } else if (name == "doghouse_pad") {
        if (!byName(name, 5)) return;
        // Stored before the dog is handled, so a dog tile later in the file is skipped.
        level.dogHousePad = obj;
        turn(), shift(false);
        const int i = buildIndex;
        eng::PrefsStore& prefs = engine().prefs();
        if (i >= 0 && i < static_cast<int>(checkpoints.size())) {
            // Building a pad for the first time moves its checkpoint from NONE to LOCKED and saves
            // it; other states are left as they are. Level 0 is then set to UNLOCKED whatever was
            // stored.
            if (checkpoints[i] == progress::CHECKPOINT_NONE) {
                checkpoints[i] = progress::CHECKPOINT_LOCKED;
                prefs.setInt(progress::checkpointKey(i), progress::CHECKPOINT_LOCKED);
                prefs.save();
            }
            if (i == 0) {
                checkpoints[0] = progress::CHECKPOINT_UNLOCKED;
                prefs.setInt(progress::checkpointKey(0), progress::CHECKPOINT_UNLOCKED);
                prefs.save();
            }
        }
        auto* pad = obj->getComponent<LevelObject>();
        if (pad) pad->setDisplayNumber(i);
        if (placingDog_ && i == currentLevelIndex) {
            placeDogOnPad(level, obj, x, r);
            if (pad) pad->setActivated(true);
        }
    } else if (name == "doghouse") {
        if (byName(name, 10)) level.dogHouse = obj, turn(), shift(false);
    } else if (name == "doghouse_big") {
        byName(name, 5);
    } else if (name == "dog_basket") {
        if (byName(name, 10)) level.dogBasket = obj;
    } else if (name == "flip_tile") {
        if (byName(name, 10)) setup();
    } else if (name == "flip_tile_arrow") {
        if (byName("flip_tile", 10)) setup(), mirror(), shift(flipped);
    } else if (is({"speed_tile1", "speed_tile2", "speed_cloud1", "speed_cloud2", "speed_cloud3"})) {
        if (byName(name, 30)) turn(), shift(false);
    } else if (name == "key") {
        if (byName(name, 10)) level.keys.push_back(obj);
    } else {
        const int type = static_cast<int>(autoTileType(name));
        // Type 0 means the name is not an auto tile either. An unknown name is reported once per
        // file, and an empty name creates nothing without a message.
        if (type == 0) {
            if (!name.empty() && reported_.insert(level.fileName + " tile " + name).second)
                eng::Log::warn(level.fileName + ": unknown tile \"" + name + "\" (column " + std::to_string(x) +
                               ", row " + std::to_string(r) + "); it creates nothing");
            return;
        }
        obj = createAutoTile(type, name, flipped);
        if (!obj) {
            const eng::Template* t = type == 1 ? tile2_pref : backTile_pref;
            // Called with a null template only for its report, which is made once per template
            // name. If the template exists, the sprite number was the cause and is reported
            // instead.
            if (!t) createFrom(nullptr, nullptr, level, tile, type == 1 ? "tile2_pref" : "backTile_pref");
            else if (reported_.insert(level.fileName + " tile " + name).second)
                eng::Log::warn(level.fileName + ": tile \"" + name + "\" (column " + std::to_string(x) + ", row " +
                               std::to_string(r) + ") has no sprite number of 1 or more; it creates nothing");
            return;
        }
        // Ground shares depth 10 with most other pieces, girders stand at 25 and backgrounds at
        // 40. back22 gets 39, so it does not share a depth with the backgrounds it may overlap.
        const float z = type == 1 ? 10.0f : type == 3 ? 25.0f : (name == "back22" ? 39.0f : 40.0f);
        obj->setLocalPosition({corner.x, corner.y, z});
        turn();
        if (type == 3) mirror(), shift(flipped);
        else shift(false);
    }
}

// Puts the dog on the pad at column x, row r, creating it if there is none yet. An existing dog is
// moved, so a level with both a dog tile and a pad still has one dog.
void GameController::placeDogOnPad(Level& level, eng::Object* pad, int x, int r) {
    const float wx = 20.0f * level.offset + 20.0f * x + 15;
    eng::Object* dogObject = dog ? &dog->object() : nullptr;
    float wy = -20.0f * r + 7;
    if (!dogObject) {
        // The row is negated again because createFrom reports -yT as the row.
        dogObject = createFrom(dog_pref, nullptr, level, Tile{"dog", x, -r, 0, false}, "dog_pref");
        if (!dogObject) return;
        dog = dogObject->getComponent<DogController>();
        // Applies only to a newly created dog, and only if the basket tile came before the pad in
        // the file. For row 2 the dog then stands at y = -24 instead of -33.
        if (level.dogBasket) wy = -20.0f * r + 16;
    }
    dogObject->setWorldPosition({wx, wy, 10});
}

} // namespace tw
