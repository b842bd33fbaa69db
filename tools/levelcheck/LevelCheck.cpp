/*
 * Checks level files against the rules of the game and returns what breaks them as a list of
 * faults with file and line. A folder check runs the file check on each .xml file, which hands its
 * text to the text check. That one lets LevelReader parse the text, then runs a set of independent
 * checks over the parsed contents, all adding to one list that is sorted by line at the end. Rows
 * count downwards from 0, while a tile's yT counts the other way, so a tile's row is -yT
 * throughout.
 */
#include "tools/levelcheck/LevelCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/level/LevelList.h"
#include "game/level/LevelReader.h"
#include "game/level/TileNames.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

// The rows of the camera's band, as every level keeps them at its edges.
constexpr int CEILING_ROW = 3;
// Rows 4 to 12 lie between ceiling and floor. The messages in edges() and band() spell these row
// numbers out, and band() also compares with 2 and 14 directly, so a change here has to be carried
// over there.
constexpr int FLOOR_ROW = 13;
constexpr int LAST_ROW = 16;
constexpr int MAX_LOCK_KEYS = 9; // the lock's counter pictures show 0 to 9

// Narrower than stopsTheHead: a metal tile blocks the dog but does not count as ground at a
// level's edge.
bool isGroundLike(std::string_view n) {
    return autoTileType(n) == AutoTile::GROUND || n == "grab_tile1" || n == "grab_tile2";
}

// Anything that stops the dog's head for good: it latches, is blocked or dies. Clouds vanish,
// flip tiles let it through, so neither closes a column.
bool stopsTheHead(std::string_view n) {
    if (isGroundLike(n)) return true;
    // Built once, on the first call. The views point at string literals, which live as long as the
    // program.
    static const std::set<std::string_view> stoppers = {
        "metal_tile", "spikes", "mine", "pipe1", "pipe2", "pipe3", "pipe4", "doghouse_pad", "doghouse", "doghouse_big",
        "crusher_top", "crusher_bottom", "flame_box", "door_end", "door_body", "red_tile", "blue_tile",
        "red_switch", "blue_switch"};
    return stoppers.count(n) != 0;
}

bool followsPath(std::string_view n) { return n == "spinner" || n == "dice_blade" || n == "knife"; }

// Takes a row, not a yT, so callers negate a tile's yT first.
std::string cell(int x, int r) { return "(" + std::to_string(x) + ", " + std::to_string(r) + ")"; }

// "row 8 is" or "rows 14, 15 are".
std::string rowsAre(const std::vector<int>& rows) {
    // Callers test for an empty list first, since one would read as "rows" followed by no number.
    std::string s = rows.size() == 1 ? "row " : "rows ";
    for (std::size_t i = 0; i < rows.size(); ++i) s += (i ? ", " : "") + std::to_string(rows[i]);
    return s + (rows.size() == 1 ? " is" : " are");
}

// Holds the indexes that the checks share and adds each fault to the caller's list. It keeps
// references to the contents and to that list, so both must outlive it. No check depends on the
// result of another, so their order matters only for the order of faults on the same line.
class Checker {
public:
    Checker(const LevelFileContents& c, std::string file, std::vector<LevelCheck::Fault>& out)
        : c_(c), file_(std::move(file)), out_(out) {
        // Each tile starts with the level's own line; tiles inside a layer's half-open range
        // [begin, end) then get that layer's line.
        lineOf_.assign(c.tiles.size(), c.levelLine);
        for (const auto& layer : c.layers)
            for (std::size_t i = layer.begin; i < layer.end; ++i) lineOf_[i] = layer.line;
        // A tile at xT 4, yT -7 is filed under {4, 7}. Layers can overlap, so a cell keeps a list
        // of indices, in tile order.
        for (std::size_t i = 0; i < c.tiles.size(); ++i) cells_[{c.tiles[i].xT, -c.tiles[i].yT}].push_back(i);
    }

    void fault(int line, std::string what) { out_.push_back({file_, line, std::move(what)}); }
    // Reports against the line of the tile's layer, with name and cell in the text to tell apart
    // tiles that share the line.
    void tileFault(std::size_t i, const std::string& what) {
        const Tile& t = c_.tiles[i];
        fault(lineOf_[i], "\"" + t.type + "\" at " + cell(t.xT, -t.yT) + ": " + what);
    }

