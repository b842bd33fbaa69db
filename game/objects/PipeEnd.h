#pragma once
#include "engine/core/Math.h"
#include "game/dog/DogTypes.h"
#include "game/level/LevelObject.h"

namespace tw {

// The mouth of a pipe: the dog's head entering one end comes out of the linked end.
class PipeEnd : public LevelObject {
public:
    using DIRECTION = dog::DIRECTION;

    int xTile = 0;
    int yTile = 0;
    DIRECTION direction = DIRECTION::NONE; // the way the dog leaves through this end
    PipeEnd* otherEnd = nullptr;
    bool isFull = false; // the dog's body runs through this end

    // Tile column and positive row; the rotation picks the way out (0 left, 90 down, 180 right,
    // -90 up; any other leaves NONE).
    void assignTile(int xT, int yT, int r);
    // Where the dog comes out, level-local (callers add the level's offset).
    eng::Vec2 getExitPosition() const;
    // Links the ends at (sx, sy) and (mx, my) of that level both ways; an end keeps its first link.
    static void linkPipeEnds(int sx, int sy, int mx, int my, int levelIndex);

    void assignTile(const TileSetup& tile) override;
};

} // namespace tw
