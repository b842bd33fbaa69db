/*
 * Damages preference files in many ways and checks what PrefsStore loads and what its saves leave
 * on disk. Each case puts a good, damaged or absent file in the store and backup places, opens a
 * PrefsStore on them and compares the load source and the values with a table. The first test only
 * loads and requires the files to stay byte for byte the same. The second saves twice and requires
 * every input to survive the first save somewhere in the directory.
 */
#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using eng::PrefsFile;
using eng::PrefsLoadSource;
using eng::PrefsMap;
using eng::PrefsStore;
using namespace prefs_test;

// The store holds only 2s and the backup only 1s, and "cp0" is in the store alone, so values and
// keys both tell which copy was loaded.
const PrefsMap STORE_STATE = {{"gen", 2}, {"gem 1", 2}, {"cp0", 2}};
const PrefsMap BACKUP_STATE = {{"gen", 1}, {"gem 1", 1}};

struct Damage {
    std::string name;
    std::string bytes;
};

// Writes the low byte first: 0x01020304 becomes 04 03 02 01. The four bytes must already exist, as
// the string is not grown.
void setU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Replaces the trailing checksum so only the structural fault is left for the loader to find.
std::string resealed(std::string bytes) {
    // The checksum covers everything ahead of the trailer, so it has to be computed after the body
    // has been altered.
    const std::size_t body = bytes.size() - PrefsFile::TRAILER_SIZE;
    setU32(bytes, body, PrefsFile::crc32(std::string_view(bytes).substr(0, body)));
    return bytes;
}

// Expects the encoding of STORE_STATE, since the entry count for one of the cases is taken from
// that map.
std::vector<Damage> damagedCopiesOf(const std::string& good) {
    std::vector<Damage> out;
    out.push_back({"empty", ""});
    for (std::size_t n = 1; n < good.size(); ++n)
        out.push_back({"truncated to " + std::to_string(n), good.substr(0, n)});
    // Flips each bit of the file in turn, the trailer included, and leaves the checksum as it was,
    // so a mismatch is there to be found.
    for (std::size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string bytes = good;
            bytes[i] = static_cast<char>(bytes[i] ^ (1 << bit));
            out.push_back(
                {"bit " + std::to_string(bit) + " of byte " + std::to_string(i) + " flipped", bytes});
        }
    std::string newer = good;
    setU32(newer, 4, PrefsFile::VERSION + 1);
    out.push_back({"newer version", resealed(newer)});
    std::string zero = good;
    setU32(zero, 4, 0);
    out.push_back({"version 0", resealed(zero)});
    std::string absurd = good;
    setU32(absurd, 8, 0xFFFFFFFFu);
    out.push_back({"absurd entry count", resealed(absurd)});
    std::string oneMore = good;
    // The header now claims 4 entries while the body holds 3.
    setU32(oneMore, 8, static_cast<std::uint32_t>(STORE_STATE.size() + 1));
    out.push_back({"one entry too many", resealed(oneMore)});
    std::string trailing = good;
    trailing.insert(trailing.size() - PrefsFile::TRAILER_SIZE, "x");
    out.push_back({"bytes after the entries", resealed(trailing)});
    // The key alone is as long as the size limit, so the whole file exceeds it. The checksum from
    // encode still matches.
    std::string huge = PrefsFile::encode({{"gen", 2}, {std::string(PrefsFile::MAX_FILE_SIZE, 'k'), 1}});
    out.push_back({"oversized", huge});
    std::string duplicate = PrefsFile::encode({{"a", 1}, {"b", 2}});
    // Past the header come 4 bytes, the one-byte key "a", its 4-byte value and 4 more bytes; the
    // next byte is the second key, which turns from "b" into "a".
    duplicate[PrefsFile::HEADER_SIZE + 4 + 1 + 4 + 4] = 'a';
    out.push_back({"duplicate key", resealed(duplicate)});
    std::string unordered = PrefsFile::encode({{"a", 1}, {"b", 2}});
    // Changes the first key from "a" to "c", so it now comes before "b".
    unordered[PrefsFile::HEADER_SIZE + 4] = 'c';
    out.push_back({"keys out of order", resealed(unordered)});
    out.push_back({"someone else's file", "[prefs]\ngen=2\n"});
    return out;
}

