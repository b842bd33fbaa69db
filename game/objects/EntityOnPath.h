#pragma once
#include "engine/core/Math.h"
#include "game/level/LevelObject.h"

#include <vector>

namespace tw {

class Level;

// Base of the objects that follow a path of tile points from their level file: there and back
// for ever on an open path, round and round on a closed one (last point equal to the first).
// Positions along the path are in tiles (x column, y row counting down); offsetX/offsetY say
// where in its tile the object's own position lies.
class EntityOnPath : public LevelObject {
public:
    enum class DIRECTIONS : int { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

    // A point counts as reached within this many tiles (one unit) on both axes.
    static constexpr float ARRIVED = 0.05f;
    static constexpr float ARRIVED_UNITS = 1; // the same, in level units

    std::vector<eng::Vec2> pathPoints;
    bool loop = false;
    int currentPoint = 1;
    bool pathOutBound = true;
    float xPos = 0, yPos = 0;
    float offsetX = -0.5f, offsetY = 0.5f;
    DIRECTIONS direction = DIRECTIONS::UP;
    float speed = 1.2f; // units per step
    int xTile = 0, yTile = 0;
    Level* level = nullptr;

    // Linking: the first path follower of the level that construction put on that tile.
    static EntityOnPath* findEntityForPath(int xt, int yt, int levelIndex);
    // Hands findEntityForPath to the levels' linking pass (once, at start-up).
    static void installLinks();

    void assignPos(int x, int y) {
        xTile = x;
        yTile = y;
    }
    void addPathPoint(eng::Vec2 point) override;
    void pathTargetControl();
    void findNextPoint();
    void switchDirection();

    // Where the object stands, in tiles, from its level-local position; and back.
    eng::Vec2 pathPosition() const;
    eng::Vec2 localPositionOf(eng::Vec2 point) const;

    bool followsPath() const override { return true; }
    int pathTileX() const override { return xTile; }
    int pathTileY() const override { return yTile; }

protected:
    // One step along the path; with killRadius > 0, then a kill test of every body segment against
    // a circle of that radius round the object.
    void moveOnPath(float killRadius);
    // The level this object was built in (its parent's).
    Level* ownLevel();
    static bool frozen();
    static int timer();

private:
    bool warnedShortPath_ = false;
};

} // namespace tw