    // Indices of the tiles at a cell named `name` (any layer).
    std::vector<std::size_t> at(int x, int r, std::string_view name) const {
        std::vector<std::size_t> out;
        auto it = cells_.find({x, r});
        if (it == cells_.end()) return out;
        for (std::size_t i : it->second)
            if (c_.tiles[i].type == name) out.push_back(i);
        return out;
    }
    // True when at least one tile in the cell, on whichever layer, passes the test; an empty cell
    // gives false.
    bool any(int x, int r, bool (*pred)(std::string_view)) const {
        auto it = cells_.find({x, r});
        if (it == cells_.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(), [&](std::size_t i) { return pred(c_.tiles[i].type); });
    }
    // Keys enter cells_ only together with a tile, so finding the key is enough. The tile's name
    // does not matter.
    bool occupied(int x, int r) const { return cells_.count({x, r}) != 0; }

    // Checks each tile by itself. An unknown name ends the checks for that tile, while a known one
    // can collect several faults.
    void tileNames() {
        for (std::size_t i = 0; i < c_.tiles.size(); ++i) {
            const Tile& t = c_.tiles[i];
            if (t.type.empty()) continue; // the empty token is reported by the reader
            const AutoTile type = autoTileType(t.type);
            if (!isNamedTile(t.type) && type == AutoTile::NONE) {
                tileFault(i, "unknown tile name");
                continue;
            }
            if (type != AutoTile::NONE && autoTileNumber(t.type, type) < 1)
                tileFault(i, "an auto tile needs a sprite number of 1 or more");
            // A quarter turn the other way has to arrive as -90; a rotation of 270 would be
            // reported.
            if (t.rotation != 0 && t.rotation != 90 && t.rotation != -90 && t.rotation != 180)
                tileFault(i, "more than three rotation marks");
            if (t.type == "flip_tile_arrow" && t.rotation != 0)
                tileFault(i, "arrow flip tiles are never turned; drop the rotation marks");
            // Rows run from 0 to h - 1, so with h=17 a tile in row 16 passes and one in row 17 is
            // reported. Without a stated height there is nothing to compare with.
            if (c_.hasHeight && -t.yT >= c_.h) tileFault(i, "lies below the level's height h=" + std::to_string(c_.h));
        }
    }

    // Adds up the gems by worth and compares the sum with the level list: 2 gems and 3 small ones
    // make 13.
    void gems(const std::string& levelName) {
        int value = 0;
        for (const Tile& t : c_.tiles) value += t.type == "gem" ? 5 : t.type == "gem_small" ? 1 : 0;
        std::set<int> reported;
        for (int i = 0; i < LEVEL_LIST_SIZE; ++i) {
            if (levelName != LEVEL_LIST[i].name || LEVEL_LIST[i].gems == value) continue;
            // A level can stand at several indices of the list. Each differing amount is reported
            // once, with the first index that has it.
            if (!reported.insert(LEVEL_LIST[i].gems).second) continue;
            fault(c_.levelLine, "gem value " + std::to_string(value) + " differs from the level list's " +
                                    std::to_string(LEVEL_LIST[i].gems) + " (level " + std::to_string(i) + ")");
        }
    }

    // Follows each door down from its turned top end and marks the tiles it uses. The second pass
    // relies on those marks: an end or body left unmarked belongs to no door.
    void doors() {
        std::set<std::size_t> used;
        for (std::size_t i = 0; i < c_.tiles.size(); ++i) {
            const Tile& t = c_.tiles[i];
            if (t.type != "door_end" || t.rotation != 180) continue;
            used.insert(i);
            const int x = t.xT;
            int r = -t.yT + 1;
            int bodies = 0;
            // Stops at the first cell without a body, and r is then the row where the lower end
            // must be. A top in row 4 with bodies in rows 5 to 7 leaves r at 8.
            for (; r <= LAST_ROW + 1; ++r) {
                auto b = at(x, r, "door_body");
                if (b.empty()) break;
                used.insert(b.begin(), b.end());
                ++bodies;
            }
            if (bodies == 0) tileFault(i, "a door's top end needs door_body tiles directly below it");
            // The lower end is accepted at whatever rotation it has.
            auto end = at(x, r, "door_end");
            if (end.empty())
                tileFault(i, "the door has no door_end below its last body (row " + std::to_string(r) + ")");
            else
                used.insert(end.begin(), end.end());
        }
        for (std::size_t i = 0; i < c_.tiles.size(); ++i) {
            const Tile& t = c_.tiles[i];
            if ((t.type == "door_end" || t.type == "door_body") && !used.count(i))
                tileFault(i, "belongs to no door (a door is a door_end turned 180, door_body tiles, a door_end)");
            if (t.type == "door_lock" && at(t.xT, -t.yT, "door_body").empty())
                tileFault(i, "a lock must lie on a door_body");
        }
        // A locked door opens once every key of its level is taken, and its lock counts the keys
        // still missing with one digit.
        int keys = 0;
        // The tile count stands for "no lock found", as no tile has that index.
        std::size_t firstLock = c_.tiles.size();
        for (std::size_t i = 0; i < c_.tiles.size(); ++i) {
            if (c_.tiles[i].type == "key") ++keys;
            if (c_.tiles[i].type == "door_lock" && firstLock == c_.tiles.size()) firstLock = i;
        }
        // Nine keys still fit the single digit and ten do not. The fault goes to the first lock
        // only, since the count concerns the whole level.
        if (firstLock < c_.tiles.size() && keys > MAX_LOCK_KEYS)
            tileFault(firstLock, "a lock shows at most " + std::to_string(MAX_LOCK_KEYS) + " keys still missing; this level has " +
                                     std::to_string(keys) + " keys");
    }

