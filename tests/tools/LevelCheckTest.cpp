/*
 * Runs the level checker over small fixture files and compares its fault lines, text and order
 * included, with the expected ones. A fixture is located, read as bytes, checked under a chosen
 * level name and flattened into one string, which is what the tests compare. The later tests call
 * the folder mode instead, first on a scratch folder filled here and then on the levels in the
 * assets folder. The fixtures folder is the anchor for both: the assets path is derived from it
 * too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"
#include "tests/support/ScratchDir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The fixtures folder: from the test environment, or beside this source file.
fs::path fixtures() {
    // An empty variable counts as unset, so it falls through to the path beside the sources.
    if (const char* f = std::getenv("TUMBLEWAG_TEST_FIXTURES"); f && *f) return f;
    // Two steps up from tests/tools/LevelCheckTest.cpp is tests, which holds the fixtures folder.
    return fs::path(__FILE__).parent_path().parent_path() / "fixtures";
}

std::string read(const fs::path& p) {
    // A file that can't be opened gives an empty string here, so a missing fixture shows up as an
    // unexpected fault list and not as a read error.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The fixture name is what the messages begin with, while asLevel picks the entry of the level
// list whose rules apply. That lets one file serve several cases: good_room.xml has no faults as
// cp_2, but two as t_easystart.
std::vector<std::string> faultsOf(const std::string& fixture, const std::string& asLevel) {
    std::vector<std::string> out;
    for (const auto& f : LevelCheck::checkText(read(fixtures() / "levels" / "check" / fixture), fixture, asLevel))
        out.push_back(f.text());
    return out;
}

// Ends every line with a newline and gives "" for no faults. Comparing one string lets a failure
// show missing, extra and reordered lines together.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
}

TEST(LevelCheck, ASoundRoomHasNoFaults) {
    EXPECT_EQ(joined(faultsOf("good_room.xml", "cp_2")), "");
}

struct BadCase {
    const char* fixture;
    const char* asLevel;
    std::vector<std::string> expected; // exactly these lines, in this order
};

class BadFixture : public testing::TestWithParam<BadCase> {};

TEST_P(BadFixture, GivesOneClearLinePerFault) {
    const BadCase& c = GetParam();
    EXPECT_EQ(joined(faultsOf(c.fixture, c.asLevel)), joined(c.expected));
}

// The expected text includes the file name, the line and the cell, so rewording a message in the
// checker or adding a line to a fixture means changing the case here as well.
INSTANTIATE_TEST_SUITE_P(
    LevelCheck, BadFixture,
    testing::Values(
        BadCase{"not_xml.xml", "cp_2", {"not_xml.xml:3: not well-formed XML: Start-end tags mismatch"}},
        BadCase{"bad_attrs.xml",
                "cp_2",
                {"bad_attrs.xml:3: <level> has no \"h\" attribute",
                 "bad_attrs.xml:6: <conn> attribute \"mx\" is not a whole number: \"z\""}},
        BadCase{"empty_tokens.xml",
                "cp_2",
                {"empty_tokens.xml:4: token 6 is empty (two commas in a row or a trailing comma)",
                 "empty_tokens.xml:4: token 7 is empty (two commas in a row or a trailing comma)"}},
        BadCase{"unknown_tile.xml", "cp_2", {"unknown_tile.xml:5: \"wobble\" at (4, 8): unknown tile name"}},
        BadCase{"bad_tiles.xml",
                "cp_2",
                {"bad_tiles.xml:5: \"spikes\" at (3, 8): more than three rotation marks",
                 "bad_tiles.xml:5: \"ground0\" at (4, 8): an auto tile needs a sprite number of 1 or more"}},
        BadCase{"gem_mismatch.xml", "cp_2", {"gem_mismatch.xml:3: gem value 5 differs from the level list's 0 (level 3)"}},
        // cp_1 is used at eight indexes, all with no gems: one line, for the first of them.
        BadCase{"gem_mismatch.xml", "cp_1", {"gem_mismatch.xml:3: gem value 5 differs from the level list's 0 (level 1)"}},
        BadCase{"door_open_end.xml",
                "cp_2",
                {"door_open_end.xml:5: \"door_end\" at (3, 5): the door has no door_end below its last body (row 8)",
                 "door_open_end.xml:5: \"door_lock\" at (4, 9): a lock must lie on a door_body"}},
        BadCase{"too_many_keys.xml",
                "cp_2",
                {"too_many_keys.xml:26: \"door_lock\" at (6, 8): a lock shows at most 9 keys still missing; this level "
                 "has 10 keys"}},
        BadCase{"pipes.xml",
                "cp_2",
                {"pipes.xml:5: \"pipe1\" at (4, 8): a pipe mouth with no <conn>",
                 "pipes.xml:6: <conn> end (3, 8) holds no pipe mouth (pipe1)"}},
        BadCase{"paths.xml",
                "cp_2",
                {"paths.xml:5: \"spinner\" at (2, 6): a path follower with no <path>",
                 "paths.xml:5: \"knife\" at (4, 6): a knife's path needs exactly 2 points (where it rests and where it strikes)",
                 "paths.xml:6: <path> starts at (1, 6), which holds no spinner, dice_blade or knife",
                 "paths.xml:8: <path> starts at (3, 3), which holds no spinner, dice_blade or knife",
                 "paths.xml:8: bad path text: path y \"x\" is not a whole number"}},
        BadCase{"edges.xml",
                "cp_2",
                {"edges.xml:3: first column: row 8 is not open (edges are open in rows 4-12)",
                 "edges.xml:3: last column: row 14 is not ground (edges are ground in rows 0-3 and 13-16, to join the next level)",
                 "edges.xml:3: column 5: row 14 is empty (rows 0-2 and 14-16 are filled so a zoomed-out view shows no gap)"}},
        BadCase{"open_column.xml",
                "t_slicer_easy",
                {"open_column.xml:3: gem value 0 differs from the level list's 10 (level 4)",
                 "open_column.xml:3: column 3: nothing in rows 13-16 stops the head going down",
                 "open_column.xml:3: column 3: rows 14, 15, 16 are empty (rows 0-2 and 14-16 are filled so a zoomed-out view shows no gap)"}},
        BadCase{"no_house.xml",
                "cp_2",
                {"no_house.xml:3: a checkpoint level holds exactly one doghouse_pad; this one holds 0"}},
        // A level with no price must not hold a dog house; the start level needs its basket.
        BadCase{"good_room.xml",
                "t_mines_spikes_intro",
                {"good_room.xml:3: gem value 0 differs from the level list's 5 (level 2)",
                 "good_room.xml:3: a level without a dog-house price holds no doghouse_pad or doghouse"}},
        BadCase{"good_room.xml",
                "t_easystart",
                {"good_room.xml:3: gem value 0 differs from the level list's 7 (level 0)",
                 "good_room.xml:3: the start level holds exactly one dog_basket; this one holds 0"}},
        BadCase{"good_room.xml", "no_such_level", {"good_room.xml:3: no level of the level list is named \"no_such_level\""}}),
    [](const testing::TestParamInfo<BadCase>& i) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name and needs
        // each to be unique. The fixture alone would repeat, so the level is added:
        // gem_mismatch.xml with cp_1 becomes gem_mismatch_xml_as_cp_1.
        std::string n = std::string(i.param.fixture) + "_as_" + i.param.asLevel;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(LevelCheck, FolderModeChecksEveryFileAndCanAskForTheWholeList) {
    const tw::testsupport::ScratchDir scratch(testing::TempDir(), "levelcheck-folder");
    const fs::path& dir = scratch.path();
    // Folder mode is given no level name, so the copies are named after levels in the list. The
    // first has no faults as cp_2; the second brings exactly one.
    fs::copy_file(fixtures() / "levels" / "check" / "good_room.xml", dir / "cp_2.xml");
    fs::copy_file(fixtures() / "levels" / "check" / "unknown_tile.xml", dir / "cp_3.xml");
    // A file that isn't XML must add no fault, which the count of one below confirms.
    std::ofstream(dir / "notes.txt") << "not a level";
    auto faults = LevelCheck::checkFolder(dir, false);
    // Stops the test here on a wrong count, because the next line indexes the first fault.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].text(), (dir / "cp_3.xml").string() + ":5: \"wobble\" at (4, 8): unknown tile name");
    auto all = LevelCheck::checkFolder(dir, true);
    // One line per missing file name, not per index that uses it.
    EXPECT_EQ(all.size(), 1u + 61u); // 63 file names in the list, two of them present
    // The fault found in cp_3.xml stays at index 0 and the missing files follow it, starting with
    // the one for level 0.
    EXPECT_EQ(all[1].text(), (dir / "t_easystart.xml").string() + ": missing: level 0 needs it");
}

TEST(LevelCheck, ShippedLevelsHaveNoFaults) {
    // With fixtures at <root>/tests/fixtures, two steps up is the root that holds assets.
    const fs::path levels = fixtures().parent_path().parent_path() / "assets" / "levels";
    // Without the whole-list flag absent files are not reported, so this guards against a wrong
    // path passing with nothing checked.
    ASSERT_TRUE(fs::exists(levels / "t_easystart.xml")) << levels;
    // The faults are gathered into one string so that a failure prints all of them at once.
    EXPECT_EQ(joined([&] {
                  std::vector<std::string> v;
                  for (const auto& f : LevelCheck::checkFolder(levels, false)) v.push_back(f.text());
                  return v;
              }()),
              "");
}

} // namespace
} // namespace tw
