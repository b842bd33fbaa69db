#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tw {

// What construction knows about the tile an object was built from.
struct TileSetup {
    std::string_view name; // tile name with its marks removed ("gem", "hand_fork", "red_tile", ...)
    int x = 0;             // column
    int r = 0;             // positive row, 0 on top
    int rotation = 0;      // degrees, as in the file
    bool flipped = false;
    int levelIndex = 0;
};

// Base of the components that live on level tiles (gems, pipes, doors, knives, ...).
// Construction and linking reach an object only through these virtuals, so the level code does
// not depend on every object class. See the contract at the top of game/level/Level.h.
class LevelObject : public eng::Component {
public:
    // Construction: the object's own set-up call, made at the point of its row in the creation
    // order (e.g. after the turn for a knife, before it for a door end). Objects built at scene
    // start get it before awake; objects built while streaming get it after awake.
    virtual void assignTile(const TileSetup& tile) {}
    // Path followers: the tile the follower starts on, read by findEntityForPath.
    virtual bool followsPath() const { return false; }
    virtual int pathTileX() const { return 0; }
    virtual int pathTileY() const { return 0; }
    // Linking: one point of the follower's path, in tiles (column, positive row), in file order.
    virtual void addPathPoint(eng::Vec2 point) {}
    // Linking: colour tiles and knives, once every object of the level exists and paths are read.
    virtual void startLate() {}
    // Dog-house pad only: the number shown on the pad, and the lit state.
    virtual void setDisplayNumber(int levelIndex) {}
    virtual void setActivated(bool activated) {}
};

} // namespace tw