    // Checks the links from both sides: each end of a connection must hold a pipe mouth, and each
    // mouth must be an end of some connection. Connection ends already count rows downwards, so
    // they are not negated as yT is.
    void pipes() {
        std::set<std::pair<int, int>> linked;
        for (std::size_t k = 0; k < c_.connections.size(); ++k) {
            const auto& cn = c_.connections[k];
            // Falls back to the level's line when no line was recorded for this connection.
            const int line = k < c_.connectionLines.size() ? c_.connectionLines[k] : c_.levelLine;
            for (auto [x, r] : {std::pair{cn.xStart, cn.yStart}, std::pair{cn.xEnd, cn.yEnd}}) {
                if (at(x, r, "pipe1").empty())
                    fault(line, "<conn> end " + cell(x, r) + " holds no pipe mouth (pipe1)");
                // A mouth joined to itself is recorded as linked too, so it is reported for that
                // mistake alone and not also as unconnected.
                linked.insert({x, r});
            }
            if (cn.xStart == cn.xEnd && cn.yStart == cn.yEnd) fault(line, "<conn> joins a pipe mouth to itself");
        }
        for (std::size_t i = 0; i < c_.tiles.size(); ++i) {
            const Tile& t = c_.tiles[i];
            if (t.type == "pipe1" && !linked.count({t.xT, -t.yT})) tileFault(i, "a pipe mouth with no <conn>");
        }
    }

    // Matches paths and followers by cell: a path must start on a spinner, dice_blade or knife,
    // and each of those needs a path that starts on it. The first loop fills pathsFrom, which the
    // second one looks up.
    void paths() {
        std::map<std::pair<int, int>, std::vector<std::size_t>> pathsFrom;
        for (std::size_t k = 0; k < c_.paths.size(); ++k) {
            const auto& p = c_.paths[k];
            const int line = k < c_.pathLines.size() ? c_.pathLines[k] : c_.levelLine;
            // Stored before the path's text is checked, so a follower with a faulty path is not
            // also reported as having none.
            pathsFrom[{p.xStart, p.yStart}].push_back(k);
            bool follower = false;
            auto it = cells_.find({p.xStart, p.yStart});
            if (it != cells_.end())
                for (std::size_t i : it->second) follower = follower || followsPath(c_.tiles[i].type);
            if (!follower)
                fault(line, "<path> starts at " + cell(p.xStart, p.yStart) + ", which holds no spinner, dice_blade or knife");
            std::vector<eng::Vec2> points;
            std::string error;
            if (!LevelReader::readPathPoints(p.str, points, &error)) fault(line, "bad path text: " + error);
            for (eng::Vec2 q : points)
                if (q.x < 0 || q.x >= c_.w || q.y < 0 || q.y >= c_.h) {
                    fault(line, "path point " + cell(int(q.x), int(q.y)) + " lies outside the level");
                    break;
                }
            // Text that could not be read has already been reported, so this covers only text that
            // reads well but yields no points.
            if (points.empty() && error.empty()) fault(line, "<path> has no points");
        }
        for (std::size_t i = 0; i < c_.tiles.size(); ++i) {
            const Tile& t = c_.tiles[i];
            if (!followsPath(t.type)) continue;
            auto it = pathsFrom.find({t.xT, -t.yT});
            if (it == pathsFrom.end()) {
                tileFault(i, "a path follower with no <path>");
                continue;
            }
            if (t.type == "knife") {
                std::vector<eng::Vec2> points;
                // Only the first path from this cell is measured. No error text is asked for,
                // because the first loop has already reported unreadable text.
                LevelReader::readPathPoints(c_.paths[it->second.front()].str, points);
                if (points.size() != 2) tileFault(i, "a knife's path needs exactly 2 points (where it rests and where it strikes)");
            }
        }
    }

