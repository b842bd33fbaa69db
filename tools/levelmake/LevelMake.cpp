/*
 * Turns the text sketch held in a level file's XML comment into that file's tile layers, and
 * checks whether a file still agrees with its sketch. makeLevel finds the sketch, lets Builder
 * choose a piece for each cell, and splices the encoded layers into the original text, so the
 * comments and other elements are copied and not written anew. Builder works in two passes,
 * because a piece depends on its neighbours: gather marks the cells, then build places the pieces.
 * The random-looking variety comes from a hash of level name and cell, so equal input gives equal
 * output; checkLevel relies on this when it makes the level again and compares.
 */
#include "tools/levelmake/LevelMake.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include <pugixml.hpp>

#include "game/level/LevelReader.h"
#include "game/level/TileNames.h"
#include "tools/assetgen/Autotile.h"

namespace tw::levelmake {

namespace at = tw::assetgen;

namespace {

constexpr int kIvy = at::kBackOverlayNumber;
// Back tiles numbered from here up, like the ivy, lie over a wall. gather therefore does not count
// them as wall when neighbours are joined.
constexpr int kFirstDecoration = 51;
constexpr int kLastDecoration = 56;
// The height written when the level tag has no h, and the number of rows in a new level's sketch.
constexpr int kDefaultHeight = 17;

// Strips the trailing marks that markedToken also writes: "gem**+" gives "gem". The result is a
// view into the caller's token and must not outlive it.
std::string_view baseName(std::string_view token) {
    while (!token.empty() && (token.back() == '+' || token.back() == '*')) token.remove_suffix(1);
    return token;
}

// ---- seeded variety ----

std::uint64_t mix(std::uint64_t h) {
    // Each step can be undone (a shifted xor, or a multiplication by an odd number modulo 2^64),
    // so different inputs keep different results.
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

// A number in [0, 1) fixed by the level, the cell and what it is asked for.
double roll(std::uint64_t seed, int x, int r, std::uint64_t what) {
    // `what` separates the draws made for one cell; the builder uses 1 to 7, each for its own
    // question. Changing one of these numbers or the factors changes the variety in existing
    // levels, and checkLevel would then report them.
    std::uint64_t h = mix(seed ^ mix(static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ULL +
                                     static_cast<std::uint64_t>(r) * 0xc2b2ae3d27d4eb4fULL + what));
    // Keeps the top 53 bits, as many as a double holds exactly, so the result cannot round up to
    // 1.
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

// Chooses by running share of the total weight. With kGroundFills, u = 0.5 passes 22 (up to 0.45)
// and stops at 50 (up to 0.85), while u = 0.9 gives 49. The weights need not add up to 1.
template <std::size_t N>
int pick(double u, const std::array<std::pair<int, double>, N>& weighted) {
    double total = 0;
    for (const auto& [n, w] : weighted) total += w;
    double acc = 0;
    for (const auto& [n, w] : weighted) {
        acc += w / total;
        if (u < acc) return n;
    }
    // Reached only if rounding leaves the last sum just below 1 and u falls in that gap.
    return weighted.back().first;
}

// Roots, big stones and now and then a fossil bone in a solid stretch of ground.
constexpr double kGroundVarietyShare = 0.14;
constexpr std::array<std::pair<int, double>, 3> kGroundFills{{{22, 0.45}, {50, 0.40}, {49, 0.15}}};
// Pictures and cracks on a wide wall, the other brick textures, and ivy under a ceiling.
constexpr double kDecorationShare = 0.07;
constexpr std::array<std::pair<int, double>, 6> kDecorations{
    {{56, 0.25}, {52, 0.20}, {51, 0.15}, {53, 0.15}, {54, 0.13}, {55, 0.12}}};
constexpr double kBackFillShare = 0.06;
constexpr std::array<std::pair<int, double>, 2> kBackFills{{{49, 0.5}, {50, 0.5}}};
constexpr double kIvyShare = 0.3;

// ---- the cells of the sketch ----

struct Cell {
    // Points into the sketch's legend, so the Sketch must outlive the Builder. The order is the
    // order of placing, which put turns into stacking.
    std::vector<const Piece*> pieces;
    bool ground = false; // counts as ground for the ground pieces around it
    bool back = false;   // a back-wall piece, for the back pieces around it
    bool girder = false; // an auto girder
};

// Makes the layers of one sketch. Call gather first, and build only if it returned true; build
// moves the planes out, so it is good for one call.
class Builder {
public:
    Builder(const Sketch& s, std::uint64_t seed, std::vector<Problem>& problems)
        : s_(s), seed_(seed), problems_(problems), w_(s.width), h_(s.height),
          cells_(static_cast<std::size_t>(w_) * h_), groundFill_(cells_.size(), 0),
          decorated_(cells_.size(), false), ivy_(cells_.size(), false) {}

    // Collects the pieces of all grids cell by cell, later grids adding to earlier ones, and sets
    // the flags that joining needs. Returns false if a character is missing from the legend.
    bool gather() {
        std::set<char> unknown;
        for (const Grid& g : s_.grids) {
            // Rows and columns beyond the sketch's size are ignored; a short row leaves its
            // remaining cells as the other grids have them.
            for (int r = 0; r < h_ && r < static_cast<int>(g.rows.size()); ++r) {
                const std::string& row = g.rows[r];
                for (int x = 0; x < w_ && x < static_cast<int>(row.size()); ++x) {
                    const char c = row[x];
                    auto it = s_.legend.find(c);
                    if (it == s_.legend.end()) {
                        // Each unknown character is reported once, at the first place it is met,
                        // however often it occurs.
                        if (unknown.insert(c).second)
                            problems_.push_back({g.lines[r], std::string("'") + c + "' (column " + std::to_string(x) +
                                                                 ", row " + std::to_string(r) +
                                                                 ") is not in the legend"});
                        continue;
                    }
                    Cell& cell = at(x, r);
                    const LegendEntry& e = it->second;
                    // A legend entry can make its cell count as ground without placing a ground
                    // piece there. The flag is only ever raised, so a later grid cannot take it
                    // back.
                    cell.ground = cell.ground || e.joins;
                    for (const Piece& p : e.pieces) {
                        cell.pieces.push_back(&p);
                        switch (p.kind) {
                        case Piece::Kind::GROUND: cell.ground = true; break;
                        case Piece::Kind::BACK: cell.back = true; break;
                        case Piece::Kind::GIRDER: cell.girder = true; break;
                        case Piece::Kind::TILE: {
                            // A tile named outright joins its automatic neighbours just as an
                            // automatic piece would, though its own token is placed unchanged.
                            const std::string_view name = baseName(p.token);
                            const AutoTile type = autoTileType(name);
                            if (type == AutoTile::GROUND) cell.ground = true;
                            if (type == AutoTile::BACK) {
                                const int n = autoTileNumber(name, type);
                                if (n != kIvy && n < kFirstDecoration) cell.back = true;
                            }
                            break;
                        }
                        }
                    }
                }
            }
        }
        return unknown.empty();
    }

    Layers build() {
        Layers out;
        out.width = w_;
        out.height = h_;
        // Row by row from the left: the checks against neighbouring variety look only at cells
        // already placed in this order.
        for (int r = 0; r < h_; ++r)
            for (int x = 0; x < w_; ++x)
                for (const Piece* p : at(x, r).pieces) place(x, r, *p);
        // These are the four letters layerOf can return, in the order they are written; a letter
        // missing here would lose its tiles. A letter with no tiles adds nothing.
        for (char name : {'b', 'g', 't', 'a'})
            for (auto& plane : planes_[name]) out.layers.push_back({name, std::move(plane)});
        return out;
    }

private:
    Cell& at(int x, int r) { return cells_[index(x, r)]; }
    const Cell& at(int x, int r) const { return cells_[index(x, r)]; }
    std::size_t index(int x, int r) const { return static_cast<std::size_t>(r) * w_ + x; }
    bool inside(int x, int r) const { return x >= 0 && r >= 0 && x < w_ && r < h_; }

    // Beyond the sketch the level goes on as its edge cell: the next level joins there with the
    // same edge profile, and the strip's rock runs on above and below.
    const Cell& clamped(int x, int r) const {
        // A cell in column 0 finds itself or a cell of its own column to the west, so a wall at
        // the edge is shaped as if it went on.
        return at(std::clamp(x, 0, w_ - 1), std::clamp(r, 0, h_ - 1));
    }

    // Sets one bit for each of the eight neighbours that `solid` accepts; autoPieceNumber turns
    // the result into a piece number.
    template <class Solid>
    std::uint8_t mask(int x, int r, Solid solid) const {
        std::uint8_t m = 0;
        auto bit = [&](int dx, int dy, std::uint8_t b) {
            if (solid(clamped(x + dx, r + dy))) m |= b;
        };
        bit(0, -1, at::kN);
        bit(1, 0, at::kE);
        bit(0, 1, at::kS);
        bit(-1, 0, at::kW);
        bit(1, -1, at::kNE);
        bit(1, 1, at::kSE);
        bit(-1, 1, at::kSW);
        bit(-1, -1, at::kNW);
        return m;
    }

    // Outside the sketch nothing is flagged, unlike clamped, which repeats the edge.
    bool flagged(const std::vector<bool>& v, int x, int r) const { return inside(x, r) && v[index(x, r)]; }
    // West and the three cells above are the neighbours already placed in row order. The other
    // four are still undecided and make the same test when their turn comes.
    bool anyBefore(const std::vector<bool>& v, int x, int r) const {
        return flagged(v, x - 1, r) || flagged(v, x - 1, r - 1) || flagged(v, x, r - 1) || flagged(v, x + 1, r - 1);
    }

    // Puts a token into the first plane of the layer that is free at this cell, and opens a new
    // plane when none is. Two 'b' tokens on one cell thus land in two planes in the order they
    // were put, and the later one is drawn on top.
    void put(char layer, int x, int r, std::string token) {
        auto& planes = planes_[layer];
        const std::size_t i = index(x, r);
        for (auto& plane : planes)
            if (plane[i] == "-") {
                plane[i] = std::move(token);
                return;
            }
        planes.emplace_back(cells_.size(), "-");
        planes.back()[i] = std::move(token);
    }

    void place(int x, int r, const Piece& p) {
        switch (p.kind) {
        // Only the bare name decides the layer; the token goes in with its rotation and flip
        // marks.
        case Piece::Kind::TILE: put(layerOf(baseName(p.token)), x, r, p.token); break;
        case Piece::Kind::GROUND: put('g', x, r, "ground" + std::to_string(groundPiece(x, r, p.plain))); break;
        case Piece::Kind::BACK: placeBack(x, r, p.plain); break;
        case Piece::Kind::GIRDER: put('b', x, r, "girder" + std::to_string(girderPiece(x, r))); break;
        }
    }

    int groundPiece(int x, int r, bool plain) {
        // Only piece 1 may be swapped for a variety fill. Any other number is shaped by its
        // neighbours and is returned as it is.
        const int n = at::autoPieceNumber(mask(x, r, [](const Cell& c) { return c.ground; }));
        if (n != 1 || plain) return n;
        // Never two fills side by side: they would read as a pattern.
        const std::size_t i = index(x, r);
        // groundFill_ stays 0 where no variety was chosen. Looking west and at the row above is
        // enough, since the remaining neighbours look back at this cell later.
        for (auto [dx, dy] : {std::pair{-1, 0}, {-1, -1}, {0, -1}, {1, -1}})
            if (inside(x + dx, r + dy) && groundFill_[index(x + dx, r + dy)]) return n;
        if (roll(seed_, x, r, 1) >= kGroundVarietyShare) return n;
        groundFill_[i] = pick(roll(seed_, x, r, 2), kGroundFills);
        return groundFill_[i];
    }

    void placeBack(int x, int r, bool plain) {
        // The wall piece is fixed by the neighbours first. After that a cell gets at most one
        // extra: ivy, a decoration, or another fill number.
        int n = at::autoPieceNumber(mask(x, r, [](const Cell& c) { return c.back; }));
        int overlay = 0;
        if (!plain) {
            const std::size_t i = index(x, r);
            // Ivy hangs from the top row of a wall into the wall below it.
            const bool top = !clamped(x, r - 1).back && inside(x, r + 1) && at(x, r + 1).back;
            if (top && !flagged(ivy_, x - 1, r) && roll(seed_, x, r, 3) < kIvyShare) {
                // The ivy to the west was ruled out above, so two ivy cells never stand side by
                // side in a row.
                ivy_[i] = true;
                overlay = kIvy;
            } else if (n == 1 && !flagged(ivy_, x, r - 1) && !anyBefore(decorated_, x, r) &&
                       roll(seed_, x, r, 4) < kDecorationShare) {
                // Gets here only on piece 1, with no ivy right above and no decoration on the four
                // neighbours already placed. Decorations chosen here therefore never touch, even
                // at corners.
                decorated_[i] = true;
                overlay = pick(roll(seed_, x, r, 5), kDecorations);
            } else if (n == 1 && roll(seed_, x, r, 6) < kBackFillShare) {
                // Replaces the wall piece instead of lying over it. Nothing is compared with the
                // neighbours, so two such fills may meet.
                n = pick(roll(seed_, x, r, 7), kBackFills);
            }
        }
        put('b', x, r, "back" + std::to_string(n));
        // Later in the file, so drawn over the wall it hangs on.
        if (overlay) put('b', x, r, "back" + std::to_string(overlay));
    }

    // The arms reach every girder beside it; a run that meets a wall also reaches into the wall,
    // and a lone girder reaches every wall beside it.
    int girderPiece(int x, int r) const {
        // Both tests stop at the sketch's edge: a girder gets no arm towards a neighbour outside
        // it.
        auto girder = [&](int dx, int dy) { return inside(x + dx, r + dy) && at(x + dx, r + dy).girder; };
        auto wall = [&](int dx, int dy) { return inside(x + dx, r + dy) && at(x + dx, r + dy).ground; };
        bool n = girder(0, -1), e = girder(1, 0), s = girder(0, 1), w = girder(-1, 0);
        const bool lone = !(n || e || s || w);
        const bool n0 = n, e0 = e, s0 = s, w0 = w;
        // An arm into ground needs a girder on the opposite side, or no girder beside it at all.
        // With a girder to the east and ground to the west, w becomes true and the result is piece
        // 1; with a girder to the north and ground to the east, no east arm is added and it stays
        // piece 15.
        n = n || (wall(0, -1) && (lone || s0));
        s = s || (wall(0, 1) && (lone || n0));
        e = e || (wall(1, 0) && (lone || w0));
        w = w || (wall(-1, 0) && (lone || e0));
        static const std::map<std::array<bool, 4>, int> pieces = {
            {{0, 1, 0, 1}, 1},  {{1, 0, 1, 0}, 2},  {{1, 1, 1, 1}, 3},  {{0, 1, 1, 0}, 4},  {{0, 0, 1, 1}, 5},
            {{1, 1, 0, 0}, 6},  {{1, 0, 0, 1}, 7},  {{0, 1, 1, 1}, 8},  {{1, 1, 0, 1}, 9},  {{1, 1, 1, 0}, 10},
            {{1, 0, 1, 1}, 11}, {{0, 1, 0, 0}, 12}, {{0, 0, 0, 1}, 13}, {{0, 0, 1, 0}, 14}, {{1, 0, 0, 0}, 15},
            {{0, 0, 0, 0}, 18},
        };
        // The key is north, east, south, west. All 16 combinations are in the table, so at()
        // cannot throw.
        return pieces.at({n, e, s, w});
    }

    const Sketch& s_;
    std::uint64_t seed_;
    std::vector<Problem>& problems_;
    // Members are initialised in the order they are declared: w_ and h_ must stay above cells_,
    // and cells_ above the vectors sized from it.
    int w_, h_;
    std::vector<Cell> cells_;
    std::vector<int> groundFill_;
    std::vector<bool> decorated_, ivy_;
    // For each layer letter its planes, bottom first. A plane holds one token per cell, row by
    // row, with "-" for empty.
    std::map<char, std::vector<std::vector<std::string>>> planes_;
};

// ---- the file's text ----

int lineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(
                                                                          std::min(offset, text.size())),
                                           '\n'));
}

// Offsets are into the scanned text, so makeLevel can cut and copy by them.
struct Tag {
    std::string name;
    std::size_t begin = 0, end = 0; // '<' .. one past '>'
    bool closing = false, selfClosing = false;
};

struct Comment {
    std::size_t textBegin = 0, textEnd = 0;
};

// The tags and comments of a well-formed document, in order.
void scan(std::string_view text, std::vector<Tag>& tags, std::vector<Comment>& comments) {
    // Leans on makeLevel having parsed the text already, so it does no error reporting; an end
    // mark that is not found just moves to the end of the text. Comments and CDATA have to be
    // tested before the plain "<!", which would match them too.
    std::size_t i = 0;
    auto skipTo = [&](std::string_view end) {
        std::size_t p = text.find(end, i);
        i = p == std::string_view::npos ? text.size() : p + end.size();
    };
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            const std::size_t begin = i + 4;
            skipTo("-->");
            // skipTo has moved i past "-->", so i - 3 is where the comment's text ends:
            // "<!--ab-->" gives 4 to 6.
            comments.push_back({begin, i - 3});
        } else if (rest.starts_with("<?")) {
            skipTo("?>");
        } else if (rest.starts_with("<![CDATA[")) {
            skipTo("]]>");
        } else if (rest.starts_with("<!")) {
            skipTo(">");
        } else {
            Tag t;
            t.begin = i;
            std::size_t p = i + 1;
            if (p < text.size() && text[p] == '/') t.closing = true, ++p;
            std::size_t nameEnd = p;
            while (nameEnd < text.size() && !std::isspace(static_cast<unsigned char>(text[nameEnd])) &&
                   text[nameEnd] != '>' && text[nameEnd] != '/')
                ++nameEnd;
            t.name = std::string(text.substr(p, nameEnd - p));
            // XML allows '>' inside a quoted attribute value, so only one outside quotes ends the
            // tag.
            char quote = 0;
            p = nameEnd;
            for (; p < text.size(); ++p) {
                const char c = text[p];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            t.end = std::min(p + 1, text.size());
            t.selfClosing = !t.closing && p > 0 && text[p - 1] == '/';
            tags.push_back(std::move(t));
            i = tags.back().end;
        }
    }
}

