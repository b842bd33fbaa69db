#pragma once
#include <string>

namespace eng {

struct Atlas;

// A picture inside a texture atlas. The pivot is a fraction of the picture, (0,0) top-left,
// (1,1) bottom-right; the object's origin sits on it. Size is in world units.
struct Sprite {
    std::string name;
    Atlas* atlas = nullptr;
    int x = 0, y = 0, w = 0, h = 0; // pixels in the atlas image
    float pivotX = 0, pivotY = 0;
    float worldW = 0, worldH = 0;
};

} // namespace eng
