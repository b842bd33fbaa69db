#pragma once
#include <vector>

#include "game/level/LevelObject.h"

namespace eng {
struct Sprite;
}

namespace tw {

// A red or blue switch: touching one and then landing flips every switch and colour tile of the
// current level.
class ColourSwitch : public LevelObject {
public:
    std::vector<const eng::Sprite*> redSprites, blueSprites; // frame 3 is the resting look
    bool isRed = true;
    int switchTimer = 0;

    // Starts this switch's change of colour, with its sound; no-op while one is running.
    void switchColour();
    // Every switch of the current level, then every colour tile.
    static void switchAll();
};

} // namespace tw
