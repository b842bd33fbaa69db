/*
 * Turns sketches drawn in XML comments into level files and checks the tiles that come out. Most
 * tests build their input with levelFile, run makeLevel through make and look at the result as the
 * game's own level reader sees it, cell by cell. Others compare the written text itself, since
 * attributes, other elements and formatting must survive a run. The failing cases compare the
 * first problem's line and wording, and check that checkLevel agrees with makeLevel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/LevelReader.h"
#include "tools/levelmake/LevelMake.h"

namespace tw::levelmake {
namespace {

// A level file whose comment holds these sketch rows (numbered from 0), then `more` (further
// grids, a legend), and whose <level> holds `body`.
std::string levelFile(const std::vector<std::string>& rows, const std::string& more = "",
                      const std::string& body = "", const std::string& levelAttrs = "w=\"0\" h=\"17\"") {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!--\nA test room.\nSketch:\n";
    // Numbers below 10 get a leading space, so the drawings stay aligned once a sketch has ten
    // rows or more.
    for (std::size_t r = 0; r < rows.size(); ++r) s += (r < 10 ? " " : "") + std::to_string(r) + " " + rows[r] + "\n";
    // The default w="0" is only a start value that makeLevel replaces with the sketch's width.
    // Empty attributes give a bare <level> tag.
    s += more + "-->\n<level" + (levelAttrs.empty() ? "" : " " + levelAttrs) + ">\n" + body + "</level>\n";
    return s;
}

// Writes a tile back as the token it was read from, so results can be compared as text. A tile
// turned by 90 and flipped gets "***+" after its name; a rotation of 0 adds no mark.
std::string tokenOf(const Tile& t) {
    std::string s = t.type;
    s += t.rotation == -90 ? "*" : t.rotation == 180 ? "**" : t.rotation == 90 ? "***" : "";
    if (t.flipped) s += "+";
    return s;
}

// What the made file holds: every cell's tokens in file order, and the elements by name.
struct Read {
    // The row counts down from the top and is the negated yT of the tile. A cell has several
    // tokens when more than one layer fills it, and none of the empty cells has an entry.
    std::map<std::pair<int, int>, std::vector<std::string>> cells; // (x, r)
    // Runs parallel to layers, with one entry for each layer element in file order. A letter can
    // repeat, as in "bgtta", so it is no unique key.
    std::vector<char> layerNames;
    std::vector<std::map<std::pair<int, int>, std::string>> layers;
    LevelFileContents contents;
};

Read readMade(const std::string& text) {
    Read out;
    out.contents = LevelReader::read(text);
    for (const auto& l : out.contents.layers) {
        out.layerNames.push_back(l.name);
        out.layers.emplace_back();
        // A layer owns no tiles; it is the half-open range from begin to end in the one tile list
        // of the contents.
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Tile& t = out.contents.tiles[i];
            // Appending keeps the layer order within the cell, so a cloud with a mine in it reads
            // "cloud mine".
            out.cells[{t.xT, -t.yT}].push_back(tokenOf(t));
            out.layers.back()[{t.xT, -t.yT}] = tokenOf(t);
        }
    }
    return out;
}

Read make(const std::string& file, const std::string& name = "test_room") {
    Made m = makeLevel(file, name);
    // A failure is noted and the test goes on with whatever text came back; the first problem is
    // printed to say why.
    EXPECT_TRUE(m.ok) << (m.problems.empty() ? "" : m.problems.front().what);
    return readMade(m.text);
}

// ground1 is the plain piece for solid rock and the other three are its variations. The variety
// test leaves out ground1 itself to find just the variations.
bool isGroundFill(const std::string& t) { return t == "ground1" || t == "ground22" || t == "ground49" || t == "ground50"; }

// Only the cells listed in expected are compared, so a case says nothing about the others.
struct PieceCase {
    const char* what;
    std::vector<std::string> rows;
    std::string legend;
    std::vector<std::tuple<int, int, std::string>> expected; // x, r, tokens of the cell joined by ' '
};

class Pieces : public testing::TestWithParam<PieceCase> {};

TEST_P(Pieces, FollowTheirNeighbours) {
    const PieceCase& c = GetParam();
    Read r = make(levelFile(c.rows, c.legend));
    for (const auto& [x, y, want] : c.expected) {
        // Looking up an empty cell adds an entry without tokens, so it compares as "" and fails
        // against a wanted piece.
        std::string got;
        for (const auto& t : r.cells[{x, y}]) got += (got.empty() ? "" : " ") + t;
        EXPECT_EQ(got, want) << c.what << " at (" << x << ", " << y << ")";
    }
}

// Cells are (column, row) from the top left. In the first case (1, 1) has open cells above and to
// the left and becomes ground6, while (2, 1) is open only above and becomes ground2. The block's
// middle, (2, 2), is not listed: it is solid, and solid cells may be varied.
INSTANTIATE_TEST_SUITE_P(
    LevelMake, Pieces,
    testing::Values(
        PieceCase{"a block and a lone cell on the right edge",
                  {"......", ".###..", ".###.#", ".###..", "......"},
                  "",
                  {{1, 1, "ground6"},
                   {2, 1, "ground2"},
                   {3, 1, "ground7"},
                   {1, 2, "ground4"},
                   {3, 2, "ground5"},
                   {1, 3, "ground8"},
                   {2, 3, "ground3"},
                   {3, 3, "ground9"},
                   // The level goes on beyond its edge, so the cell is not open to the right.
                   {5, 2, "ground17"}}},
        PieceCase{"the rock runs on beyond the sketch; an inner corner",
                  {"#....", "#....", "#####"},
                  "",
                  {{0, 0, "ground5"}, {0, 1, "ground5"}, {0, 2, "ground11"}, {1, 2, "ground2"}, {4, 2, "ground2"}}},
        PieceCase{"a pad joins the floor, its house stands on it",
                  {".H...", "#P###"},
                  "",
                  {{0, 1, "ground2"}, {1, 1, "doghouse_pad"}, {2, 1, "ground2"}, {1, 0, "doghouse"}}},
        PieceCase{"girders join each other and reach into the walls a run meets",
                  {"#====#", "#.=..#", "#.=..#", "######"},
                  "",
                  {{1, 0, "girder1"}, {2, 0, "girder8"}, {3, 0, "girder1"}, {4, 0, "girder1"},
                   {2, 1, "girder2"}, {2, 2, "girder2"}}},
        PieceCase{"a lone girder: a bolt plate, or an arm into the wall beside it",
                  {".....", ".=...", "...=#"},
                  "",
                  {{1, 1, "girder18"}, {3, 2, "girder12"}}},
        PieceCase{"a back wall by its own neighbours only; ground in front of it",
                  {"#####", ".::..", ".::..", "#####"},
                  "Legend:\n : = back plain\n\n",
                  {{1, 1, "back6"}, {2, 1, "back7"}, {1, 2, "back8"}, {2, 2, "back9"}}},
        PieceCase{"a file legend adds characters and replaces default ones",
                  {"Qo#j#", "###x#"},
                  "Legend:\n Q = cloud mine   (a mine in a cloud)\n j = knife*** joins\n o = gem\n x = ground22\n"
                  " # = ground plain\n\n",
                  {{0, 0, "cloud mine"}, {1, 0, "gem"}, {3, 0, "knife***"}, {3, 1, "ground22"}, {2, 0, "ground4"},
                   // The knife beside it joins the rock, and so does the hand-picked piece below it.
                   {4, 0, "ground1"}}}));

TEST(LevelMake, TokensGoInTheirElementsAndASecondOneWhenACellHoldsTwo) {
    // Q puts two tiles in one cell, but an element holds one token per cell, so the mine has to go
    // into a second <t>. The mine drawn with m stays in the first.
    Read r = make(levelFile({"#mo:", "Q#:k"}, "Legend:\n Q = cloud mine\n\n"));
    EXPECT_EQ(std::string(r.layerNames.begin(), r.layerNames.end()), "bgtta");
    // b: the walls; g: ground; t: cloud, mine (the one in the cloud in the second <t>); a: pickups.
    EXPECT_EQ(r.layers[0].size(), 2u);
    // The two # cells, (0, 0) and (1, 1).
    EXPECT_EQ(r.layers[1].size(), 2u);
    EXPECT_EQ((r.layers[2]), (std::map<std::pair<int, int>, std::string>{{{1, 0}, "mine"}, {{0, 1}, "cloud"}}));
    EXPECT_EQ((r.layers[3]), (std::map<std::pair<int, int>, std::string>{{{0, 1}, "mine"}}));
    EXPECT_EQ((r.layers[4]), (std::map<std::pair<int, int>, std::string>{{{2, 0}, "gem_small"}, {{3, 1}, "key"}}));
}

TEST(LevelMake, ARotatedOrMirroredTokenReadsAsTheGameReadsIt) {
    Read r = make(levelFile({"^>v<", "TE(."}));
    std::map<std::string, std::pair<int, bool>> got;
    // Keyed by "column,row", with the row turned positive again.
    for (const Tile& t : r.contents.tiles) got[std::to_string(t.xT) + "," + std::to_string(-t.yT)] = {t.rotation, t.flipped};
    // The four characters of row 0 stand for zero to three rotation marks, which read as 0, -90,
    // 180 and 90, the same mapping tokenOf reverses.
    EXPECT_EQ(got["0,0"], std::make_pair(0, false));
    EXPECT_EQ(got["1,0"], std::make_pair(-90, false));
    EXPECT_EQ(got["2,0"], std::make_pair(180, false));
    EXPECT_EQ(got["3,0"], std::make_pair(90, false));
    EXPECT_EQ(got["0,1"], std::make_pair(180, false)); // door top end
    EXPECT_EQ(got["1,1"], std::make_pair(0, true));    // door bottom end, mirrored to line up
    EXPECT_EQ(got["2,1"], std::make_pair(0, true));    // arrow pointing left
}

// A wide room: rock around a hall with a back wall in it.
std::vector<std::string> hall(int w, int h) {
    // For 40 by 17 the hall spans columns 2 to 37 and rows 3 to 13. Row 3 is left as air, so the
    // back wall begins at row 4, the row the ivy check relies on.
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        std::string row(static_cast<std::size_t>(w), '#');
        if (r >= 3 && r < h - 3)
            for (int x = 2; x < w - 2; ++x) row[x] = r >= 4 ? ':' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Diagonal neighbours count, but a cell is not near itself, so a list can be compared with itself
// without skipping equal entries.
bool near8(std::pair<int, int> a, std::pair<int, int> b) {
    return a != b && std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
}

TEST(LevelMake, GroundVarietyOnlyReplacesSolidFillsAndNeverTwoSideBySide) {
    const std::string file = levelFile(hall(40, 17));
    Read r = make(file);
    // The ground layer is looked up by its letter because the number of back layers before it
    // depends on the dressing.
    const auto gi = std::find(r.layerNames.begin(), r.layerNames.end(), 'g') - r.layerNames.begin();
    const auto& ground = r.layers[static_cast<std::size_t>(gi)];
    std::vector<std::pair<int, int>> fills;
    for (const auto& [cell, token] : ground)
        if (token != "ground1" && isGroundFill(token)) fills.push_back(cell);
    // With no variations the loops below would check nothing and pass.
    ASSERT_FALSE(fills.empty()) << "a 40-wide level of rock shows no roots, stones or bones";
    for (auto f : fills) {
        // Its neighbours are all ground: it is a solid cell.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Positions outside the sketch are clamped to its nearest cell, since the rock is
                // taken to run on beyond the edge. A fill in column 39 looks at column 39 again
                // for its right neighbour.
                const int x = std::clamp(f.first + dx, 0, 39), y = std::clamp(f.second + dy, 0, 16);
                EXPECT_TRUE(ground.count({x, y})) << "fill at (" << f.first << ", " << f.second << ") beside air";
            }
        for (auto g : fills) EXPECT_FALSE(near8(f, g)) << "fills side by side at (" << f.first << ", " << f.second << ")";
    }
    // Seeded by the level: the same name dresses the same way, another name otherwise.
    EXPECT_EQ(makeLevel(file, "test_room").text, makeLevel(file, "test_room").text);
    EXPECT_NE(makeLevel(file, "test_room").text, makeLevel(file, "other_room").text);
}

TEST(LevelMake, AWallIsDressedOverItsPiecesAndPlainKeepsItBare) {
    Read r = make(levelFile(hall(40, 17)));
    // The first back layer holds the wall's pieces and the second what hangs over them. Both are
    // asserted because the layers are indexed right after.
    ASSERT_EQ(r.layerNames[0], 'b');
    ASSERT_EQ(r.layerNames[1], 'b');
    const auto& walls = r.layers[0];
    const auto& overlays = r.layers[1];
    int ivy = 0, decorations = 0;
    std::vector<std::pair<int, int>> decorated;
    for (const auto& [cell, token] : overlays) {
        ASSERT_TRUE(walls.count(cell)) << token << " hangs on no wall";
        // back22 is the ivy, which may hang only from the wall's top row. The other overlays are
        // the decorations.
        if (token == "back22") {
            ++ivy;
            EXPECT_EQ(cell.second, 4) << "ivy below the wall's top row";
        } else {
            ++decorations;
            // Drops the four letters of "back" and reads the number: "back51" gives 51.
            const int n = std::stoi(token.substr(4));
            EXPECT_TRUE(n >= 51 && n <= 56) << token;
            // back1 is the plain inner piece, so this keeps decorations off the wall's edges and
            // corners.
            EXPECT_EQ(walls.at(cell), "back1") << "a decoration on a wall edge";
            decorated.push_back(cell);
        }
    }
    EXPECT_GT(ivy, 0);
    EXPECT_GT(decorations, 0);
    for (auto a : decorated)
        for (auto b : decorated) EXPECT_FALSE(near8(a, b));
    // The overlay numbers, 22 and 51 to 56, must not turn up among the wall's own pieces.
    for (const auto& [cell, token] : walls) {
        const int n = std::stoi(token.substr(4));
        EXPECT_TRUE(n >= 1 && n <= 50 && n != 22) << token << " as a wall piece";
    }

    // With both characters plain there is no overlay, so just one back layer remains, and neither
    // rock nor wall may use a variation.
    Read plain = make(levelFile(hall(40, 17), "Legend:\n : = back plain\n # = ground plain\n\n"));
    EXPECT_EQ(std::string(plain.layerNames.begin(), plain.layerNames.end()), "bg");
    for (const auto& layer : plain.layers)
        for (const auto& [cell, token] : layer)
            EXPECT_TRUE(token != "ground22" && token != "ground49" && token != "ground50" && token != "back49" &&
                        token != "back50")
                << token << " in a plain level";
}

TEST(LevelMake, EncodesRunsAndLeavesOutTheTrailingEmptyCells) {
    // A run gets a count and a single token none. The empty cell before the mine is written
    // because it holds the mine's position; the two after it carry nothing and are dropped.
    EXPECT_EQ(encodeLayer({"ground2", "ground2", "-", "mine", "-", "-"}), "ground2:2,-,mine");
    EXPECT_EQ(encodeLayer({"-", "-"}), "");
}

TEST(LevelMake, KeepsEverythingButTheLayersAndIsStable) {
    // A second grid of the same size, laid over the sketch: it adds a back wall behind the rock at
    // (2, 2) and (3, 2), which is why the result opens with <b>.
    const std::string more = "Back wall:\n 0 ......\n 1 ......\n 2 ..::..\n";
    // The old layers, one with an unknown tile name, are there to be thrown away. The <conn> and
    // <path> between and after them must be kept, with &gt; still escaped.
    const std::string body = "<g>ground9:3,wobble</g>\n<conn sx=\"0\" sy=\"1\" mx=\"5\" my=\"1\"/>\n<t>mine</t>\n"
                             "<path x=\"2\" y=\"1\" pts=\"[2,1]&gt;[3,1]\"/>\n";
    const std::string file = levelFile({"######", "[.so.]", "######"}, more + "Legend:\n [ = pipe1**\n ] = pipe1\n\n", body,
                                       "w=\"99\" note=\"kept\" h=\"17\"");
    Made m = makeLevel(file, "test_room");
    ASSERT_TRUE(m.ok);
    const std::size_t level = m.text.find("<level ");
    // Everything before the <level> tag, sketch and legend included, must come through byte for
    // byte, as it is the source for the next run.
    EXPECT_EQ(m.text.substr(0, level), file.substr(0, file.find("<level ")));
    // The width is corrected from 99 to the sketch's 6 while the other attributes keep their
    // place, and the new layers come first in the element.
    EXPECT_NE(m.text.find("<level w=\"6\" note=\"kept\" h=\"17\">\n<b>"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("</a>\n<conn sx=\"0\" sy=\"1\" mx=\"5\" my=\"1\"/>\n<path x=\"2\" y=\"1\" pts=\"[2,1]&gt;[3,1]\"/>\n"
                          "</level>\n"),
              std::string::npos)
        << m.text;
    EXPECT_EQ(m.text.find("wobble"), std::string::npos);
    // A second run on its own output must change nothing.
    EXPECT_EQ(makeLevel(m.text, "test_room").text, m.text);
    Read r = readMade(m.text);
    EXPECT_EQ(r.contents.connections.size(), 1u);
    EXPECT_EQ(r.contents.paths.size(), 1u);
    // The ] at the right end of row 1 is mapped to an unturned pipe1 by the legend.
    EXPECT_EQ(r.cells[(std::pair{5, 1})], std::vector<std::string>{"pipe1"});
}

TEST(LevelMake, FillsALevelElementThatHasNoLayersYet) {
    // The width is filled in whether the attribute has a wrong value or is absent; in the second
    // case the height is added too.
    for (const std::string& attrs : {std::string("w=\"0\""), std::string("")}) {
        std::string file = levelFile({"##", ".o"}, "", "", attrs);
        Made open = makeLevel(file, "x");
        ASSERT_TRUE(open.ok);
        // Cells are counted row by row. In a sketch 2 wide, "-:3" skips row 0 and the first cell
        // of row 1, which puts the gem at (1, 1).
        EXPECT_NE(open.text.find("<level w=\"2\" h=\"17\">\n<g>ground3:2</g>\n<a>-:3,gem_small</a>\n</level>"),
                  std::string::npos)
            << open.text;
        const std::string selfClosing = "<level" + std::string(attrs.empty() ? "" : " ") + attrs + "/>";
        // The 8 is the length of "</level>", so the whole element, both tags included, becomes the
        // self-closing one.
        file.replace(file.find("<level"), file.find("</level>") + 8 - file.find("<level"), selfClosing);
        Made closed = makeLevel(file, "x");
        ASSERT_TRUE(closed.ok);
        EXPECT_EQ(closed.text, open.text);
    }
}

struct BadCase {
    const char* what;
    std::string file;
    std::string expected; // "line: what" of the first problem
};

class BadSketch : public testing::TestWithParam<BadCase> {};

TEST_P(BadSketch, SaysWhereAndWritesNothing) {
    const BadCase& c = GetParam();
    Made m = makeLevel(c.file, "x");
    EXPECT_FALSE(m.ok) << c.what;
    // Needed before front() is called on the list.
    ASSERT_FALSE(m.problems.empty()) << c.what;
    EXPECT_EQ(std::to_string(m.problems.front().line) + ": " + m.problems.front().what, c.expected) << c.what;
    // Checking and making must name the same first problem for the same input.
    EXPECT_EQ(checkLevel(c.file, "x").front().what, m.problems.front().what);
}

// Sketch rows start on line 5 of levelFile's text.
INSTANTIATE_TEST_SUITE_P(
    LevelMake, BadSketch,
    testing::Values(
        BadCase{"unknown character", levelFile({"###", "#Q#"}), "6: 'Q' (column 1, row 1) is not in the legend"},
        BadCase{"ragged row", levelFile({"###", "##", "###"}), "6: row 1 is 2 cells wide, the first row of the sketch 3"},
        BadCase{"gap in the rows", "<!--\n 0 ###\n 1 ###\n 3 ###\n--><level w=\"3\" h=\"17\"/>",
                "4: row 3 follows row 1; rows are numbered 0, 1, 2, ..."},
        BadCase{"grids of two sizes", levelFile({"###", "###"}, "Back:\n 0 ...\n"), "8: this grid has 1 rows, the first one 2"},
        BadCase{"marks out of order", levelFile({"x"}, "Legend:\n x = spikes+*\n\n"),
                "7: legend 'x': \"spikes+*\": the marks come as the name, then '*', then '+'"},
        BadCase{"not a tile", levelFile({"x"}, "Legend:\n x = wobble\n\n"), "7: legend 'x': \"wobble\" is not a tile name"},
        BadCase{"four turns", levelFile({"x"}, "Legend:\n x = spikes****\n\n"),
                "7: legend 'x': \"spikes****\" has more than three rotation marks"},
        BadCase{"a turned arrow", levelFile({"x"}, "Legend:\n x = flip_tile_arrow*\n\n"),
                "7: legend 'x': arrow flip tiles are never turned; mirror one with '+' for a left arrow"},
        BadCase{"legend line without =", levelFile({"x"}, "Legend:\n x is a crate\n\n"),
                "7: legend line \"x is a crate\": write one character, '=', then the tiles"},
        BadCase{"no sketch", "<!-- no drawing here --><level w=\"3\" h=\"17\"/>",
                "0: no sketch: no comment holds a grid of numbered rows (\" 0 ####\", \" 1 ####\", ...)"},
        BadCase{"no level", "<!--\n 0 ###\n--><levels/>", "0: no <level> element"},
        BadCase{"not XML", "<!--\n 0 ###\n-->\n<level w=\"3\">\n<g></t>\n</level>",
                "5: not well-formed XML: Start-end tags mismatch"}));

TEST(LevelMake, CheckNamesTheFirstCellThatDiffersFromTheSketch) {
    Made m = makeLevel(levelFile({"....", "^..o", "####"}), "x");
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(checkLevel(m.text, "x").empty());

    // Replaces the first occurrence of a piece of the made text and gives the first problem found.
    // The piece has to be in the text, or replace throws.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = m.text;
        t.replace(t.find(from), from.size(), to);
        auto p = checkLevel(t, "x");
        return p.empty() ? std::string("no problem") : std::to_string(p.front().line) + ": " + p.front().what;
    };
    // In a sketch 4 wide, four empty cells lead to (0, 1). A fifth moves the spikes to (1, 1), so
    // two cells differ: one lost its tile and one gained it.
    EXPECT_EQ(edited("<t>-:4,spikes</t>", "<t>-:5,spikes</t>"),
              "9: the layers differ from the sketch in 2 cells, first at (0, 1): the sketch makes spikes, the file has "
              "nothing; run tumblewag-levelmake on it");
    EXPECT_EQ(edited("<t>-:4,spikes</t>", "<t>-:4,spikes*</t>"),
              "9: the layers differ from the sketch in 1 cell, at (0, 1): the sketch makes spikes, the file has "
              "spikes*; run tumblewag-levelmake on it");
    EXPECT_EQ(edited("w=\"4\"", "w=\"5\""), "9: w=5 but the sketch is 4 wide; run tumblewag-levelmake on it");
    // Two runs of 2 read as the same four tiles, so no cell differs and only the written form is
    // reported.
    EXPECT_EQ(edited("ground2:4", "ground2:2,ground2:2"),
              "9: the layers hold the sketch's tiles but not as tumblewag-levelmake writes them; run it on the file");
}

TEST(LevelMake, ANewLevelKeepsTheEdgeProfileEveryLevelJoinsBy) {
    Made m = makeLevel(newLevelText("t_dicer", 30), "t_dicer");
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(checkLevel(m.text, "t_dicer").empty());
    Read r = readMade(m.text);
    EXPECT_EQ(r.contents.w, 30);
    EXPECT_EQ(r.contents.h, 17);
    // Rows 0 to 3 and 13 to 16 must be filled in both edge columns and rows 4 to 12 empty, so
    // neighbouring levels meet without a step.
    for (int row = 0; row < 17; ++row)
        for (int x : {0, 29}) EXPECT_EQ(r.cells.count({x, row}) == 1, row <= 3 || row >= 13) << x << ", " << row;
}

// Every default character is in the README's table, as the tool knows it.
TEST(LevelMake, TheReadmeListsTheDefaultLegend) {
    // Three steps up from this source file is the root that holds the tools folder.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tools" /
                     "levelmake" / "README.md");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string readme = ss.str();
    for (const DefaultEntry& d : defaultLegendTable()) {
        // A bare | would end the cell in a Markdown table, so the README has it escaped.
        const std::string c = d.c == '|' ? "\\|" : std::string(1, d.c);
        // The row has to match exactly, spacing and backticks included, so a changed default needs
        // the same change in the README.
        const std::string row = "| `" + c + "` | `" + d.value + "` | " + d.what + " |";
        EXPECT_NE(readme.find(row), std::string::npos) << row;
    }
}

} // namespace
} // namespace tw::levelmake
