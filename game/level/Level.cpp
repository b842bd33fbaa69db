/*
 * Finishes a level once its tiles are known and animates it afterwards. Tiles are built either in
 * one go by buildAtOnce or four per fixed step by fixedUpdate, and both routes end in
 * connectStuff, which joins pipes, paths, doors and the rest through the hooks in the shared
 * Links. The building flag and buildingPhase carry the streamed route from one step to the next.
 * Linking has to come after the last tile, because it searches the object lists that construction
 * fills.
 */
#include "game/level/Level.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/level/LevelReader.h"

namespace tw {

namespace {

LevelObject* levelObjectOf(eng::Object* o) { return o ? o->getComponent<LevelObject>() : nullptr; }

// Shows frame f of a blink or glint, or the resting frame 0 outside its first `frames` steps.
void showFrame(const std::vector<eng::Object*>& objects, std::vector<eng::SpriteRenderer*>& renderers,
               const std::vector<const eng::Sprite*>& sprites, int f, int frames) {
    if (sprites.empty()) return;
    // The cache grows only for objects added since the last call, and a missing renderer is stored
    // as null so that both lists keep the same indexes. This relies on objects being appended and
    // not removed or reordered.
    while (renderers.size() < objects.size())
        renderers.push_back(objects[renderers.size()]->getComponentInChildren<eng::SpriteRenderer>());
    // With 15 frames, f = 12 shows sprite 12 and f = 40 shows sprite 0. If only 10 sprites are
    // loaded, f = 12 falls back to sprite 0 as well.
    const std::size_t i = f < frames ? static_cast<std::size_t>(f) : 0;
    const eng::Sprite* s = sprites[i < sprites.size() ? i : 0];
    for (eng::SpriteRenderer* sr : renderers)
        if (sr) sr->sprite = s;
}

} // namespace

Level::Links& Level::links() {
    static Links l;
    return l;
}

void Level::buildAtOnce() {
    // In slices of 2000 until done: a bigger level must not lose its last tiles.
    if (GameController* gc = GameController::instance)
        while (!gc->createLayerXml(&object(), tiles, levelSize, 0, index, objStartIndex, 2000)) {
        }
    connectStuff();
    building = false;
}

void Level::connectStuff() {
    // Linking twice would pair pipes and doors twice; a level links once in its life.
    if (linked_) return;
    // Set before the hooks run, so a hook that led back here would return at once.
    linked_ = true;
    Links& l = links();
    if (l.linkPipeEnds)
        for (const Connection& c : connections) l.linkPipeEnds(c.xStart, c.yStart, c.xEnd, c.yEnd, index);
    for (const Path& p : paths) {
        LevelObject* s = nullptr;
        if (l.findEntityForPath) {
            s = l.findEntityForPath(p.xStart, p.yStart, index);
        } else {
            for (eng::Object* o : pathEntities) {
                LevelObject* lo = levelObjectOf(o);
                if (lo && lo->followsPath() && lo->pathTileX() == p.xStart && lo->pathTileY() == p.yStart) {
                    s = lo;
                    break;
                }
            }
        }
        if (s) processPoints(p.str, s);
    }
    for (eng::Object* o : colourTiles)
        if (LevelObject* lo = levelObjectOf(o)) lo->startLate();
    for (eng::Object* o : knives)
        if (LevelObject* lo = levelObjectOf(o)) lo->startLate();
    if (l.matchTopsWithBottoms) l.matchTopsWithBottoms(index);
    if (l.linkOtherTileDoors) l.linkOtherTileDoors(index);
    if (l.findSpikes) l.findSpikes(index);
}

void Level::processPoints(const std::string& str, LevelObject* s) {
    std::vector<eng::Vec2> points;
    std::string error;
    const bool ok = LevelReader::readPathPoints(str, points, &error);
    if (s)
        for (eng::Vec2 p : points) s->addPathPoint(p);
    if (!ok) eng::Log::warn(fileName + ": bad path text (" + error + "); the path ends before the fault");
}

void Level::fixedUpdate() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    if (building) {
        // Ten tiles take three steps (0-3, 4-7, 8-9) and linking takes a fourth. The phase must
        // change as soon as createLayerXml returns true: it leaves index at the last slice, so
        // another call would build those tiles again.
        if (buildingPhase == 1) {
            if (gc->createLayerXml(&object(), tiles, levelSize, 0, index, objStartIndex, 4)) buildingPhase = 2;
        } else {
            connectStuff();
            building = false;
        }
    }
    // Every mine blinks and every metal tile glints in step, from the shared clock.
    showFrame(mines, mineRenderers_, gc->mineSprites, gc->timer % 90, 15);
    showFrame(metalTiles, metalRenderers_, gc->metalTileSprites, gc->timer % 140, 16);
}

} // namespace tw
