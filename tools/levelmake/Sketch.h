#pragma once
// The ASCII sketch in a level file's comment: numbered grids of characters and the legend that
// says what each character puts in its cell. See tools/levelmake/README.md for the syntax.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tw::levelmake {

// One problem with a file: its line (0 when it has none) and what is wrong.
struct Problem {
    int line = 0;
    std::string what;
};

// One thing a legend character puts in its cell.
struct Piece {
    enum class Kind { TILE, GROUND, BACK, GIRDER };
    Kind kind = Kind::TILE;
    std::string token; // TILE: the tile token as written, name then '*' then '+' marks
    bool plain = false; // an auto piece without the seeded variety
};

struct LegendEntry {
    std::vector<Piece> pieces;
    bool joins = false; // the cell counts as ground when its neighbours pick their pieces
    std::string value;  // as written after the '='
    int line = 0;       // 0 for the default legend
};

using Legend = std::map<char, LegendEntry>;

// The default legend, in the order the README and --legend list it, with what each one is.
struct DefaultEntry {
    char c;
    const char* value;
    const char* what;
};
const std::vector<DefaultEntry>& defaultLegendTable();
Legend defaultLegend();

// Reads a legend value such as "door_body door_lock" or "knife** joins (points left)".
bool parseLegendValue(std::string_view value, LegendEntry& entry, std::string& error);

struct Grid {
    std::vector<std::string> rows;
    std::vector<int> lines; // the file line of every row
};

struct Sketch {
    std::vector<Grid> grids; // all the same size; the first is the main grid
    Legend legend;           // the default legend with the file's own entries over it
    int width = 0;
    int height = 0;
};

// Parses one comment's text; `firstLine` is the file line its text starts on. Returns false
// when the comment holds no grid at all (nothing is reported then); otherwise true, with any
// problems found added to `problems`.
bool parseSketch(std::string_view comment, int firstLine, Sketch& out, std::vector<Problem>& problems);

} // namespace tw::levelmake