bool isLayer(const std::string& name) { return name == "b" || name == "g" || name == "t" || name == "a"; }

// Sets (or, with onlyIfMissing, adds) one attribute in a start tag's text.
std::string setAttribute(std::string tag, const std::string& name, const std::string& value, bool onlyIfMissing) {
    // Starts after the element's name and skips quoted values, so only real attribute names are
    // compared.
    const std::size_t p = tag.find_first_of(" \t\r\n/>");
    char quote = 0;
    for (std::size_t i = p; i < tag.size(); ++i) {
        const char c = tag[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        // The space before and the '=' after make the match a whole name: "w" matches neither the
        // end of "aw" nor the start of "width".
        if (!std::isspace(static_cast<unsigned char>(tag[i - 1])) || tag.compare(i, name.size(), name) != 0) continue;
        std::size_t j = i + name.size();
        while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
        if (j >= tag.size() || tag[j] != '=') continue;
        ++j;
        while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
        if (j >= tag.size() || (tag[j] != '"' && tag[j] != '\'')) continue;
        const std::size_t close = tag.find(tag[j], j + 1);
        if (close == std::string::npos) break;
        // Only the text between the quotes changes, so spacing and quote style stay. If the
        // attribute exists and onlyIfMissing is set, the tag goes back unchanged.
        if (!onlyIfMissing) tag.replace(j + 1, close - j - 1, value);
        return tag;
    }
    // A new attribute goes last, so "w" then "h" read in their usual order.
    std::size_t end = tag.size() - 1;
    // In a self-closing tag the attribute has to go before the "/" as well.
    if (end > 0 && tag[end - 1] == '/') --end;
    tag.insert(end, " " + name + "=\"" + value + "\"");
    return tag;
}

std::string markedToken(const Tile& t) {
    std::string s = t.type;
    // Stars count quarter turns: -90 is one, 180 two, 90 three, and 0 gives none. max keeps a
    // negative count from becoming a huge size_t.
    const int stars = t.rotation == -90 ? 1 : t.rotation == 180 ? 2 : t.rotation == 90 ? 3 : t.rotation / 90;
    s.append(static_cast<std::size_t>(std::max(stars, 0)), '*');
    if (t.flipped) s += '+';
    return s;
}

} // namespace

