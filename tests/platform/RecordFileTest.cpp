/*
 * Checks a file of checksummed text lines by loading and saving it through RecordFile, then
 * looking at the records, the damage count, the log and the files left beside it. The cases rely
 * on a header line followed by one line per record: eight lower-case hex digits of CRC, a space,
 * then the text. Faulty steps of a save come from an injected FileOps. Many results are confirmed
 * through a second RecordFile, so that state held by the first can't hide what reached the disk.
 */
#include "platform/RecordFile.h"

#include "engine/prefs/FileOps.h"
#include "engine/prefs/PrefsFile.h"
#include "tests/platform/PlatformTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform_test;
using tw::RecordFile;

namespace {

// One good line of the format, written by a save.
std::string savedLine(const fs::path& dir, const std::string& record) {
    RecordFile f(dir / "one.dat");
    EXPECT_TRUE(f.save({record}));
    // Index 0 is the header, so the only record is at 1. at() throws if the save wrote less.
    return lines(readFile(dir / "one.dat")).at(1);
}

// "<crc> <text>" with the real checksum of `crcOf`, which may differ from `text`.
std::string line(const std::string& crcOf, const std::string& text, bool upper = false) {
    // Eight hex digits and the terminating null.
    char buf[9];
    std::snprintf(buf, sizeof buf, upper ? "%08X" : "%08x", eng::PrefsFile::crc32(crcOf));
    return std::string(buf) + " " + text;
}

} // namespace

TEST(RecordFile, SavedRecordsLoadBackInOrderAndNoTemporaryIsLeft) {
    ScratchDir dir;
    // The "sub" folder doesn't exist yet, so the save has to create it.
    RecordFile f(dir / "sub" / "r.dat");
    EXPECT_TRUE(f.load().empty()); // a missing file is an empty list, not damage
    EXPECT_EQ(f.damagedLines(), 0);
    // Deliberately unsorted, so that a store that sorted its records would fail the comparison.
    const std::vector<std::string> records = {"b", "a", "TUMBLEWAG-ACH-0003", "with spaces and = signs"};
    ASSERT_TRUE(f.save(records));
    EXPECT_FALSE(fs::exists(dir / "sub" / "r.dat.tmp"));
    RecordFile again(dir / "sub" / "r.dat");
    EXPECT_EQ(again.load(), records);
    EXPECT_EQ(again.damagedLines(), 0);
}

struct Damage {
    const char* name;
    std::string middle; // the line put between two good records
};

// Each parameter is one kind of damaged line and runs in a scratch folder of its own.
class RecordFileDamage : public testing::TestWithParam<Damage> {};

