#pragma once
#include "engine/core/Math.h"
#include "game/level/LevelObject.h"

#include <array>
#include <vector>

namespace eng {
class Collider;
class Object;
struct Sprite;
} // namespace eng

namespace tw {

// A cloud the dog can stand on once. The landing shrinks it (with a puff of four particles); the
// next time the head grabs anything, the shrunk cloud vanishes. A mine built in the same cell stays
// harmless until then.
class CloudPlatform : public LevelObject {
public:
    static constexpr int PARTICLE_COUNT = 4;
    // Steps of the vanishing: the shape goes when the timer was 7, the cloud at 22.
    static constexpr int COLLIDER_OFF_AT = 7;
    static constexpr int GONE_AT = 22;
    // The puff moves while the timer is below this.
    static constexpr int PUFF_END = 16;

    std::vector<const eng::Sprite*> sprites;         // 0 whole, 1 shrunk, 2..11 vanishing
    eng::Collider* collider = nullptr;               // solid while the cloud is there
    std::vector<const eng::Sprite*> particleSprites; // 6 frames of the puff
    std::array<eng::Object*, PARTICLE_COUNT> particles{};
    std::array<eng::Vec2, PARTICLE_COUNT> particleSpeeds{}; // units per step
    int disappearTimer = 0;
    int shrunkTimer = 0;
    bool hasShrunk = false;
    eng::Object* spike = nullptr; // the mine this cloud keeps disarmed

    // The dog landed on it: shrink once and puff.
    void shrink();
    // The dog grabbed something after standing on it: start vanishing (once).
    void disappear();
    // Linking: gives each cloud of the level the first mine built in its cell, and disarms it.
    static void findSpikes(int indexLevel);
    // Hands findSpikes to the levels' linking pass (once, at start-up).
    static void installLinks();

    void awake() override;
    void fixedUpdate() override;

private:
    void showFrame(int frame);
};

} // namespace tw