// Expects a name without marks, as baseName leaves it. Anything not recognised goes to 't'.
char layerOf(std::string_view name) {
    const AutoTile type = autoTileType(name);
    if (type == AutoTile::BACK || type == AutoTile::GIRDER) return 'b';
    if (type == AutoTile::GROUND || name == "grab_tile1" || name == "grab_tile2" || name == "metal_tile") return 'g';
    if (name == "gem" || name == "gem_small" || name == "key") return 'a';
    return 't';
}

std::uint64_t seedFor(std::string_view levelName) {
    // This is the FNV-1a hash. The seed depends on nothing but the name, so renaming a level gives
    // it different variety.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : levelName) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

Layers buildLayers(const Sketch& sketch, std::uint64_t seed, std::vector<Problem>& problems) {
    Builder b(sketch, seed, problems);
    // The empty result looks like a level without tiles, so the caller has to look at `problems`
    // to tell them apart.
    if (!b.gather()) return {};
    return b.build();
}

// Writes cells as comma-separated runs without the empty tail: "-", "-", "gem", "gem", "gem", "-"
// becomes "-:2,gem:3". A run may go on over the end of a row. With no tiles the result is empty
// and makeLevel leaves the layer out.
std::string encodeLayer(const std::vector<std::string>& cells) {
    std::size_t n = cells.size();
    while (n > 0 && cells[n - 1] == "-") --n;
    std::string out;
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && cells[j] == cells[i]) ++j;
        if (!out.empty()) out += ',';
        out += cells[i];
        if (j - i > 1) out += ':' + std::to_string(j - i);
        i = j;
    }
    return out;
}