enum class Slot { Good, Damaged, Missing };

struct Combination {
    const char* name;
    Slot store;
    Slot backup;
    PrefsLoadSource source;
    const PrefsMap* loaded; // nullptr: nothing loads
};

// Defaults is expected when a damaged file exists but nothing loads; Fresh, in the table of clean
// cases, is kept for having no file at all.
const Combination DAMAGED_COMBINATIONS[] = {
    {"damaged store, good backup", Slot::Damaged, Slot::Good, PrefsLoadSource::Backup, &BACKUP_STATE},
    {"good store, damaged backup", Slot::Good, Slot::Damaged, PrefsLoadSource::Store, &STORE_STATE},
    {"both damaged", Slot::Damaged, Slot::Damaged, PrefsLoadSource::Defaults, nullptr},
    {"no store, damaged backup", Slot::Missing, Slot::Damaged, PrefsLoadSource::Defaults, nullptr},
    {"damaged store, no backup", Slot::Damaged, Slot::Missing, PrefsLoadSource::Defaults, nullptr},
};

void place(const fs::path& file, Slot slot, const std::string& good, const std::string& damaged) {
    // Removing first keeps a file from the previous combination from lingering; for Missing this
    // is all that happens.
    fs::remove(file);
    if (slot == Slot::Good) writeFile(file, good);
    if (slot == Slot::Damaged) writeFile(file, damaged);
}

void expectHolds(const PrefsStore& store, const PrefsMap* expected) {
    const PrefsMap empty;
    // With nothing expected, the map is empty and the second loop then requires every known key to
    // be absent.
    if (!expected) expected = &empty;
    for (const auto& [key, value] : *expected) {
        // The fallback -100 is in neither state, so a missing key fails instead of passing for a
        // value.
        EXPECT_EQ(store.getInt(key, -100), value) << key;
    }
    // No key of the other copy leaks in: every load is one whole file.
    for (const PrefsMap* other : {&STORE_STATE, &BACKUP_STATE})
        for (const auto& [key, value] : *other)
            if (!expected->contains(key)) {
                EXPECT_FALSE(store.hasKey(key)) << key;
            }
}

TEST(PrefsCorruption, LoadFallsBackStoreThenBackupThenDefaultsAndLeavesEveryFileAsItWas) {
    ScratchDir dir;
    const auto file = dir / "prefs.dat";
    const auto backup = dir / "prefs.dat.bak";
    const std::string goodStore = PrefsFile::encode(STORE_STATE);
    const std::string goodBackup = PrefsFile::encode(BACKUP_STATE);

    const Combination clean[] = {
        {"no store, good backup", Slot::Missing, Slot::Good, PrefsLoadSource::Backup, &BACKUP_STATE},
        {"good store, good backup", Slot::Good, Slot::Good, PrefsLoadSource::Store, &STORE_STATE},
        {"nothing", Slot::Missing, Slot::Missing, PrefsLoadSource::Fresh, nullptr},
    };
    for (const Combination& c : clean) {
        SCOPED_TRACE(c.name);
        place(file, c.store, goodStore, "");
        place(backup, c.backup, goodBackup, "");
        LogCapture quiet;
        PrefsStore store(file);
        EXPECT_EQ(store.loadSource(), c.source);
        expectHolds(store, c.loaded);
    }

    for (const Damage& damage : damagedCopiesOf(goodStore)) {
        for (const Combination& c : DAMAGED_COMBINATIONS) {
            SCOPED_TRACE(std::string(c.name) + ": " + damage.name);
            place(file, c.store, goodStore, damage.bytes);
            place(backup, c.backup, goodBackup, damage.bytes);
            {
                // The inner scope destroys the store before the files are compared, so a write
                // made on destruction would show up as well.
                LogCapture log;
                PrefsStore store(file);
                EXPECT_EQ(store.loadSource(), c.source);
                expectHolds(store, c.loaded);
                // One line for each load, even when both files are damaged.
                EXPECT_EQ(log.lines().size(), 1u);
            }
            EXPECT_EQ(fs::exists(file), c.store != Slot::Missing);
            EXPECT_EQ(fs::exists(backup), c.backup != Slot::Missing);
            if (c.store != Slot::Missing) {
                // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary files.
                EXPECT_TRUE(readFile(file) == (c.store == Slot::Good ? goodStore : damage.bytes));
            }
            if (c.backup != Slot::Missing) {
                EXPECT_TRUE(readFile(backup) == (c.backup == Slot::Good ? goodBackup : damage.bytes));
            }
        }
    }
}

