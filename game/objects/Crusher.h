#pragma once
#include "engine/core/Math.h"
#include "game/level/LevelObject.h"

#include <array>
#include <vector>

namespace eng {
class Object;
struct Sprite;
} // namespace eng

namespace tw {

class Level;

// One part of a crusher: the heavy top part hangs, drops onto the bottom part in its column, shakes
// and raises dust there, rises slowly back and hangs again. The top part kills every body segment
// in its 60 x 40 rectangle, in every phase. A bottom part only shows the dust.
class Crusher : public LevelObject {
public:
    enum class PLACEMENT : int { TOP = 0, BOTTOM = 1 };

    static constexpr int HANG_STEPS = 79;
    static constexpr int SHAKE_END = 80;    // shakeTimer value that ends the shaking
    static constexpr int JITTER_STEPS = 20; // shakeTimer values with a sideways jitter
    static constexpr int DUST_STEPS = 14;
    static constexpr float FALL_ACCELERATION = 0.2f;
    static constexpr float MAX_FALL_SPEED = 4;
    static constexpr float RISE_SPEED = 1;
    static constexpr float WIDTH = 60, HEIGHT = 40;

    Level* level = nullptr;
    int xTile = 0, yTile = 0;
    int gap = 10; // top part: the free rows it falls through
    int hangingTimer = 1, fallTimer = 0, shakeTimer = 0, goingUpTimer = 0;
    float fallSpeed = 0;
    Crusher* otherPart = nullptr;
    std::array<eng::Object*, 4> puffs{}; // on the bottom part: left, right, up-left, up-right
    std::vector<const eng::Sprite*> puffSprites;
    std::array<eng::Vec3, 4> puffStartPos{};
    PLACEMENT placement = PLACEMENT::TOP;

    void assignPos(int x, int y, PLACEMENT p);
    // Linking: pairs every top part with the first free bottom part further down its column.
    static void matchTopsWithBottoms(int levelIndex);
    static void installLinks();
    // The kill test of the top part.
    void collision();

    void assignTile(const TileSetup& tile) override {
        assignPos(tile.x, tile.r, tile.name == "crusher_top" ? PLACEMENT::TOP : PLACEMENT::BOTTOM);
    }
    void start() override;
    void fixedUpdate() override;

private:
    void land(int row);
    void shake();
    void dust(int t);
};

} // namespace tw
