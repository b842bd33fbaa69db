/*
 * Turns the XML text of a level into tiles, connections and paths, collecting a fault for what it
 * cannot use. The reading parses the document, finds the level element and settles the width
 * first, because cells are placed by wrapping a running number at that width. It then walks the
 * child elements: layer text becomes tiles, the others are read attribute by attribute. A failure
 * up to the width ends the reading with hasLevel false, while a later one costs only the token or
 * element it is in. Path text is kept raw here and turned into points by a separate call.
 */
#include "game/level/LevelReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include <pugixml.hpp>

namespace tw {

namespace {

void addFault(std::vector<LevelFault>* faults, int line, std::string what) {
    if (faults) faults->push_back({line, std::move(what)});
}

// Line numbers of byte offsets, for faults.
class LineIndex {
public:
    // Collects the newline offsets in ascending order, which the binary search in lineOf relies
    // on.
    explicit LineIndex(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') breaks_.push_back(i);
    }
    int lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        auto it = std::lower_bound(breaks_.begin(), breaks_.end(), static_cast<std::size_t>(offset));
        return static_cast<int>(it - breaks_.begin()) + 1;
    }

private:
    std::vector<std::size_t> breaks_;
};

// The whole text content of an element, in document order, without recursion.
std::string textContent(const pugi::xml_node& element) {
    std::string out;
    pugi::xml_node n = element.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != element && !n.next_sibling()) n = n.parent();
        // The climb stops at the element itself; going on to its sibling would mix the next
        // layer's text into this one.
        if (!n || n == element) break;
        n = n.next_sibling();
    }
    return out;
}

// On failure `value` keeps what the caller put there, since parseInt writes only on success.
bool readIntAttribute(const pugi::xml_node& e, const char* name, int& value, int line,
                      std::vector<LevelFault>* faults) {
    pugi::xml_attribute a = e.attribute(name);
    if (!a) {
        addFault(faults, line, std::string("<") + e.name() + "> has no \"" + name + "\" attribute");
        return false;
    }
    if (!LevelReader::parseInt(a.value(), value)) {
        addFault(faults, line,
                 std::string("<") + e.name() + "> attribute \"" + name + "\" " + LevelReader::intProblem(a.value()) +
                     ": \"" + a.value() + "\"");
        return false;
    }
    return true;
}

} // namespace

// Meant only for text parseInt has refused: digits alone are then taken as a range problem without
// checking the value. "3000000000" is reported as above the range, "-" and "1x" as not whole
// numbers.
std::string LevelReader::intProblem(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    const bool whole = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole) return "is not a whole number";
    return text.front() == '-' ? "is out of range (below -2147483648)" : "is out of range (above 2147483647)";
}

bool LevelReader::parseInt(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '-' && text.size() == 1) return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // from_chars stops at the first character it cannot use, so "12a" parses as 12 with ptr short
    // of the end; comparing ptr with last is what refuses it.
    if (ec != std::errc() || ptr != last) return false;
    value = v;
    return true;
}

