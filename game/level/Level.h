#pragma once
// A built level: what its file holds, the objects construction made from it, and its place in
// the strip.
//
// Contract with the level objects (game/objects/):
//  - A template's root may carry a component derived from tw::LevelObject (LevelObject.h).
//    Construction calls its assignTile() exactly where the object's own set-up call stands in the
//    creation order (PipeEnd.assignTile, Knife.assignPos, Door.assignPos, Gem.assign, Hand.assign,
//    Spinner.assignPos, DiceBlade.assignPos, Crusher.assignPos, Flame.assignPos,
//    FlipTile.assignType, ColourSwitch/ColourTile.isRed). The TileSetup names the tile, so a class
//    that serves several names tells them apart ("gem" is big, "hand_fork" is a fork,
//    "crusher_top" is TOP, "red_switch" is red, "flip_tile_arrow" has an arrow). Rows with no
//    set-up call (cloud, button, key, ...) get no assignTile.
//    The dog-house pad gets setDisplayNumber(levelIndex) and, in the level the game starts in,
//    setActivated(true).
//  - The lists below hold the objects (the template roots) in creation order.
//  - Linking (connectStuff, once per level, after every tile is built) runs, in this order:
//      1. Level::links().linkPipeEnds(sx, sy, mx, my, index) for every connection, file order;
//      2. for every path, file order: s = Level::links().findEntityForPath(x, y, index), or the
//         first path follower of pathEntities (LevelObject::followsPath) on that tile when the
//         hook is unset; processPoints(str, s) feeds s->addPathPoint;
//      3. startLate() on every colour tile; 4. startLate() on every knife;
//      5. links().matchTopsWithBottoms(index); 6. links().linkOtherTileDoors(index);
//      7. links().findSpikes(index).
//    The object classes that own the static steps set their hook once at start-up; the level is
//    registered in GameController::levels before linking, so a hook finds it with getLevel(index).
//    An unset hook means the game has no class for that kind of object yet: the step is skipped.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/level/LevelObject.h"
#include "game/level/LevelRecords.h"

namespace eng {
class Object;
class SpriteRenderer;
}

namespace tw {

class Level : public eng::Component {
public:
    struct Connection {
        int xStart = 0, yStart = 0, xEnd = 0, yEnd = 0;
    };
    struct Path {
        int xStart = 0, yStart = 0;
        std::string str;
    };

    // Linking steps that act on a whole level; set by the object classes that own them.
    struct Links {
        std::function<void(int sx, int sy, int mx, int my, int levelIndex)> linkPipeEnds;
        std::function<LevelObject*(int x, int y, int levelIndex)> findEntityForPath;
        std::function<void(int levelIndex)> matchTopsWithBottoms;
        std::function<void(int levelIndex)> linkOtherTileDoors;
        std::function<void(int levelIndex)> findSpikes;
    };
    static Links& links();

    std::vector<eng::Object*> pipes;
    std::vector<eng::Object*> mines;
    std::vector<eng::Object*> clouds;
    std::vector<eng::Object*> metalTiles;
    std::vector<eng::Object*> crushers;
    std::vector<eng::Object*> knives;
    std::vector<eng::Object*> pathEntities;
    std::vector<eng::Object*> doorBodies;
    std::vector<eng::Object*> locks;
    std::vector<eng::Object*> doors;
    std::vector<eng::Object*> buttons;
    std::vector<eng::Object*> keys;
    std::vector<eng::Object*> colourSwitches;
    std::vector<eng::Object*> colourTiles;
    eng::Object* dogHouse = nullptr;
    eng::Object* dogHousePad = nullptr;
    eng::Object* dogBasket = nullptr;
    bool buttonDoorsOpenPermanently = false;
    int levelSize = 0;
    int offset = 0;
    int index = 0;
    std::vector<Tile> tiles;
    bool building = true;
    int objStartIndex = 0;
    int buildingPhase = 1;
    std::vector<Connection> connections;
    std::vector<Path> paths;

    // Resource name of the file this level was read from, for content errors.
    std::string fileName;

    void buildAtOnce();
    void connectStuff();
    // Feeds the points of a path text to s->addPathPoint in order. A malformed point is logged
    // with the file's name and ends the path there; the points before it stand.
    void processPoints(const std::string& str, LevelObject* s);

    void fixedUpdate() override;

private:
    bool linked_ = false;
    // The pictures of mines and metal tiles, found once per object rather than every step.
    std::vector<eng::SpriteRenderer*> mineRenderers_, metalRenderers_;
};

} // namespace tw
