/*
 * Checks how LevelReader turns level text into data, from the smallest piece up: a layer string
 * through makeList, a number through parseInt, a path through readPathPoints, then a whole XML
 * document through read. Well-formed and malformed input mostly sits in tables of cases, and tiles
 * are reduced to a small comparable struct before they are checked. Faults come back in a vector
 * the caller passes in, so the tests on bad input check both the data that survives and the text
 * or line reported. The last test pins the contents of LEVEL_LIST.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/LevelList.h"
#include "game/level/LevelReader.h"

namespace tw {
namespace {

// The five tile fields the reader's grammar decides. Rows grow downward as negative yT, so the
// second row of a layer is yT -1.
struct Cell {
    std::string type;
    int xT, yT, rotation;
    bool flipped;
};

std::vector<Cell> cells(const std::vector<Tile>& tiles) {
    std::vector<Cell> out;
    for (const Tile& t : tiles) out.push_back({t.type, t.xT, t.yT, t.rotation, t.flipped});
    return out;
}

// Comparing two vectors of Cell finds this by argument-dependent lookup, so it has to stay in the
// same namespace as Cell. The same goes for PrintTo, which GoogleTest looks up that way to print a
// failed comparison.
bool operator==(const Cell& a, const Cell& b) {
    return a.type == b.type && a.xT == b.xT && a.yT == b.yT && a.rotation == b.rotation && a.flipped == b.flipped;
}

void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.type << "@(" << c.xT << "," << c.yT << ") rot " << c.rotation << (c.flipped ? " flipped" : "");
}

struct TokenCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only characters GoogleTest accepts there, with no spaces or dashes.
    const char* name;
    const char* layer;
    // Row width in cells. The cursor wraps to column 0 of the next row when it reaches this.
    int w;
    std::vector<Cell> expected;
};

class TokenGrammar : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenGrammar, YieldsTheseCells) {
    const TokenCase& c = GetParam();
    std::vector<LevelFault> faults;
    EXPECT_EQ(cells(LevelReader::makeList(c.layer, c.w, &faults)), c.expected);
    // The streamed message is evaluated only when the check fails, which means faults has an
    // entry, so front() is never called on an empty vector.
    EXPECT_TRUE(faults.empty()) << faults.front().what;
}

// Worked through for the first case, on width 3: ground5 takes column 0, the two empty cells take
// columns 1 and 2, so the cursor wraps and both spikes land on row -1. Stars give -90, 180, 90 and
// 360 for one to four of them. These are not plain multiples of -90, though they match them modulo
// a full turn, so the exact values matter to code that compares rotations.
INSTANTIATE_TEST_SUITE_P(
    MakeList, TokenGrammar,
    testing::Values(
        TokenCase{"ExampleOfTheFormat", "ground5,-:2,spikes**+:2", 3,
                  {{"ground5", 0, 0, 0, false}, {"spikes", 0, -1, 180, true}, {"spikes", 1, -1, 180, true}}},
        TokenCase{"RunWrapsOntoNextRow", "a:3", 2, {{"a", 0, 0, 0, false}, {"a", 1, 0, 0, false}, {"a", 0, -1, 0, false}}},
        // Five empty cells on width 4 leave the cursor at column 1 of the next row.
        TokenCase{"EmptyRunMovesCursorOnly", "-:5,a", 4, {{"a", 1, -1, 0, false}}},
        TokenCase{"CountZeroAddsNothingAndStays", "a:0,b", 4, {{"b", 0, 0, 0, false}}},
        TokenCase{"NegativeCountAddsNothingAndStays", "a:-3,b", 4, {{"b", 0, 0, 0, false}}},
        TokenCase{"ExtraColonPartsIgnored", "a:2:9", 4, {{"a", 0, 0, 0, false}, {"a", 1, 0, 0, false}}},
        TokenCase{"OneStarIsMinus90", "a*", 4, {{"a", 0, 0, -90, false}}},
        TokenCase{"TwoStarsAre180", "a**", 4, {{"a", 0, 0, 180, false}}},
        TokenCase{"ThreeStarsArePlus90", "a***", 4, {{"a", 0, 0, 90, false}}},
        TokenCase{"FourStarsStay360", "a****", 4, {{"a", 0, 0, 360, false}}},
        TokenCase{"SeveralPlusesFlipOnce", "a++", 4, {{"a", 0, 0, 0, true}}},
        TokenCase{"StarThenPlusIsFlippedAndTurned", "pipe1*+", 4, {{"pipe1", 0, 0, -90, true}}},
        // A plus before a star is not a mark: it stays in the name.
        TokenCase{"PlusThenStarKeepsPlusInName", "pipe1+*", 4, {{"pipe1+", 0, 0, -90, false}}},
        TokenCase{"MarkedEmptyCellIsStillEmpty", "-*+,a", 4, {{"a", 1, 0, 0, false}}},
        TokenCase{"WidthOneStacksDown", "a,b", 1, {{"a", 0, 0, 0, false}, {"b", 0, -1, 0, false}}}),
    [](const testing::TestParamInfo<TokenCase>& i) { return std::string(i.param.name); });

TEST(MakeList, EmptyTokensTakeACellAndAreReported) {
    std::vector<LevelFault> faults;
    // The final 7 is the line number the caller wants stamped on the faults, since a layer string
    // does not know where it stood in its file. Splitting "a,,b," gives four pieces, because the
    // trailing comma opens an empty one.
    auto tiles = LevelReader::makeList("a,,b,", 4, &faults, 7);
    // The empty piece holds a nameless cell, so b stays where the author put it.
    ASSERT_EQ(tiles.size(), 4u);
    // Index 1 is the nameless cell, so b is at index 2 and column 2. Token numbers in the fault
    // texts count from 1, which makes the two empty pieces tokens 2 and 4.
    EXPECT_EQ(tiles[2].type, "b");
    EXPECT_EQ(tiles[2].xT, 2);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].line, 7);
    EXPECT_NE(faults[0].what.find("token 2 is empty"), std::string::npos);
    EXPECT_NE(faults[1].what.find("token 4 is empty"), std::string::npos);
}

TEST(MakeList, BadCountIsReportedAndTakenAsOne) {
    // What is wrong with the count is said: text is not a number, a number too big for the
    // reader is out of range.
    struct Case {
        const char* layer;
        const char* what;
    };
    // Both ends of the int range are covered, as well as text and a fraction. The expected strings
    // are fragments found anywhere in the message, so wording around them may change.
    for (const Case c : {Case{"a:x,b", "repeat count is not a whole number"}, Case{"a:1.5,b", "is not a whole number"},
                         Case{"a:99999999999,b", "repeat count is out of range (above 2147483647)"},
                         Case{"a:-99999999999,b", "is out of range (below -2147483648)"}}) {
        std::vector<LevelFault> faults;
        auto tiles = LevelReader::makeList(c.layer, 4, &faults);
        // Exactly two tiles means the bad count became one tile of a. The next tile, b, then
        // stands at column 1. The assertion stops the test before tiles[1] could be read out of
        // range.
        ASSERT_EQ(tiles.size(), 2u) << c.layer;
        EXPECT_EQ(tiles[1].xT, 1) << c.layer;
        ASSERT_EQ(faults.size(), 1u) << c.layer;
        EXPECT_NE(faults[0].what.find(c.what), std::string::npos) << faults[0].what;
    }
}

TEST(MakeList, HugeCountsAreBounded) {
    std::vector<LevelFault> faults;
    // The run of empty cells alone uses up the room, so the a tiles after it are not placed at
    // all. A bound on tiles alone would miss this, because empty cells add no tiles but still move
    // the cursor.
    auto tiles = LevelReader::makeList("-:2000000000,a:2000000000", 4, &faults);
    EXPECT_TRUE(tiles.empty());
    ASSERT_FALSE(faults.empty());
    faults.clear();
    tiles = LevelReader::makeList("a:2000000000", 4, &faults);
    // A run that starts at the first cell is cut at MAX_TILES rather than dropped, and is reported
    // once, not once per lost tile.
    EXPECT_EQ(tiles.size(), LevelReader::MAX_TILES);
    EXPECT_EQ(faults.size(), 1u);
}

TEST(MakeList, OverlongNamesKeepTheirCellsEmpty) {
    // A hostile file must not turn one long name and a big count into gigabytes of copies.
    std::vector<LevelFault> faults;
    // One character over the limit. The 60000 cells are still counted: on width 100 they fill 600
    // whole rows, which puts a at column 0 of row -600.
    const std::string layer = std::string(LevelReader::MAX_NAME + 1, 'x') + ":60000,a";
    auto tiles = LevelReader::makeList(layer, 100, &faults);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].xT, 0);
    EXPECT_EQ(tiles[0].yT, -600);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].what.find("longer than 64"), std::string::npos);
    // A name of exactly MAX_NAME characters is accepted, so the limit is inclusive.
    EXPECT_EQ(LevelReader::makeList(std::string(LevelReader::MAX_NAME, 'y'), 4).size(), 1u);
}

TEST(ParseInt, AcceptsOnlyWholeDecimals) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Leading zeros are read as decimal, while a plus sign, surrounding spaces and a lone minus
    // are refused. 2147483648 is one more than a 32-bit int can hold.
    for (Case c : {Case{"0", true, 0}, Case{"17", true, 17}, Case{"-4", true, -4}, Case{"007", true, 7},
                   Case{"", false, 0}, Case{"-", false, 0}, Case{"+1", false, 0}, Case{" 1", false, 0},
                   Case{"1 ", false, 0}, Case{"1.5", false, 0}, Case{"2147483648", false, 0}, Case{"x", false, 0}}) {
        int v = -99;
        EXPECT_EQ(LevelReader::parseInt(c.text, v), c.ok) << '"' << c.text << '"';
        // On failure only the return value is checked, so callers should not rely on what the
        // output holds then.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Empty text is a valid path with no points, which is different from a failed read that also
// yields none, such as "[1,]".
struct PathCase {
    const char* text;
    bool ok;
    std::vector<eng::Vec2> points;
};

class PathPoints : public testing::TestWithParam<PathCase> {};

TEST_P(PathPoints, ReadInOrder) {
    std::vector<eng::Vec2> points;
    std::string error;
    EXPECT_EQ(LevelReader::readPathPoints(GetParam().text, points, &error), GetParam().ok) << error;
    EXPECT_EQ(points, GetParam().points);
    // The error text is set exactly when the read fails, so either one can be used to detect a
    // fault.
    EXPECT_EQ(error.empty(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathPoints,
                         testing::Values(PathCase{"[1,2]>[5,2]>[5,7]", true, {{1, 2}, {5, 2}, {5, 7}}},
                                         PathCase{"[3,4]>[3,9]>[12,9]", true, {{3, 4}, {3, 9}, {12, 9}}},
                                         PathCase{"", true, {}}, PathCase{"[-1,0]", true, {{-1, 0}}},
                                         // Faults keep the points before them.
                                         PathCase{"[1,2]>[x,3]", false, {{1, 2}}},
                                         PathCase{"[1,2]>[4]", false, {{1, 2}}},
                                         PathCase{"[1,]", false, {}}, PathCase{"[1,2]>[3,4", false, {{1, 2}}},
                                         PathCase{"[1, 2]", false, {}}));

TEST(ReadLevel, LayersAppendInDocumentOrderAndRecordsAreKept) {
    // The raw string begins right at the XML declaration, because XML allows nothing before it,
    // not even a line break.
    const char* text = R"(<?xml version="1.0"?>
<wrapper><level w="2" h="3">
<t>c</t><unknown>zzz</unknown><b>a,b</b>
<conn sx="1" sy="2" mx="3" my="4"/>
<path x="1" y="0" pts="[1,0]>[1,2]"/>
<path x="1" y="0" pts="[1,0]>[0,0]"/>
<a>-,d</a>
</level><level w="9" h="1"><g>ignored</g></level></wrapper>)";
    std::vector<LevelFault> faults;
    LevelFileContents c = LevelReader::read(text, &faults);
    // An element of an unknown name is skipped without a fault, and so is a second level element.
    EXPECT_TRUE(faults.empty());
    ASSERT_TRUE(c.hasLevel);
    EXPECT_EQ(c.w, 2);
    EXPECT_EQ(c.h, 3);
    // Each layer restarts its cursor at column 0, row 0, so tiles from different layers can share
    // a cell: c and a both sit at 0,0. In the last layer the dash takes column 0, which puts d at
    // column 1.
    EXPECT_EQ(cells(c.tiles), (std::vector<Cell>{{"c", 0, 0, 0, false},
                                                 {"a", 0, 0, 0, false},
                                                 {"b", 1, 0, 0, false},
                                                 {"d", 1, 0, 0, false}}));
    ASSERT_EQ(c.connections.size(), 1u);
    EXPECT_EQ(c.connections[0].xStart, 1);
    EXPECT_EQ(c.connections[0].yStart, 2);
    EXPECT_EQ(c.connections[0].xEnd, 3);
    EXPECT_EQ(c.connections[0].yEnd, 4);
    // Two paths from one start cell are both kept, in file order.
    ASSERT_EQ(c.paths.size(), 2u);
    EXPECT_EQ(c.paths[0].str, "[1,0]>[1,2]");
    EXPECT_EQ(c.paths[1].str, "[1,0]>[0,0]");
}

struct BadFileCase {
    const char* name;
    const char* text;
    // Width is needed to lay out tiles, so a missing or bad one leaves no level. A missing height
    // or a broken record is reported and the level is still returned.
    bool hasLevel;
    int line;
    const char* what;
};

class BadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, IsReportedWithItsLine) {
    const BadFileCase& c = GetParam();
    std::vector<LevelFault> faults;
    LevelFileContents contents = LevelReader::read(c.text, &faults);
    EXPECT_EQ(contents.hasLevel, c.hasLevel);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].line, c.line);
    EXPECT_NE(faults[0].what.find(c.what), std::string::npos) << faults[0].what;
}

// The width 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits; it must be
// reported as out of range instead.
INSTANTIATE_TEST_SUITE_P(
    ReadLevel, BadFile,
    testing::Values(BadFileCase{"NotXml", "<level w=\"3\" h=\"1\">\n<g>a</g>\n", false, 2, "not well-formed XML"},
                    BadFileCase{"NoLevel", "<levels/>", false, 0, "no <level> element"},
                    BadFileCase{"NoWidth", "\n<level h=\"1\"/>", false, 2, "no \"w\" attribute"},
                    BadFileCase{"WidthNotNumeric", "<level w=\"ten\" h=\"1\"/>", false, 1, "not a whole number"},
                    BadFileCase{"WidthOverflows", "<level w=\"4294967296\" h=\"1\"/>", false, 1, "\"w\" is out of range"},
                    BadFileCase{"WidthZero", "<level w=\"0\" h=\"1\"/>", false, 1, "outside 1.."},
                    BadFileCase{"NoHeight", "<level w=\"3\"><g>a</g></level>", true, 1, "no \"h\" attribute"},
                    BadFileCase{"ConnMissingAttribute", "<level w=\"3\" h=\"1\">\n\n<conn sx=\"1\" sy=\"1\" mx=\"2\"/></level>",
                                true, 3, "no \"my\" attribute"},
                    BadFileCase{"PathWithoutPoints", "<level w=\"3\" h=\"1\"><path x=\"1\" y=\"1\"/></level>", true, 1,
                                "no \"pts\" attribute"}),
    [](const testing::TestParamInfo<BadFileCase>& i) { return std::string(i.param.name); });

TEST(ReadLevel, BadRecordsAreDroppedAndTheRestKept) {
    // The first conn has a letter in sy and is dropped with one fault. The second conn and the
    // tile are unaffected.
    const char* text = R"(<level w="3" h="1"><g>a</g><conn sx="1" sy="q" mx="2" my="2"/><conn sx="1" sy="1" mx="2" my="2"/></level>)";
    std::vector<LevelFault> faults;
    LevelFileContents c = LevelReader::read(text, &faults);
    EXPECT_EQ(c.tiles.size(), 1u);
    EXPECT_EQ(c.connections.size(), 1u);
    EXPECT_EQ(faults.size(), 1u);
}

TEST(LevelList, HoldsTheStripAndItsGems) {
    EXPECT_EQ(LEVEL_LIST.size(), 84u);
    EXPECT_STREQ(LEVEL_LIST[0].name, "t_easystart");
    EXPECT_STREQ(LEVEL_LIST[26].name, "cp_1");
    EXPECT_EQ(LEVEL_LIST[26].cost, 16);
    EXPECT_STREQ(LEVEL_LIST[83].name, "r_end_dressed");
    // Any change to a gem count must keep this total or update it along with the list.
    int sum = 0;
    for (const auto& e : LEVEL_LIST) sum += e.gems;
    EXPECT_EQ(sum, 586);
}

} // namespace
} // namespace tw