// Looks at regular files directly in the directory and matches by content, so it doesn't matter
// what name a file was set aside under.
std::size_t copiesIn(const fs::path& dir, const std::string& bytes) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && readFile(entry.path()) == bytes) ++n;
    return n;
}

std::size_t occurrences(const std::vector<std::string>& all, const std::string& one) {
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), one));
}

TEST(PrefsCorruption, SavesSetUnreadableFilesAsideAndNeverTradeAGoodCopyForGarbage) {
    const std::string goodStore = PrefsFile::encode(STORE_STATE);
    const std::string goodBackup = PrefsFile::encode(BACKUP_STATE);
    const std::string earlierCasualty = "set aside by an earlier run";
    std::string flipped = goodStore;
    flipped[flipped.size() / 2] ^= 0x10;
    const Damage damages[] = {
        {"empty", ""},
        {"truncated", goodStore.substr(0, goodStore.size() / 2)},
        {"flipped bit", flipped},
    };
    for (const Damage& damage : damages) {
        for (const Combination& c : DAMAGED_COMBINATIONS) {
            SCOPED_TRACE(std::string(c.name) + ": " + damage.name);
            ScratchDir dir;
            const auto file = dir / "prefs.dat";
            place(file, c.store, goodStore, damage.bytes);
            place(dir / "prefs.dat.bak", c.backup, goodBackup, damage.bytes);
            // The name is already taken, so a file set aside now has to get another one and leave
            // this one intact.
            writeFile(dir / "prefs.dat.corrupt-1", earlierCasualty);
            // Lists every file present at the start, repeats included. If both copies are damaged,
            // the same bytes appear twice and two files must still hold them.
            std::vector<std::string> inputs = {earlierCasualty};
            for (const auto& [slot, good] : {std::pair{c.store, goodStore}, std::pair{c.backup, goodBackup}})
                if (slot != Slot::Missing) inputs.push_back(slot == Slot::Good ? good : damage.bytes);

            LogCapture quiet;
            PrefsStore store(file);
            store.setInt("gen", 3);
            store.save();
            // The outcome and the files are looked at only after flush, which waits for the save
            // to reach the disk.
            store.flush();
            ASSERT_FALSE(store.lastSaveFailed());
            // The first save replaces nothing that is not already safe elsewhere.
            for (const std::string& input : inputs)
                EXPECT_GE(copiesIn(dir.path(), input), occurrences(inputs, input));
            // A damaged store must not be moved over a good backup.
            if (c.backup == Slot::Good) {
                EXPECT_TRUE(readFile(dir / "prefs.dat.bak") == goodBackup);
            }
            // A good store becomes the backup and takes the place of the damaged one.
            if (c.store == Slot::Good) {
                EXPECT_TRUE(readFile(dir / "prefs.dat.bak") == goodStore);
            }

            store.setInt("gen", 4);
            store.save();
            store.flush();
            ASSERT_FALSE(store.lastSaveFailed());
            // The second save must not drop the damaged files that the first one set aside.
            EXPECT_GE(copiesIn(dir.path(), damage.bytes), occurrences(inputs, damage.bytes));
            EXPECT_EQ(readFile(dir / "prefs.dat.corrupt-1"), earlierCasualty);
            EXPECT_FALSE(fs::exists(dir / "prefs.dat.tmp"));

            PrefsStore reloaded(file);
            EXPECT_EQ(reloaded.loadSource(), PrefsLoadSource::Store);
            EXPECT_EQ(reloaded.getInt("gen"), 4);
            PrefsMap backup;
            std::string why;
            ASSERT_TRUE(PrefsFile::decode(readFile(reloaded.backupPath()), backup, why)) << why;
            // The second save wrote 4 to the store and moved the first save, holding 3, into the
            // backup.
            EXPECT_EQ(backup.at("gen"), 3);
        }
    }
}

} // namespace