    // Compares the dog-house tiles with the price in the level list. A name that is not in the
    // list has no price to compare with, so nothing is checked.
    void dogHouses(const std::string& levelName, bool known) {
        if (!known) return;
        bool withCost = false, withoutCost = false, isStart = false;
        for (int i = 0; i < LEVEL_LIST_SIZE; ++i) {
            if (levelName != LEVEL_LIST[i].name) continue;
            // Index 0 is the start level, which counts as a checkpoint level even when its cost is
            // 0.
            if (i == 0) isStart = true;
            (LEVEL_LIST[i].cost > 0 || i == 0 ? withCost : withoutCost) = true;
        }
        if (withCost && withoutCost)
            fault(c_.levelLine, "the level list gives this file a dog-house price at one index and none at another");
        std::vector<std::size_t> pads, houses, baskets;
        for (std::size_t i = 0; i < c_.tiles.size(); ++i) {
            const std::string& n = c_.tiles[i].type;
            if (n == "doghouse_pad") pads.push_back(i);
            if (n == "doghouse") houses.push_back(i);
            if (n == "dog_basket") baskets.push_back(i);
        }
        // When the list contradicts itself, the file is still held to the rules for a checkpoint
        // level.
        if (withCost) {
            if (pads.size() != 1)
                fault(c_.levelLine, "a checkpoint level holds exactly one doghouse_pad; this one holds " +
                                        std::to_string(pads.size()));
            for (std::size_t p : pads) {
                const Tile& t = c_.tiles[p];
                // The row above is one less: a pad in row 12 needs its doghouse in row 11.
                if (at(t.xT, -t.yT - 1, "doghouse").empty()) tileFault(p, "needs its \"doghouse\" in the cell above");
            }
            // Catches houses that stand away from a pad, which the loop over the pads does not
            // see.
            if (houses.size() != pads.size())
                fault(c_.levelLine, std::to_string(houses.size()) + " doghouse tiles for " + std::to_string(pads.size()) +
                                        " doghouse_pad");
        } else if (!pads.empty() || !houses.empty()) {
            fault(c_.levelLine, "a level without a dog-house price holds no doghouse_pad or doghouse");
        }
        if (isStart && baskets.size() != 1)
            fault(c_.levelLine, "the start level holds exactly one dog_basket; this one holds " + std::to_string(baskets.size()));
        if (!isStart && !baskets.empty()) tileFault(baskets.front(), "only the start level has a dog basket");
    }

    // Checks the two outer columns, where levels join. The outer rows ask for ground itself, while
    // the rows between need only be free of head stoppers, so a cloud may stand there.
    void edges() {
        for (int x : {0, c_.w - 1}) {
            const std::string side = x == 0 ? "first column" : "last column";
            std::vector<int> notGround, notOpen;
            for (int r = 0; r <= LAST_ROW; ++r) {
                const bool open = r > CEILING_ROW && r < FLOOR_ROW;
                if (open && any(x, r, stopsTheHead)) notOpen.push_back(r);
                if (!open && !any(x, r, isGroundLike)) notGround.push_back(r);
            }
            if (!notGround.empty())
                fault(c_.levelLine, side + ": " + rowsAre(notGround) +
                                        " not ground (edges are ground in rows 0-3 and 13-16, to join the next level)");
            if (!notOpen.empty())
                fault(c_.levelLine, side + ": " + rowsAre(notOpen) + " not open (edges are open in rows 4-12)");
            // In a level one column wide both passes would look at column 0, so the second is
            // skipped to avoid repeating its faults.
            if (x == c_.w - 1 && c_.w == 1) break;
        }
    }

