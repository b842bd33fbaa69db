#pragma once
#include <string>

namespace tw {

// One entry of the level list: the level file's name and the gem price of its dog house.
struct LevelParameter {
    std::string name;
    int cost = 0;
};

// One filled cell of a level layer. yT counts rows as 0, -1, -2, ... downward; everything outside
// this record uses the positive row -yT.
struct Tile {
    std::string type;
    int xT = 0;
    int yT = 0;
    int rotation = 0; // degrees counter-clockwise: 0, -90, 180 or 90 (360 for four stars)
    bool flipped = false;
};

} // namespace tw
