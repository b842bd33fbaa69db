#pragma once
#include "game/objects/EntityOnPath.h"

#include <vector>

namespace eng {
struct Sprite;
}

namespace tw {

// A circular blade running along its track of dicer tiles. It sits on a corner of the grid, not in
// a tile centre.
class DiceBlade : public EntityOnPath {
public:
    static constexpr float KILL_RADIUS = 18;

    std::vector<const eng::Sprite*> bladeSprites; // 3 frames

    // Construction: the tile whose top-left corner it starts on.
    void assignTile(const TileSetup& tile) override { assignPos(tile.x, tile.r); }
    void start() override;
    void fixedUpdate() override;
};

} // namespace tw
