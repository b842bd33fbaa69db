#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
class Object;
struct Sprite;
} // namespace eng

namespace tw {

class Level;

// The burner behind a row of flames: it sparks at phase 70 of the shared flame cycle, just before
// its flames appear, and burns while they do.
class FlameBox : public LevelObject {
public:
    static constexpr int FLAME_TIMER = 140;
    static constexpr int IGNITES = 70;

    std::vector<const eng::Sprite*> sprites; // 0 idle, 1 ignition, 2 catching, 3 and 4 burning
    eng::Object* ignition = nullptr;         // the flash at the nozzle
    Level* level = nullptr;

    void start() override;
    void fixedUpdate() override;
};

} // namespace tw