TEST_P(RecordFileDamage, CostsOnlyTheDamagedLineAndTheOldBytesAreKeptAsideAtTheNextSave) {
    ScratchDir dir;
    const std::string good1 = savedLine(dir.path(), "first");
    const std::string good2 = savedLine(dir.path(), "second");
    const std::string bytes =
        "tumblewag-records 1\n" + good1 + "\n" + GetParam().middle + "\n" + good2 + "\n";
    writeFile(dir / "r.dat", bytes);

    LogCapture log;
    RecordFile f(dir / "r.dat");
    EXPECT_EQ(f.load(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(f.damagedLines(), 1);
    EXPECT_TRUE(log.contains((dir / "r.dat").string() + ":3: damaged record"));

    ASSERT_TRUE(f.save({"first", "second", "third"}));
    // The copy set aside must match the original byte for byte, damaged line included, so nothing
    // is lost when the save replaces the file.
    EXPECT_EQ(readFile(dir / "r.dat.corrupt-1"), bytes);
    RecordFile again(dir / "r.dat");
    EXPECT_EQ(again.load(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(again.damagedLines(), 0);
}

// Where the case is not about the checksum, line() supplies a correct one, so only the named
// defect can cause the refusal. ShortChecksum loses two of its eight digits. TornInTheMiddle keeps
// eleven characters: the checksum, the space and "th". UpperCaseHex differs from a good line only
// if the checksum contains a letter, so its text can't be swapped freely. BinaryGarbage gives its
// length because it starts with a null byte, which would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(Lines, RecordFileDamage,
                         testing::Values(Damage{"WrongChecksum", "00000000 third"},
                                         Damage{"OneFlippedCharacter", line("third", "thirc")},
                                         Damage{"NoChecksum", "third"},
                                         Damage{"ShortChecksum", line("third", "third").substr(2)},
                                         Damage{"UpperCaseHex", line("ninth", "ninth", true)},
                                         Damage{"Empty", ""},
                                         Damage{"BinaryGarbage", std::string("\x00\xff\x01 \x7f\x80", 6)},
                                         Damage{"ControlByteInText", line("thi\x01rd", "thi\x01rd")},
                                         Damage{"TornInTheMiddle", line("third", "third").substr(0, 11)}),
                         [](const testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST(RecordFile, AForeignHeaderStillYieldsTheSoundRecords) {
    ScratchDir dir;
    const std::string good = savedLine(dir.path(), "kept");
    writeFile(dir / "r.dat", "something else 7\n" + good + "\n");
    RecordFile f(dir / "r.dat");
    EXPECT_EQ(f.load(), std::vector<std::string>{"kept"});
    // The unknown header itself is the one damaged line.
    EXPECT_EQ(f.damagedLines(), 1);
}

TEST(RecordFile, AFileThatCannotBeReadIsNeitherWaitedOnNorSavedOverNorMoved) {
    const std::pair<const char*, std::function<void(const fs::path&)>> faults[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
    };
    for (const auto& [name, arrange] : faults) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        arrange(dir / "r.dat");
        LogCapture log;
        RecordFile f(dir / "r.dat");
        EXPECT_TRUE(f.load().empty());
        EXPECT_TRUE(f.unavailable());
        EXPECT_TRUE(log.contains("not a regular file"));
        // The refused save must leave no trace: the next checks look for a replaced file, a copy
        // set aside and a temporary.
        EXPECT_FALSE(f.save({"new"}));
        EXPECT_FALSE(fs::is_regular_file(dir / "r.dat"));
        EXPECT_FALSE(fs::exists(dir / "r.dat.corrupt-1"));
        EXPECT_FALSE(fs::exists(dir / "r.dat.tmp"));
    }
}

TEST(RecordFile, ATemporaryFileLeftByADeadSaveIsRemovedAtLoad) {
    ScratchDir dir;
    ASSERT_TRUE(RecordFile(dir / "r.dat").save({"kept"}));
    // A header cut off partway, as an interrupted write would leave it.
    writeFile(dir / "r.dat.tmp", "tumblewag-rec");
    RecordFile f(dir / "r.dat");
    EXPECT_EQ(f.load(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(fs::exists(dir / "r.dat.tmp"));
}

// Fails one chosen step of a save.
class FailingOps : public eng::FileOps {
public:
    enum Step { None, Write, Fsync, Rename };
    // Can be changed after the RecordFile is built, because the test shares ownership of this
    // object. That lets a first save succeed and a later one fail.
    Step fail = None;
    int write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        // The comma expression clears the count of bytes written and then returns the error code.
        if (fail == Write) return written = 0, ENOSPC;
        return FileOps::write(fd, data, size, written);
    }
    int fsync(int fd) override { return fail == Fsync ? EIO : FileOps::fsync(fd); }
    int rename(const fs::path& from, const fs::path& to) override {
        return fail == Rename ? EIO : FileOps::rename(from, to);
    }
};

TEST(RecordFile, AFailedSaveLeavesThePreviousFileWholeAndNoTemporary) {
    for (auto step : {FailingOps::Write, FailingOps::Fsync, FailingOps::Rename}) {
        SCOPED_TRACE(step);
        ScratchDir dir;
        auto ops = std::make_shared<FailingOps>();
        RecordFile f(dir / "r.dat", ops);
        // Runs while no step is set to fail, so there is a good file to protect.
        ASSERT_TRUE(f.save({"old"}));
        const std::string before = readFile(dir / "r.dat");
        ops->fail = step;
        LogCapture log;
        EXPECT_FALSE(f.save({"old", "new"}));
        EXPECT_TRUE(log.contains("save failed"));
        EXPECT_EQ(readFile(dir / "r.dat"), before);
        EXPECT_FALSE(fs::exists(dir / "r.dat.tmp"));
    }
}

TEST(RecordFile, RefusesARecordThatWouldBreakTheLineFormat) {
    ScratchDir dir;
    RecordFile f(dir / "r.dat");
    ASSERT_TRUE(f.save({"kept"}));
    // A line feed, a carriage return and an empty record. The whole save is refused, not just the
    // bad entry, and a fresh load shows the file unchanged.
    for (const std::string& bad : {std::string("two\nlines"), std::string("cr\r"), std::string()}) {
        EXPECT_FALSE(f.save({"kept", bad}));
        EXPECT_EQ(RecordFile(dir / "r.dat").load(), std::vector<std::string>{"kept"});
    }
}
