#pragma once
// Makes a level file's layer elements (<b>, <g>, <t>, <a>) from the sketch in its comment, so
// the sketch is the one place a level's layout is written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/levelmake/Sketch.h"

namespace tw::levelmake {

// One layer element: a grid of tokens, "-" for an empty cell. A layer whose cells are wanted
// twice (a cloud with a mine in it, a wall with a decoration over it) gets a second element.
struct LayerGrid {
    char name = 'g'; // 'b', 'g', 't' or 'a'
    std::vector<std::string> cells;
};

struct Layers {
    int width = 0;
    int height = 0;
    std::vector<LayerGrid> layers; // in the order they are written
};

// The element a tile token goes in: back walls and girders 'b', ground and solid blocks 'g',
// pickups 'a', every other object 't'.
char layerOf(std::string_view tileName);

// The seed of a level's solid-fill variety: the same level name always dresses the same way.
std::uint64_t seedFor(std::string_view levelName);

Layers buildLayers(const Sketch& sketch, std::uint64_t seed, std::vector<Problem>& problems);

// A layer's token list: runs as "name:count", the empty cells after the last tile left out.
std::string encodeLayer(const std::vector<std::string>& cells);

struct Made {
    bool ok = false;
    std::string text; // the whole file, its layers made from its sketch
    std::vector<Problem> problems;
};

// Everything but the layer elements and the <level> "w" (and "h" when it is missing) is kept
// as it is, byte for byte.
Made makeLevel(std::string_view fileText, std::string_view levelName);

// A new level's file, its layers still to make: a sketch `width` columns wide of the edge profile
// every level keeps (rock in rows 0-3 and 13-16, open rows between).
std::string newLevelText(std::string_view name, int width);

// Nothing when the file is what its sketch makes; otherwise the problems, or one line saying
// where the layers and the sketch part.
std::vector<Problem> checkLevel(std::string_view fileText, std::string_view levelName);

} // namespace tw::levelmake
