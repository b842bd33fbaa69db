#pragma once
// Reads the text of a level file into its records. Pure: no engine, so the validator and the
// fuzz target use exactly the reading the game uses.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/Level.h"
#include "game/level/LevelRecords.h"

namespace tw {

// One content error: the line of the file it is on (0 when unknown) and what is wrong.
struct LevelFault {
    int line = 0;
    std::string what;
};

struct LevelFileContents {
    bool hasLevel = false; // a <level> element with a usable "w"
    int w = 0;
    int h = 0;
    bool hasHeight = false; // "h" was present and numeric
    int levelLine = 0;
    std::vector<Tile> tiles;
    std::vector<Level::Connection> connections;
    std::vector<Level::Path> paths;
    // Where each part came from, for the validator's messages: the tiles of layer k are
    // tiles[layers[k].begin .. layers[k].end).
    struct Layer {
        char name = 'g';
        int line = 0;
        std::size_t begin = 0, end = 0;
    };
    std::vector<Layer> layers;
    std::vector<int> connectionLines;
    std::vector<int> pathLines;
};

class LevelReader {
public:
    // A level never comes near these; they keep a hostile file from eating memory or time.
    static constexpr std::size_t MAX_TILES = 1 << 16;
    static constexpr int MAX_WIDTH = 10000;
    static constexpr long long MAX_ROWS = 100000;
    // Far beyond any tile name; a longer one is taken as an empty cell.
    static constexpr std::size_t MAX_NAME = 64;

    // Never throws. Faults go to `faults` (if given) in file order; whatever is sound is kept.
    // A text that is not well-formed XML, or has no usable <level>, gives hasLevel = false.
    static LevelFileContents read(std::string_view text, std::vector<LevelFault>* faults = nullptr);

    // The tile-token list of one layer over a grid of width w. `line` labels the faults;
    // `budget` is how many more tiles the level may take (the rest are dropped with a fault).
    static std::vector<Tile> makeList(std::string_view layer, int w, std::vector<LevelFault>* faults = nullptr,
                                      int line = 0, std::size_t budget = MAX_TILES);

    // The points of a path text such as [3,4]>[3,9]>[12,9], in order. On a malformed text the
    // points before the fault are kept, `error` says what is wrong and false is returned.
    static bool readPathPoints(std::string_view str, std::vector<eng::Vec2>& points, std::string* error = nullptr);

    // A whole decimal integer: optional '-', digits, nothing else, within int range.
    static bool parseInt(std::string_view text, int& value);
    // Why parseInt refused `text`, for a fault line: a whole number beyond what an int holds is
    // "out of range", anything else "not a whole number".
    static std::string intProblem(std::string_view text);
};

} // namespace tw
