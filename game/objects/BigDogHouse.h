#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
class Object;
struct Sprite;
} // namespace eng

namespace tw {

// The dog's home at the end of the strip. A rainbow arcs over it; a dog that heads right within
// reach walks in by itself, and once it is through, the ending begins.
class BigDogHouse : public LevelObject {
public:
    static constexpr int RAINBOW_FRAMES = 165;
    static constexpr float WALK_IN_REACH = 340; // from this far left of the house the dog walks on alone
    static constexpr float INSIDE = 120;        // this far right of the house the ending starts
    static constexpr float WALK_SPEED = 1.6f;
    static constexpr float FADE_SPEED = 0.08f;

    eng::Object* rainbow = nullptr;
    std::vector<const eng::Sprite*> rainbowSprites;

    // Set-up: the rainbow's frames, big_dog_house/rainbow_00 to rainbow_164.
    void awake() override;
    void fixedUpdate() override;
};

} // namespace tw
