/*
 * Exercises the store against real files: what is saved must come back in a second store on the
 * same path. Changes stay in memory until save() queues a copy of the whole state, and flush() or
 * the destructor waits until it is written. The reload tests therefore close the first store in an
 * inner block before opening the next. GatedOps stops the writer in the middle of a save to show
 * what happens to states queued meanwhile.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/prefs/FileOps.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using eng::PrefsLoadSource;
using eng::PrefsStore;
using namespace prefs_test;

TEST(PrefsStoreRoundTrip, OddKeysAndValuesSurviveAReload) {
    ScratchDir dir;
    LogCapture quiet;
    // Keys with an embedded NUL get an explicit length; without it both would shrink to "nul" and
    // become one entry.
    const std::vector<std::pair<std::string, int>> entries = {
        {"", 7},
        {" ", 0},
        {"last cp", 41},
        {"cp12", 2},
        {"gem 3 12", 1},
        {"tab\tand\nnewline\r", -1},
        {"quote\" back\\slash = ; #", INT_MIN},
        {"ключ уровня", INT_MAX},
        {"宝石🐶", 586},
        {std::string("nul\0inside", 10), 3},
        {std::string("nul\0", 4), 4},
        {std::string(1000, 'k'), 5},
    };
    {
        PrefsStore store(dir / "prefs.dat");
        for (const auto& [key, value] : entries)
            store.setInt(key, value);
        store.save();
        store.flush();
        EXPECT_FALSE(store.lastSaveFailed());
    }
    PrefsStore reloaded(dir / "prefs.dat");
    EXPECT_EQ(reloaded.loadSource(), PrefsLoadSource::Store);
    for (const auto& [key, value] : entries) {
        // Names the key by its length, since some keys hold NUL or control characters.
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes");
        EXPECT_TRUE(reloaded.hasKey(key));
        // 99 is no entry's value, so a lost key cannot pass by way of the default. With a default
        // of 0, a lost " " would.
        EXPECT_EQ(reloaded.getInt(key, 99), value);
    }
    // Would be found if a key were cut at its first NUL.
    EXPECT_FALSE(reloaded.hasKey("nul"));
    EXPECT_FALSE(reloaded.hasKey("missing"));
    EXPECT_EQ(reloaded.getInt("missing", -5), -5);
}

TEST(PrefsStoreRoundTrip, DeleteAllThenSaveStaysEmptyAfterReload) {
    ScratchDir dir;
    LogCapture quiet;
    {
        PrefsStore store(dir / "prefs.dat");
        store.setInt("gems", 12);
        store.setInt("cp3", 2);
        store.save();
        // No flush comes before this, so the save with the two values may still be queued; the
        // later empty state must win either way.
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("gems"));
        EXPECT_EQ(store.getInt("gems", -1), -1);
        store.save();
        store.setInt("music", 1); // a change after the last save that is never saved
    }
    PrefsStore reloaded(dir / "prefs.dat");
    // Saving no entries still leaves a file that loads, so this is not a fresh start.
    EXPECT_EQ(reloaded.loadSource(), PrefsLoadSource::Store);
    EXPECT_FALSE(reloaded.hasKey("gems"));
    EXPECT_FALSE(reloaded.hasKey("cp3"));
    EXPECT_FALSE(reloaded.hasKey("music"));
}

TEST(PrefsStoreLifecycle, FreshStoreCreatesItsFolderAndDestructorFinishesTheQueuedSave) {
    ScratchDir dir;
    LogCapture log;
    const auto file = dir.path() / "not" / "yet" / "there" / "prefs.dat";
    {
        PrefsStore store(file);
        EXPECT_EQ(store.loadSource(), PrefsLoadSource::Fresh);
        EXPECT_EQ(store.path(), file);
        EXPECT_FALSE(store.hasKey("cp0"));
        store.setInt("cp0", 2);
        store.save(); // no flush: the destructor must finish it
    }
    PrefsStore reloaded(file);
    EXPECT_EQ(reloaded.loadSource(), PrefsLoadSource::Store);
    EXPECT_EQ(reloaded.getInt("cp0"), 2);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().front().find("starting fresh"), std::string::npos);
}

TEST(PrefsStoreLifecycle, DefaultLoggerPrefixesStderr) {
    ScratchDir dir;
    // No LogCapture here, as it would take the line away from stderr. The capture starts before
    // the store, which logs while it is being built.
    testing::internal::CaptureStderr();
    { PrefsStore store(dir / "prefs.dat"); }
    const std::string err = testing::internal::GetCapturedStderr();
    // Searching back from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(err.rfind("prefs: ", 0), 0u) << err;
}

// Holds the writer inside its first write until released, so the test controls what is queued
// while a save is on its way to disk.
class GatedOps : public eng::FileOps {
public:
    int openForWrite(const std::filesystem::path& file, int& fd) override {
        {
            std::lock_guard lock(mutex_);
            // One open for writing stands for one state that reached the disk calls, so superseded
            // saves are not counted.
            ++snapshotsWritten_;
        }
        return FileOps::openForWrite(file, fd);
    }
    int write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        std::unique_lock lock(mutex_);
        // Only the first write waits; later ones, for the same file or the next, pass straight
        // through.
        if (!entered_) {
            entered_ = true;
            changed_.notify_all();
            // Bounded so a store that wrongly waits on the writer fails the test instead of hanging it.
            changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        }
        // Released before the real write, so the test thread can read the counters while the disk
        // works.
        lock.unlock();
        return FileOps::write(fd, data, size, written);
    }
    bool waitUntilEntered() {
        std::unique_lock lock(mutex_);
        // The predicate is checked before waiting, so a writer that got there first is not missed;
        // false means ten seconds went by.
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_; });
    }
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int snapshotsWritten() {
        std::lock_guard lock(mutex_);
        return snapshotsWritten_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
    int snapshotsWritten_ = 0;
};

TEST(PrefsStoreWriter, SaveReturnsWhileTheDiskIsBusyAndOnlyTheNewestPendingStateIsWritten) {
    ScratchDir dir;
    LogCapture quiet;
    auto ops = std::make_shared<GatedOps>();
    {
        PrefsStore store(dir / "prefs.dat", ops);
        store.setInt("gen", 1);
        store.save();
        // Until the writer is inside generation 1, that state could still be superseded by 2 and
        // the count below would change.
        ASSERT_TRUE(ops->waitUntilEntered());
        for (int gen = 2; gen <= 5; ++gen) {
            store.setInt("gen", gen);
            store.setInt("gem " + std::to_string(gen), gen);
            store.save();
        }
        EXPECT_FALSE(ops->released()) << "save() waited for the writer";
        // Must come before flush(), which would otherwise sit out the ten-second limit of the
        // gate.
        ops->release();
        store.flush();
        EXPECT_FALSE(store.lastSaveFailed());
        EXPECT_EQ(ops->snapshotsWritten(), 2); // generation 1, then 5; 2 to 4 were superseded
    }
    PrefsStore reloaded(dir / "prefs.dat");
    EXPECT_EQ(reloaded.getInt("gen"), 5);
    for (int gen = 2; gen <= 5; ++gen)
        EXPECT_EQ(reloaded.getInt("gem " + std::to_string(gen)), gen);
    // The first snapshot became the backup when the newest replaced it.
    eng::PrefsMap backup;
    std::string why;
    ASSERT_TRUE(eng::PrefsFile::decode(readFile(reloaded.backupPath()), backup, why)) << why;
    // Generation 1 alone: values set after save() must not leak into a state already queued.
    EXPECT_EQ(backup, (eng::PrefsMap{{"gen", 1}}));
}

} // namespace
