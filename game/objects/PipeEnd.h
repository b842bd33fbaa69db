#pragma once
#include "engine/core/Math.h"
#include "game/dog/DogTypes.h"
#include "game/level/LevelObject.h"

namespace tw {

// The mouth of a pipe. The head entering one end comes out of the linked end, leaving it in
// that end's direction.
class PipeEnd : public LevelObject {
public:
    using DIRECTION = dog::DIRECTION;

    int xTile = 0, yTile = 0;
    DIRECTION direction = DIRECTION::NONE; // the way the dog leaves this end
    PipeEnd* otherEnd = nullptr;
    bool isFull = false; // the body runs through this end

    // Construction: rotation 0 leaves LEFT, 90 DOWN, 180 RIGHT, -90 UP; others leave NONE.
    void assignTile(int xT, int yT, int r);
    // Where a segment leaving this end starts, level-local (callers add the level's shift).
    eng::Vec2 getExitPosition() const;
    // Linking, once per connection record: the ends at the two tiles, both ways; an end keeps its
    // first link.
    static void linkPipeEnds(int sx, int sy, int mx, int my, int levelIndex);
    // Hands linkPipeEnds to the levels' linking pass (once, at start-up).
    static void installLinks();

    void assignTile(const TileSetup& tile) override { assignTile(tile.x, tile.r, tile.rotation); }
};

} // namespace tw