Made makeLevel(std::string_view text, std::string_view levelName) {
    Made made;
    pugi::xml_document doc;
    // The parsed document is used only to prove the text well-formed. The edits are made on the
    // text itself, since saving the document would change its formatting.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        made.problems.push_back({lineAt(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0))),
                                 std::string("not well-formed XML: ") + parsed.description()});
        return made;
    }
    std::vector<Tag> tags;
    std::vector<Comment> comments;
    scan(text, tags, comments);

    Sketch sketch;
    bool found = false;
    for (const Comment& c : comments) {
        // A fresh list for each comment: complaints about comments that are no sketch are dropped.
        // The first comment accepted as a sketch is used, even when it has problems, which then
        // end the run.
        std::vector<Problem> problems;
        if (parseSketch(text.substr(c.textBegin, c.textEnd - c.textBegin), lineAt(text, c.textBegin), sketch, problems)) {
            found = true;
            made.problems = std::move(problems);
            break;
        }
    }
    if (!found) {
        made.problems.push_back({0, "no sketch: no comment holds a grid of numbered rows (\" 0 ####\", \" 1 ####\", ...)"});
        return made;
    }
    if (!made.problems.empty()) return made;
    const Layers layers = buildLayers(sketch, seedFor(levelName), made.problems);
    if (!made.problems.empty()) return made;

    auto level = std::find_if(tags.begin(), tags.end(), [](const Tag& t) { return !t.closing && t.name == "level"; });
    if (level == tags.end()) {
        made.problems.push_back({0, "no <level> element"});
        return made;
    }
    // The level's own layer elements, by their spans.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // depth is 1 directly inside the level. In <level><g>..</g></level> the <g> raises it to 2,
    // </g> brings it back to 1 and closes the span, and </level> reaches 0 and ends the search.
    // Elements of the same name nested deeper are left alone.
    if (!level->selfClosing) {
        int depth = 1;
        std::size_t openBegin = 0;
        bool openLayer = false;
        for (auto t = level + 1; t != tags.end(); ++t) {
            if (t->closing) {
                --depth;
                if (depth == 1 && openLayer) spans.push_back({openBegin, t->end}), openLayer = false;
                if (depth == 0) break;
            } else if (t->selfClosing) {
                if (depth == 1 && isLayer(t->name)) spans.push_back({t->begin, t->end});
            } else {
                if (depth == 1 && isLayer(t->name)) openBegin = t->begin, openLayer = true;
                ++depth;
            }
        }
    }

    std::string block;
    for (const LayerGrid& l : layers.layers) {
        const std::string tokens = encodeLayer(l.cells);
        if (tokens.empty()) continue;
        block += std::string("<") + l.name + ">" + tokens + "</" + l.name + ">\n";
    }

    std::string startTag(text.substr(level->begin, level->end - level->begin));
    const bool selfClosing = level->selfClosing;
    // The element needs a body now, so "<level />" first becomes "<level >" and then "<level>";
    // the closing tag is added with the layers below.
    if (selfClosing) {
        startTag.erase(startTag.size() - 2, 1); // "/>" -> ">"
        while (startTag.size() >= 2 && std::isspace(static_cast<unsigned char>(startTag[startTag.size() - 2])))
            startTag.erase(startTag.size() - 2, 1);
    }
    // The width follows the sketch and overwrites an old value; a height already in the file is
    // kept.
    startTag = setAttribute(startTag, "w", std::to_string(layers.width), false);
    startTag = setAttribute(startTag, "h", std::to_string(kDefaultHeight), true);

    std::string out(text.substr(0, level->begin));
    out += startTag;
    std::size_t pos = level->end;
    if (selfClosing) {
        out += "\n" + block + "</level>";
    } else if (spans.empty()) {
        // No layers yet: they go first, on their own lines.
        if (pos < text.size() && text[pos] == '\n') out += '\n', ++pos;
        else out += '\n';
        out += block;
    } else {
        // All new layers go where the first old one stood. The old ones are cut out together with
        // the line end after each, because the block brings its own; text between them is kept.
        bool placed = false;
        for (auto [b, e] : spans) {
            out.append(text.substr(pos, b - pos));
            if (!placed) out += block, placed = true;
            pos = e;
            if (pos < text.size() && text[pos] == '\n') ++pos;
        }
    }
    out.append(text.substr(pos));
    made.text = std::move(out);
    // Set only here, so each earlier return leaves the reason in `problems` and no text to write.
    made.ok = true;
    return made;
}

