#pragma once
#include "game/objects/EntityOnPath.h"

#include <cstdint>
#include <vector>

namespace eng {
class Collider;
class SpriteRenderer;
class Object;
struct Sprite;
} // namespace eng

namespace tw {

// A spinning cross that follows its path and turns back along it whenever it runs into ground.
class Spinner : public EntityOnPath {
public:
    static constexpr float KILL_RADIUS = 11;
    static constexpr float PROBE_RADIUS = 2;
    // Steps after a reversal before the next one may happen, so one wall turns it only once.
    static constexpr int REVERSE_GUARD = 20;

    std::vector<const eng::Sprite*> spinnerSprites; // 3 frames
    eng::Object* colliderTop = nullptr;             // probe points on the four sides
    eng::Object* colliderBottom = nullptr;
    eng::Object* colliderRight = nullptr;
    eng::Object* colliderLeft = nullptr;
    std::uint32_t groundCollisionMask = 0;
    int collisionTimer = 0;

    // Construction: the tile it starts on.
    void assignTile(const TileSetup& tile) override { assignPos(tile.x, tile.r); }
    void start() override;
    void fixedUpdate() override;

private:
    bool probeFindsGround(eng::Object* probe);
    std::vector<eng::Collider*> found_; // query scratch, kept between steps
    eng::SpriteRenderer* renderer_ = nullptr;
};

} // namespace tw
