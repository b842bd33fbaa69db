// One named picture with its pivot and drawn size, as the engine's atlas index describes it.
#pragma once

#include "tools/assetgen/Draw.h"

#include <functional>
#include <string>
#include <vector>

namespace tw::assetgen {

struct Sprite {
    std::string name;
    Image image;
    double pivotX = 0.5, pivotY = 0.5; // fraction of the picture, (0,0) = top-left
    double worldW = 1, worldH = 1;     // drawn size in world units
    bool trim = false;                 // cut away transparent borders (pivot and size follow)
};

using SpriteList = std::vector<Sprite>;
using DrawFn = std::function<void(cairo_t*)>;

// A canvas of worldW x worldH units at ppu pixels per unit; draw() works in units, y down, origin top-left.
// The pivot is given in units from the top-left corner.
Sprite makeSprite(const std::string& name, double worldW, double worldH, double ppu, double pivotXUnits,
                  double pivotYUnits, const DrawFn& draw, bool trim = false);

// Frame names: prefix + index with at least `digits` digits ("mine/mine_" + 3 -> "mine/mine_03").
std::string frameName(const std::string& prefix, int index, int digits = 2);

} // namespace tw::assetgen