std::string newLevelText(std::string_view name, int width) {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!--\n" + std::string(name) +
                    ": what the level teaches, how it is crossed, its gems and how they add up to the level\n"
                    "list's figure.\n\nSketch (rows 0-16, levelmake's default legend):\n";
    // Rows 0 to 3 and 13 to 16 are solid, rows 4 to 12 open. Numbers below 10 get a leading space
    // so that the columns line up.
    for (int r = 0; r < kDefaultHeight; ++r) {
        const bool open = r > 3 && r < 13;
        s += (r < 10 ? " " : "") + std::to_string(r) + " " + std::string(static_cast<std::size_t>(width), open ? '.' : '#') + "\n";
    }
    return s + "-->\n<level w=\"" + std::to_string(width) + "\" h=\"" + std::to_string(kDefaultHeight) + "\">\n</level>\n";
}

// Makes the level again in memory and compares. An empty result means the file is exactly what
// makeLevel would write; otherwise the most telling difference is looked for, from width to tiles
// to mere spelling.
std::vector<Problem> checkLevel(std::string_view text, std::string_view levelName) {
    Made made = makeLevel(text, levelName);
    if (!made.ok) return made.problems;
    if (made.text == text) return {};

    const LevelFileContents want = LevelReader::read(made.text);
    const LevelFileContents have = LevelReader::read(text);
    std::map<std::pair<int, int>, std::vector<std::string>> a, b;
    // Cells are keyed by negated yT first, then xT, so the maps run row by row and the "first"
    // cell reported is the first in that order. The message prints the column before the row.
    for (const Tile& t : want.tiles) a[{-t.yT, t.xT}].push_back(markedToken(t));
    for (const Tile& t : have.tiles) b[{-t.yT, t.xT}].push_back(markedToken(t));
    std::set<std::pair<int, int>> keys;
    // Sorted so that the order of tiles within a cell does not count as a difference. `keys` takes
    // cells from both sides, so a tile found in only one of them is noticed.
    for (auto& [k, v] : a) std::sort(v.begin(), v.end()), keys.insert(k);
    for (auto& [k, v] : b) std::sort(v.begin(), v.end()), keys.insert(k);
    int differing = 0;
    std::string first;
    auto list = [](const std::vector<std::string>* v) {
        if (!v || v->empty()) return std::string("nothing");
        std::string s;
        for (const auto& t : *v) s += (s.empty() ? "" : " ") + t;
        return s;
    };
    for (const auto& k : keys) {
        auto ia = a.find(k);
        auto ib = b.find(k);
        const std::vector<std::string>* va = ia == a.end() ? nullptr : &ia->second;
        const std::vector<std::string>* vb = ib == b.end() ? nullptr : &ib->second;
        if ((va ? *va : std::vector<std::string>{}) == (vb ? *vb : std::vector<std::string>{})) continue;
        if (differing++ == 0)
            first = "(" + std::to_string(k.second) + ", " + std::to_string(k.first) + "): the sketch makes " + list(va) +
                    ", the file has " + list(vb);
    }
    const int line = have.levelLine;
    // A wrong width is reported alone, ahead of any differing cells.
    if (have.w != want.w)
        return {{line, "w=" + std::to_string(have.w) + " but the sketch is " + std::to_string(want.w) +
                           " wide; run tumblewag-levelmake on it"}};
    if (differing > 0)
        return {{line, "the layers differ from the sketch in " + std::to_string(differing) +
                           (differing == 1 ? " cell, at " : " cells, first at ") + first +
                           "; run tumblewag-levelmake on it"}};
    // Width and tiles agree but the text does not, for example when a run is written out as
    // "gem,gem" instead of "gem:2".
    return {{line, "the layers hold the sketch's tiles but not as tumblewag-levelmake writes them; run it on the file"}};
}

} // namespace tw::levelmake
