/*
 * Reads the ASCII sketch in a level file's comment into grids of characters and a legend.
 * parseSketch walks the comment line by line and takes each line as a grid row, a legend header, a
 * legend entry or plain prose, which it skips. The legend starts as the default table, and the
 * file's entries replace defaults character by character; both kinds go through parseLegendValue,
 * which has validToken check tile tokens. A bad line adds a Problem and reading goes on, so a
 * caller must look at the problems as well as the return value. Grid cells stay raw characters
 * here and are not looked up in the legend.
 */
#include "tools/levelmake/Sketch.h"

#include <cctype>

#include "game/level/TileNames.h"

namespace tw::levelmake {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Gives one element per line, blank ones included, because parseSketch turns an index into a file
// line number. Empty text gives one empty line, and text ending in a newline gives an empty last
// one. The views point into `text`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Drops the '\r' of a CRLF ending, so both kinds of line ending read the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return out;
}

// " 7 ....##...." : a row number, one space, the row's cells (no spaces among them).
bool rowLine(std::string_view line, int& number, std::string_view& cells) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    // One to three digits, then a space. The limit keeps std::stoi far from overflow and leaves a
    // line starting with a longer number, such as "1000 ....", to be prose.
    if (i == digits || i - digits > 3 || i >= line.size() || line[i] != ' ') return false;
    number = std::stoi(std::string(line.substr(digits, i - digits)));
    // Trimming keeps spaces at the end of a line from counting as cells, which would make the row
    // look too wide.
    cells = trim(line.substr(i + 1));
    if (cells.empty()) return false;
    // A space among the cells marks prose: "3 crates and a mine" starts like row 3 but is refused
    // here.
    for (char c : cells)
        if (std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// Takes "legend" in any letter case, with more text allowed before the closing colon: "Legend:"
// and "LEGEND (extra):" both pass. "Legends:" does not, because a letter follows the word.
bool legendHeader(std::string_view line) {
    line = trim(line);
    if (line.size() < 7 || line.back() != ':') return false;
    std::string head;
    for (char c : line.substr(0, 6)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "legend" && (line.size() == 7 || !std::isalpha(static_cast<unsigned char>(line[6])));
}

// Checks one tile token the way the game will read it.
bool validToken(std::string_view token, std::string& error) {
    // Marks come off the back, '+' first and then '*', so "knife**+" leaves "knife" with two
    // stars.
    std::string_view name = token;
    while (!name.empty() && name.back() == '+') name.remove_suffix(1);
    int stars = 0;
    while (!name.empty() && name.back() == '*') name.remove_suffix(1), ++stars;
    if (name.empty()) {
        error = "\"" + std::string(token) + "\" has no tile name";
        return false;
    }
    // A mark still in the name means the order was wrong: "knife+*" loses its star and stops at
    // "knife+".
    if (name.find_first_of("*+") != std::string_view::npos) {
        error = "\"" + std::string(token) + "\": the marks come as the name, then '*', then '+'";
        return false;
    }
    const AutoTile type = autoTileType(name);
    if (!isNamedTile(name) && type == AutoTile::NONE) {
        error = "\"" + std::string(name) + "\" is not a tile name";
        return false;
    }
    // An auto tile's name has to carry its piece number, as "back51" does; 0 is refused along with
    // a missing number.
    if (type != AutoTile::NONE && autoTileNumber(name, type) < 1) {
        error = "\"" + std::string(name) + "\" needs a piece number of 1 or more";
        return false;
    }
    // Each star is a quarter turn clockwise, as the default spikes show: up with none, right with
    // one, down with two, left with three. A fourth would be back at the start.
    if (stars > 3) {
        error = "\"" + std::string(token) + "\" has more than three rotation marks";
        return false;
    }
    if (name == "flip_tile_arrow" && stars > 0) {
        error = "arrow flip tiles are never turned; mirror one with '+' for a left arrow";
        return false;
    }
    return true;
}

} // namespace

// Built on the first call and kept, so the returned reference stays valid. It is a vector because
// the order counts for listing, which a Legend, sorted by character, would lose. Each value must
// be one parseLegendValue accepts, since defaultLegend does not look at the error.
const std::vector<DefaultEntry>& defaultLegendTable() {
    static const std::vector<DefaultEntry> table = {
        {'.', "-", "nothing"},
        {'#', "ground", "ground, its piece chosen by its neighbours"},
        {':', "back", "back wall, its piece chosen by its neighbours"},
        {'=', "girder", "girder, joined to the girders beside it"},
        {'/', "girder16", "diagonal girder brace /"},
        {'\\', "girder17", "diagonal girder brace \\"},
        {'1', "back back51", "back wall with a bone"},
        {'2', "back back52", "back wall with a paw print"},
        {'3', "back back53", "back wall with a framed picture"},
        {'4', "back back54", "back wall with a round window"},
        {'5', "back back55", "back wall with a lamp"},
        {'6', "back back56", "back wall with a crack"},
        {'~', "back back22", "back wall with ivy hanging into the cell below"},
        {'C', "grab_tile1", "crate"},
        {'G', "grab_tile2", "grassy block"},
        {'M', "metal_tile", "steel plate: blocks the head, cannot be grabbed"},
        {'^', "spikes", "spikes pointing up"},
        {'>', "spikes*", "spikes pointing right"},
        {'v', "spikes**", "spikes pointing down"},
        {'<', "spikes***", "spikes pointing left"},
        {'m', "mine", "mine"},
        {'c', "cloud", "cloud: grab once"},
        {'o', "gem_small", "small gem (1)"},
        {'O', "gem", "big gem (5), centred on the cell's bottom-right corner"},
        {'k', "key", "key"},
        {'P', "doghouse_pad joins", "dog-house pad, a floor cell"},
        {'H', "doghouse", "dog house, in the cell above its pad"},
        {'U', "dog_basket", "dog basket: one column left of and two rows above the pad"},
        {'D', "dog", "the dog, in a start level without a pad"},
        {'Z', "ground doghouse_big", "big dog house on a floor cell"},
        {'T', "door_end** joins", "door: top end"},
        {'|', "door_body", "door: body"},
        {'L', "door_body door_lock", "door: body with the lock"},
        {'E', "door_end+ joins", "door: bottom end"},
        {'_', "button", "door button"},
        {'R', "red_tile", "red tile"},
        {'r', "red_switch", "red switch"},
        {'B', "blue_tile", "blue tile"},
        {'b', "blue_switch", "blue switch"},
        {'f', "flip_tile", "flip tile"},
        {')', "flip_tile_arrow", "flip tile with an arrow pointing right"},
        {'(', "flip_tile_arrow+", "flip tile with an arrow pointing left"},
        {'}', "speed_tile1", "speed tile boosting right"},
        {'{', "speed_tile1**", "speed tile boosting left"},
        {'s', "spinner", "spinner (needs a path)"},
        {'X', "dice_blade", "dice blade on the cell's top-left corner (needs a path)"},
        {'K', "knife joins", "knife in a ceiling, blade pointing down (needs a path)"},
        {'V', "crusher_top", "crusher, top part: 3 wide, 2 high from this cell"},
        {'A', "crusher_bottom", "crusher, bottom part: 3 wide from this cell"},
        {'F', "flame_box joins", "flame box in a floor, burning up"},
        {'!', "flame_body", "flame body"},
        {'\'', "flame_tip", "flame tip"},
        {'h', "hand", "hand with a knife, flying down-right"},
        {'Y', "hand_fork", "hand with a fork, flying down-right"},
    };
    return table;
}

Legend defaultLegend() {
    Legend legend;
    for (const DefaultEntry& d : defaultLegendTable()) {
        LegendEntry e;
        std::string error;
        parseLegendValue(d.value, e, error);
        legend[d.c] = std::move(e);
    }
    return legend;
}

// Splits the value at whitespace and adds pieces in the order written: "back back51" gives a BACK
// piece, then a TILE piece with token "back51". On failure `entry` may already hold the words
// before the bad one, so the caller should drop it.
bool parseLegendValue(std::string_view value, LegendEntry& entry, std::string& error) {
    entry = LegendEntry{};
    // A remark in parentheses may follow; no tile token holds one.
    if (std::size_t paren = value.find('('); paren != std::string_view::npos) value = value.substr(0, paren);
    value = trim(value);
    entry.value = std::string(value);
    // A value that is nothing but a remark ends up here too, since the remark is already cut off.
    if (value.empty()) {
        error = "nothing after '=' (write - for an empty cell)";
        return false;
    }
    bool plain = false;
    std::size_t pos = 0;
    while (pos < value.size()) {
        std::size_t end = pos;
        while (end < value.size() && !std::isspace(static_cast<unsigned char>(value[end]))) ++end;
        std::string_view word = value.substr(pos, end - pos);
        pos = end;
        while (pos < value.size() && std::isspace(static_cast<unsigned char>(value[pos]))) ++pos;
        // "-" adds no piece, so an entry of just "-" is valid and has an empty list.
        if (word == "-") continue;
        if (word == "joins") {
            entry.joins = true;
        } else if (word == "plain") {
            plain = true;
        } else if (word == "ground") {
            entry.pieces.push_back({Piece::Kind::GROUND, {}, false});
        } else if (word == "back") {
            entry.pieces.push_back({Piece::Kind::BACK, {}, false});
        } else if (word == "girder") {
            entry.pieces.push_back({Piece::Kind::GIRDER, {}, false});
        } else {
            if (!validToken(word, error)) return false;
            entry.pieces.push_back({Piece::Kind::TILE, std::string(word), false});
        }
    }
    // Applied after all words are read, so "plain" may stand before or after the word it changes.
    // It marks the GROUND and BACK pieces and leaves the others alone: in "plain back back51" the
    // BACK piece becomes plain and the tile does not. "plain girder" is an error.
    if (plain) {
        bool any = false;
        for (Piece& p : entry.pieces)
            if (p.kind == Piece::Kind::GROUND || p.kind == Piece::Kind::BACK) p.plain = any = true;
        if (!any) {
            error = "\"plain\" goes with ground or back";
            return false;
        }
    }
    return true;
}

bool parseSketch(std::string_view comment, int firstLine, Sketch& out, std::vector<Problem>& problems) {
    out = Sketch{};
    out.legend = defaultLegend();
    const std::vector<std::string_view> lines = splitLines(comment);

    bool inLegend = false;
    // The grid now being filled, or null between grids. It points into out.grids, whose growth can
    // move the elements, so it is set again right after each emplace_back.
    Grid* grid = nullptr;
    int expectRow = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = firstLine + static_cast<int>(i);
        const std::string_view text = lines[i];
        int number = 0;
        std::string_view cells;
        const std::string_view t = trim(text);
        // Inside a legend, "5 =ground" is an entry for '5', not row 5.
        const bool entryLike = t.size() >= 2 && trim(t.substr(1)).substr(0, 1) == "=";
        if (!(inLegend && entryLike) && rowLine(text, number, cells)) {
            inLegend = false;
            // While a grid is open expectRow is at least 1, so a row 0 always lands here and
            // starts a new grid, even with no blank line between the two.
            if (!grid || number != expectRow) {
                if (number != 0) {
                    problems.push_back({line, grid ? "row " + std::to_string(number) + " follows row " +
                                                         std::to_string(expectRow - 1) + "; rows are numbered 0, 1, 2, ..."
                                                   : "a grid starts at row " + std::to_string(number) +
                                                         "; rows are numbered from 0"});
                    // Closing the grid keeps rows after a gap out of it. With rows 0, 1, 3, 4, row
                    // 3 is reported as following row 1, then row 4 as a grid that does not start
                    // at 0; neither is stored.
                    grid = nullptr;
                    continue;
                }
                out.grids.emplace_back();
                grid = &out.grids.back();
                expectRow = 0;
            }
            grid->rows.emplace_back(cells);
            grid->lines.push_back(line);
            ++expectRow;
            continue;
        }
        // Any line that is not a row ends the grid, a blank one included, so the next row must be
        // numbered 0.
        grid = nullptr;
        if (legendHeader(text)) {
            inLegend = true;
            continue;
        }
        if (!inLegend) continue;
        // A blank line ends the legend, and prose may follow it. It also matters before a grid
        // whose row 0 begins with '=': straight after an entry, "0 ====" would be read as an entry
        // for '0'.
        if (t.empty()) {
            inLegend = false;
            continue;
        }
        // "c = value": one character, then '='.
        std::string_view rest = trim(t.substr(1));
        if (rest.empty() || rest.front() != '=') {
            problems.push_back({line, "legend line \"" + std::string(t) + "\": write one character, '=', then the tiles"});
            continue;
        }
        LegendEntry entry;
        std::string error;
        // A refused entry leaves the character's earlier meaning in place. An accepted one
        // replaces it whole; the pieces are not merged.
        if (!parseLegendValue(rest.substr(1), entry, error)) {
            problems.push_back({line, std::string("legend '") + t.front() + "': " + error});
            continue;
        }
        // Set after parsing, because parseLegendValue resets the entry first.
        entry.line = line;
        out.legend[t.front()] = std::move(entry);
    }
    if (out.grids.empty()) return false;

    // A grid is created together with its first row, and rowLine refuses empty cells, so front()
    // is valid and both sizes are at least 1.
    const Grid& main = out.grids.front();
    out.height = static_cast<int>(main.rows.size());
    out.width = static_cast<int>(main.rows.front().size());
    // Starts at the main grid itself, whose later rows must match its first. Grids of the wrong
    // size stay in `out`, so indexing by width and height needs an empty problem list.
    for (std::size_t g = 0; g < out.grids.size(); ++g) {
        const Grid& gr = out.grids[g];
        if (static_cast<int>(gr.rows.size()) != out.height)
            problems.push_back({gr.lines.front(), "this grid has " + std::to_string(gr.rows.size()) +
                                                      " rows, the first one " + std::to_string(out.height)});
        for (std::size_t r = 0; r < gr.rows.size(); ++r)
            if (static_cast<int>(gr.rows[r].size()) != out.width) {
                problems.push_back({gr.lines[r], "row " + std::to_string(r) + " is " + std::to_string(gr.rows[r].size()) +
                                                     " cells wide, the first row of the sketch " +
                                                     std::to_string(out.width)});
            }
    }
    return true;
}

} // namespace tw::levelmake
