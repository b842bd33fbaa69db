#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
class Collider;
struct Sprite;
} // namespace eng

namespace tw {

class Level;

// A piece of flame ("flame_body" or "flame_tip") in front of a flame box. Every flame of the game
// burns and goes out together: the phase (timer / 2) mod 140 of the shared clock decides it all.
class Flame : public LevelObject {
public:
    static constexpr int FLAME_TIMER = 140;
    static constexpr float KILL_RADIUS = 10;

    // Phases of the shared cycle (each lasts 2 steps).
    static constexpr int APPEARS = 71;    // shown, shape on
    static constexpr int BURNS = 73;      // kills from here ...
    static constexpr int DIES_DOWN = 138; // ... shape off from here ...
    static constexpr int LAST = 139;      // ... to the end of the cycle

    static int phase(int timer) { return (timer / 2) % FLAME_TIMER; }

    Level* level = nullptr;
    std::vector<const eng::Sprite*> sprites; // 0 appearing, 1 and 2 roaring, 3 and 4 dying
    eng::Collider* shape = nullptr;          // what the dog's head dies on while the flame is up
    float xPos = 0, yPos = 0;                // the tile's level-local top-left corner

    // Construction, before the flame is turned: remembers the tile's corner, so the kill test
    // stays on the tile whatever way the flame points.
    void assignPos();

    void assignTile(const TileSetup&) override { assignPos(); }
    void fixedUpdate() override;

private:
    void setShape(bool on);
};

} // namespace tw
