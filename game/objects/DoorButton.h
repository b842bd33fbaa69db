#pragma once
#include "game/level/LevelObject.h"

#include <vector>

namespace eng {
struct Sprite;
}

namespace tw {

class Level;

// A floor button, held down by any part of the dog's body lying on it. The button doors of a level
// open while every button of it is held and close as soon as one is let go.
class DoorButton : public LevelObject {
public:
    Level* level = nullptr;
    std::vector<const eng::Sprite*> sprites; // 0 up, 1 pressed
    bool activated = false;                  // the button counts as held

    void activate();
    void deactivate();

    void start() override;
    void fixedUpdate() override;
};

} // namespace tw
