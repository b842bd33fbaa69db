#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
struct Sprite;
}

namespace tw {

class DogController;

// Boosts the dog to its fast speed while its head is over the tile, which lights up meanwhile
// and for 16 frames after.
class SpeedTile : public LevelObject {
public:
    static constexpr int LIGHT_FRAMES = 16;
    // How far beyond its own 20 x 20 cell the tile reaches, on every side.
    static constexpr float MARGIN = 6;

    std::vector<const eng::Sprite*> sprites; // 0 resting, 1..16 lighting up
    int lightUpTimer = 0;

    // Is the world point strictly inside the tile's reach?
    bool covers(eng::Vec2 worldPoint) const;
    // One frame's reaction to the dog (update() applies it to the game's dog).
    void checkDog(DogController* dog);

    void update() override;
};

} // namespace tw
