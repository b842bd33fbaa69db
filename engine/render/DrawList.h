#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Atlas;
struct Sprite;

// One sprite ready to draw: its four corners in screen pixels (top-left origin, y down), in the
// order top-left, top-right, bottom-right, bottom-left of the picture.
struct DrawItem {
    const Sprite* sprite = nullptr;
    Atlas* atlas = nullptr;
    Vec2 corners[4];
    Color color;
    int layer = 0, order = 0;
    float z = 0;
    std::uint64_t seq = 0;
};

struct DrawList {
    std::vector<DrawItem> items;
    Color clear{};
    int width = 0, height = 0;
};

} // namespace eng
