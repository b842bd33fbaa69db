#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
struct Sprite;
}

namespace tw {

class DogController;
class Level;

// A tile the head passes through sideways, flipping it over on the way. An arrow tile lets the
// head through only in the arrow's direction: crossing one the wrong way makes every flip tile
// solid to that dog for good.
class FlipTile : public LevelObject {
public:
    enum class ARROW : int { NONE = 0, LEFT = 1, RIGHT = 2 };

    // Frames of the flip animation; the tile flips once per this many frames.
    static constexpr int FLIP_FRAMES = 16;
    // Squared distances from the head to the tile centre: the arrow check and the flip.
    static constexpr float ARROW_RANGE_SQ = 900;
    static constexpr float FLIP_RANGE_SQ = 196;
    // The physics layer of every flip tile's shape.
    static constexpr const char* LAYER = "FlipTile";

    Level* level = nullptr;
    std::vector<const eng::Sprite*> sprites;      // plain look, frames 0..8
    std::vector<const eng::Sprite*> arrowSprites; // arrow look, frames 0..8
    float xPos = 0, yPos = 0;                     // level-local top-left corner
    ARROW arrow = ARROW::NONE;
    int flipTimer = 0;
    bool flipRight = false;

    // Construction, before any mirroring or shifting.
    void assignType(bool hasArrow, bool flip);
    void flip(bool right);

    // The reaction to one dog this frame (update() applies it to the game's dog).
    void checkDog(DogController& dog);

    // Construction: "flip_tile" plain, "flip_tile_arrow" with its arrow, pointing left if flipped.
    void assignTile(const TileSetup& tile) override;
    void awake() override;
    void update() override;

private:
    void showFrame(int frame);
    Level* ownLevel();
};

} // namespace tw