// A token is a name, then stars, then pluses, then an optional colon and repeat count. With w = 10
// and the cursor at cell 9, "gem*+:3" gives three flipped gems turned by -90, at (9, 0), (0, -1)
// and (1, -1).
std::vector<Tile> LevelReader::makeList(std::string_view layer, int w, std::vector<LevelFault>* faults, int line,
                                        std::size_t budget) {
    std::vector<Tile> out;
    // The cursor as one running cell number, so long empty runs cost nothing.
    const long long width = std::max(w, 1);
    long long cell = 0;
    bool overBudget = false;
    std::size_t tokenNo = 0;
    std::size_t pos = 0;
    while (true) {
        std::size_t comma = layer.find(',', pos);
        std::string_view token = layer.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        ++tokenNo;

        std::string_view cellText = token;
        int count = 1;
        if (std::size_t colon = token.find(':'); colon != std::string_view::npos) {
            cellText = token.substr(0, colon);
            std::string_view rest = token.substr(colon + 1);
            // Only the text up to a second colon counts: "gem:2:5" repeats twice.
            std::string_view countText = rest.substr(0, rest.find(':'));
            if (!parseInt(countText, count)) {
                addFault(faults, line,
                         "token " + std::to_string(tokenNo) + " \"" + std::string(token.substr(0, 40)) +
                             "\": repeat count " + intProblem(countText) + "; taken as 1");
                count = 1;
            }
        }
        // The fault does not skip the token: it still takes up one cell, so the tokens after it
        // keep their places. An empty layer is one empty token.
        if (token.empty())
            addFault(faults, line, "token " + std::to_string(tokenNo) + " is empty (two commas in a row or a trailing comma)");

        bool flipped = false;
        // Marks come off the end, pluses before stars. "gem*+" loses both, but "gem+*" loses only
        // its star and keeps the plus in its name, unflipped.
        while (!cellText.empty() && cellText.back() == '+') {
            cellText.remove_suffix(1);
            flipped = true;
        }
        long long stars = 0;
        while (!cellText.empty() && cellText.back() == '*') {
            cellText.remove_suffix(1);
            ++stars;
        }
        // The cap keeps the product at 90000000 or less, so it fits an int however many stars
        // there are. One star gives -90, two 180, three 90; from four on the angle is left
        // unreduced, as 360, 450 and so on.
        long long turn = std::min(stars, 1000000LL) * 90;
        int rotation = turn == 90 ? -90 : turn == 270 ? 90 : static_cast<int>(turn);

        if (cellText.size() > MAX_NAME) {
            addFault(faults, line,
                     "token " + std::to_string(tokenNo) + ": a tile name longer than " + std::to_string(MAX_NAME) +
                         " characters; its cells are left empty");
            // Handled as an empty run, so the cursor still moves by the full count and later tiles
            // stay in their cells.
            cellText = "-";
        }
        // A count of zero or less places nothing and leaves the cursor where it is, without a
        // fault.
        if (count >= 1) {
            if (cellText == "-") {
                cell += count;
            } else {
                for (int i = 0; i < count; ++i) {
                    // Tested for each copy, because a single token may ask for up to 2147483647 of
                    // them.
                    if (out.size() >= budget) {
                        if (!overBudget)
                            addFault(faults, line, "more than " + std::to_string(MAX_TILES) + " tiles; the rest are left out");
                        overBudget = true;
                        break;
                    }
                    // With width 10, cell 23 lands at xT = 3, yT = -2.
                    out.push_back(Tile{std::string(cellText), static_cast<int>(cell % width),
                                       -static_cast<int>(cell / width), rotation, flipped});
                    ++cell;
                }
            }
            // Checked after the token is placed, so tiles of the token that crosses the limit are
            // kept. Stopping here also bounds the cursor: one more token can add no more than one
            // int's worth to it.
            if (cell / width > MAX_ROWS) {
                addFault(faults, line, "the layer runs past row " + std::to_string(MAX_ROWS) + "; the rest is left out");
                break;
            }
        }
        if (overBudget || comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return out;
}

// Commas and closing brackets end a number; opening brackets and '>' are skipped wherever they
// stand. "[3,4]>[3,9]" stores 3 at the comma, adds (3, 4) at the bracket, then does the same for
// (3, 9). An empty text succeeds with no points.
bool LevelReader::readPathPoints(std::string_view str, std::vector<eng::Vec2>& points, std::string* error) {
    std::string acc;
    int pendingX = 0;
    bool haveX = false;
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    for (char ch : str) {
        if (ch == ']') {
            int y = 0;
            if (!haveX) return fail("\"]\" without an x before it in \"" + std::string(str.substr(0, 60)) + "\"");
            if (!parseInt(acc, y)) return fail("path y \"" + acc + "\" " + intProblem(acc));
            points.push_back({static_cast<float>(pendingX), static_cast<float>(y)});
            acc.clear();
            haveX = false;
        } else if (ch == ',') {
            if (!parseInt(acc, pendingX)) return fail("path x \"" + acc + "\" " + intProblem(acc));
            haveX = true;
            acc.clear();
        } else if (ch == '>' || ch == '[') {
            continue;
        } else {
            // Bounds the buffer, and with it the number quoted in a fault.
            if (acc.size() > 32) return fail("path number too long in \"" + std::string(str.substr(0, 60)) + "\"");
            acc += ch;
        }
    }
    // Leftover digits or an x without its y mean the last point was never closed, as in
    // "[3,4]>[5,".
    if (!acc.empty() || haveX) return fail("path text ends inside a point: \"" + std::string(str.substr(0, 60)) + "\"");
    return true;
}

LevelFileContents LevelReader::read(std::string_view text, std::vector<LevelFault>* faults) {
    LevelFileContents out;
    LineIndex lines(text);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        addFault(faults, lines.lineOf(parsed.offset), std::string("not well-formed XML: ") + parsed.description());
        return out;
    }
    // Takes the first element named "level" at any depth, so it need not be the root.
    pugi::xml_node level = doc.find_node([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), "level") == 0;
    });
    if (!level) {
        addFault(faults, 0, "no <level> element");
        return out;
    }
    out.levelLine = lines.lineOf(level.offset_debug());
    int w = 0;
    if (!readIntAttribute(level, "w", w, out.levelLine, faults)) return out;
    if (w < 1 || w > MAX_WIDTH) {
        addFault(faults, out.levelLine, "level width w=" + std::to_string(w) + " is outside 1.." + std::to_string(MAX_WIDTH));
        return out;
    }
    // From here on the level counts as usable: a missing or bad "h" only leaves h at 0 and
    // hasHeight false.
    out.hasLevel = true;
    out.w = w;
    out.hasHeight = readIntAttribute(level, "h", out.h, out.levelLine, faults);

    for (pugi::xml_node child = level.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const int line = lines.lineOf(child.offset_debug());
        const std::string_view name = child.name();
        if (name == "b" || name == "g" || name == "t" || name == "a") {
            // The layers share one allowance: after 60000 tiles the next layer may add 5536. The
            // min keeps the unsigned subtraction from wrapping round.
            std::size_t budget = MAX_TILES - std::min(MAX_TILES, out.tiles.size());
            std::vector<Tile> layer = makeList(textContent(child), w, faults, line, budget);
            // Taken before the append, so layers of 10 and 5 tiles get the ranges 0..10 and
            // 10..15, the end excluded.
            const std::size_t begin = out.tiles.size();
            out.tiles.insert(out.tiles.end(), std::make_move_iterator(layer.begin()), std::make_move_iterator(layer.end()));
            out.layers.push_back({name[0], line, begin, out.tiles.size()});
        } else if (name == "conn") {
            Level::Connection c;
            bool ok = readIntAttribute(child, "sx", c.xStart, line, faults);
            // The read stands left of `&&` so that it runs even after an earlier failure, and each
            // bad attribute gets its own fault.
            ok = readIntAttribute(child, "sy", c.yStart, line, faults) && ok;
            ok = readIntAttribute(child, "mx", c.xEnd, line, faults) && ok;
            ok = readIntAttribute(child, "my", c.yEnd, line, faults) && ok;
            if (ok) {
                out.connections.push_back(c);
                // Added together with the connection, so the same index finds both; paths and
                // pathLines are paired the same way.
                out.connectionLines.push_back(line);
            }
        } else if (name == "path") {
            Level::Path p;
            bool ok = readIntAttribute(child, "x", p.xStart, line, faults);
            ok = readIntAttribute(child, "y", p.yStart, line, faults) && ok;
            pugi::xml_attribute pts = child.attribute("pts");
            if (!pts) {
                addFault(faults, line, "<path> has no \"pts\" attribute");
                ok = false;
            }
            p.str = pts.value();
            if (ok) {
                out.paths.push_back(std::move(p));
                out.pathLines.push_back(line);
            }
        }
    }
    return out;
}

} // namespace tw
