#pragma once
#include "engine/core/Math.h"
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
class Collider;
class Object;
class Rigidbody;
struct Sprite;
} // namespace eng

namespace tw {

class DogController;
class Level;

// A hand holding a knife or a fork that flies diagonally at a constant speed and bounces off walls.
// The physics engine does the bouncing; the hand only re-aims after it and restores its speed.
class Hand : public LevelObject {
public:
    enum class DIRECTION : int { UP_LEFT = 0, UP_RIGHT = 1, DOWN_LEFT = 2, DOWN_RIGHT = 3 };

    // Units per second on each axis; the fixed rate turns it into units per step.
    static constexpr float speed = 50;
    static constexpr float KILL_RADIUS = 5;
    static constexpr int CLANG_FRAMES = 8;

    Level* level = nullptr;
    eng::Object* knifeCenter = nullptr; // centres of the two kill circles
    eng::Object* handCenter = nullptr;
    std::vector<const eng::Sprite*> typeSprites; // 0 knife, 1 fork
    eng::Object* clang = nullptr;
    std::vector<const eng::Sprite*> clangSprites; // 8 frames
    eng::Rigidbody* body = nullptr;
    DogController* dog = nullptr;
    eng::Vec3 posSave{};
    DIRECTION direction = DIRECTION::DOWN_RIGHT;
    float rotation = 0;
    int clangTimer = 0;

    // Construction, before the turn: the tile's rotation and which blade it holds.
    void assign(float r, bool isFork);
    // The velocity of a direction, units per second.
    static eng::Vec2 velocityOf(DIRECTION d);

    void assignTile(const TileSetup& tile) override {
        assign(static_cast<float>(tile.rotation), tile.name == "hand_fork");
    }
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onContactBegin(eng::Collider& mine, eng::Collider& other) override;

private:
    void setMotion();
    void reAim();
    void testBody();
};

} // namespace tw