    // Looks at each column in two ways. One stopper somewhere in rows 0-3 and one in rows 13-16
    // are enough to hold the dog in. The outermost three rows on each side must also be filled, by
    // whatever tile, while rows 3 and 13 may stay empty if another row does the stopping.
    void band() {
        for (int x = 0; x < c_.w; ++x) {
            bool above = false, below = false;
            std::vector<int> empty;
            for (int r = 0; r <= LAST_ROW; ++r) {
                if (r <= CEILING_ROW && any(x, r, stopsTheHead)) above = true;
                if (r >= FLOOR_ROW && any(x, r, stopsTheHead)) below = true;
                if ((r <= 2 || r >= 14) && !occupied(x, r)) empty.push_back(r);
            }
            if (!above) fault(c_.levelLine, "column " + std::to_string(x) + ": nothing in rows 0-3 stops the head going up");
            if (!below) fault(c_.levelLine, "column " + std::to_string(x) + ": nothing in rows 13-16 stops the head going down");
            if (!empty.empty())
                fault(c_.levelLine, "column " + std::to_string(x) + ": " + rowsAre(empty) +
                                        " empty (rows 0-2 and 14-16 are filled so a zoomed-out view shows no gap)");
        }
    }

private:
    const LevelFileContents& c_;
    std::string file_;
    std::vector<LevelCheck::Fault>& out_;
    // Runs parallel to the tiles: entry i is the source line for tile i.
    std::vector<int> lineOf_;
    // Maps {column, row} to the indices of the tiles there.
    std::map<std::pair<int, int>, std::vector<std::size_t>> cells_;
};

} // namespace

// A line of 0 means the fault concerns the file as a whole, and the number is then left out.
std::string LevelCheck::Fault::text() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
}

// The reader's faults come first in the list. If it found no level, they are returned alone,
// because there is nothing for the other checks to work on.
std::vector<LevelCheck::Fault> LevelCheck::checkText(std::string_view text, const std::string& fileLabel,
                                                     const std::string& levelName) {
    std::vector<Fault> out;
    std::vector<LevelFault> readFaults;
    LevelFileContents contents = LevelReader::read(text, &readFaults);
    for (const LevelFault& f : readFaults) out.push_back({fileLabel, f.line, f.what});
    if (!contents.hasLevel) return out;

    const bool known = std::any_of(LEVEL_LIST.begin(), LEVEL_LIST.end(),
                                   [&](const LevelListEntry& e) { return levelName == e.name; });
    Checker c(contents, fileLabel, out);
    // An unlisted name is one fault among others: the tile, door, pipe, path and edge checks still
    // run.
    if (!known) c.fault(contents.levelLine, "no level of the level list is named \"" + levelName + "\"");
    c.tileNames();
    c.gems(levelName);
    c.doors();
    c.pipes();
    c.paths();
    c.dogHouses(levelName, known);
    c.edges();
    c.band();
    // A stable sort keeps faults on the same line in the order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](const Fault& a, const Fault& b) { return a.line < b.line; });
    return out;
}

// The level's name is the file name without folder and extension, so levels/cave.xml is checked as
// "cave".
std::vector<LevelCheck::Fault> LevelCheck::checkFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{file.string(), 0, "cannot be read"}};
    std::ostringstream ss;
    ss << in.rdbuf();
    return checkText(ss.str(), file.string(), file.stem().string());
}

// Checks the .xml files directly inside the folder, without going into subfolders. With requireAll
// it also reports each level of the list that has no file.
std::vector<LevelCheck::Fault> LevelCheck::checkFolder(const fs::path& folder, bool requireAll) {
    std::vector<Fault> out;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".xml") files.push_back(entry.path());
    // A folder that cannot be opened yields no entries and sets ec, so without this test it would
    // look like an empty one.
    if (ec) return {{folder.string(), 0, "cannot be listed: " + ec.message()}};
    // Directory order is unspecified; sorting gives the same report order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        auto faults = checkFile(f);
        out.insert(out.end(), faults.begin(), faults.end());
    }
    if (requireAll) {
        std::set<std::string> reported;
        for (int i = 0; i < LEVEL_LIST_SIZE; ++i) {
            const std::string name = LEVEL_LIST[i].name;
            // Several indices can share one file, so a missing name is reported once, with the
            // lowest index that needs it.
            if (fs::exists(folder / (name + ".xml")) || !reported.insert(name).second) continue;
            out.push_back({(folder / (name + ".xml")).string(), 0, "missing: level " + std::to_string(i) + " needs it"});
        }
    }
    return out;
}

} // namespace tw
