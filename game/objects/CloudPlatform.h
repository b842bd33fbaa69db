#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/LevelObject.h"

namespace eng {
class Collider;
class Object;
struct Sprite;
} // namespace eng

namespace tw {

// A cloud the dog can latch onto once: landing on it shrinks it, and the dog's next grab
// elsewhere makes it vanish.
class CloudPlatform : public LevelObject {
public:
    std::vector<const eng::Sprite*> sprites; // 0 whole, 1 shrunk, 2..11 vanishing
    eng::Collider* collider = nullptr;
    std::vector<const eng::Sprite*> particleSprites;
    std::vector<eng::Object*> particles; // the puff, 4 pieces
    std::array<eng::Vec2, 4> particleSpeeds{};
    int disappearTimer = 0;
    int shrunkTimer = 0;
    bool hasShrunk = false;
    eng::Object* spike = nullptr;

    // The dog landed on it: shows the shrunk cloud and starts the puff. Once only.
    void shrink();
    // The dog grabbed something else: starts vanishing and stops the puff.
    void disappear();

private:
    void showFrame(int frame);
};

} // namespace tw
