#pragma once
#include "game/level/LevelObject.h"

namespace tw {

// A red or blue tile, solid only while it is on; the colour switches turn every tile over.
class ColourTile : public LevelObject {
public:
    bool isRed = true;
    int switchTimer = 0;
    bool isOn = true;

    // Starts the change of every colour tile of the current level that is not already changing.
    static void switchAll();
};

} // namespace tw
