/*
 * Makes single steps of a save fail and checks what the store reports, what stays on disk and what
 * the next load finds. FaultyOps sits between a PrefsStore and the real file calls: a test saves
 * good generations, arms one fault, saves again, then reads the folder through a second store
 * without the fault. Since save() only queues the work for a writer, a test calls flush() before
 * it looks at a result. Two further tests cover writes that take only part of the data and a state
 * over the size limit.
 */
#include "engine/prefs/FileOps.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <system_error>

namespace {

using eng::PrefsFile;
using eng::PrefsLoadSource;
using eng::PrefsMap;
using eng::PrefsStore;
using namespace prefs_test;

enum class Call { CreateFolder, OpenForWrite, Write, Fsync, Close, Rename, FsyncFolder };

// The POSIX calls, except that while armed the chosen call fails with the chosen error. Write, fsync
// and close only fail on files opened for writing, so loading and checking files still works.
class FaultyOps : public eng::FileOps {
public:
    using Match = std::function<bool(const fs::path& from, const fs::path& to)>;

    // The fault stays on until disarm(), so a retry inside the store would fail too. An empty
    // match hits each call of the chosen kind. The settings change under one lock, so the writer
    // never sees half of a new fault.
    void arm(Call call, int error, Match match = {}) {
        std::lock_guard lock(mutex_);
        call_ = call;
        error_ = error;
        match_ = std::move(match);
        armed_ = true;
    }
    void disarm() {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

    int createDirectories(const fs::path& dir) override {
        if (int err = failing(Call::CreateFolder)) return err;
        return FileOps::createDirectories(dir);
    }
    int openForWrite(const fs::path& file, int& fd) override {
        if (int err = failing(Call::OpenForWrite)) return err;
        const int err = FileOps::openForWrite(file, fd);
        if (!err) {
            // Noted only after a successful open, since a failed one leaves no descriptor to
            // track. The lock cannot be taken earlier, because failing() takes the same
            // non-recursive mutex.
            std::lock_guard lock(mutex_);
            writeFds_.insert(fd);
        }
        return err;
    }
    int write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        // Set before the fault can return, so the caller never reads a stale count next to the
        // error.
        written = 0;
        if (int err = writable(fd) ? failing(Call::Write) : 0) return err;
        return FileOps::write(fd, data, size, written);
    }
    int fsync(int fd) override {
        if (int err = writable(fd) ? failing(Call::Fsync) : 0) return err;
        return FileOps::fsync(fd);
    }
    int close(int fd) override {
        // Asked before the erase below, which makes writable() false for this descriptor.
        const int injected = writable(fd) ? failing(Call::Close) : 0;
        {
            // Erased before the real close: afterwards the system may hand the same number to
            // another open, and a late erase could drop the new file's entry.
            std::lock_guard lock(mutex_);
            writeFds_.erase(fd);
        }
        const int err = FileOps::close(fd); // the descriptor goes away either way, as on Linux
        return injected ? injected : err;
    }
    int rename(const fs::path& from, const fs::path& to) override {
        if (int err = failing(Call::Rename, from, to)) return err;
        return FileOps::rename(from, to);
    }
    int fsyncDirectory(const fs::path& dir) override {
        if (int err = failing(Call::FsyncFolder)) return err;
        return FileOps::fsyncDirectory(dir);
    }

private:
    bool writable(int fd) {
        std::lock_guard lock(mutex_);
        return writeFds_.contains(fd);
    }
    // Returns 0 for no fault. Only rename passes paths, so a match armed for another call would
    // see two empty ones. The match runs under the lock and must not call back into this object.
    int failing(Call call, const fs::path& from = {}, const fs::path& to = {}) {
        std::lock_guard lock(mutex_);
        if (!armed_ || call != call_ || (match_ && !match_(from, to))) return 0;
        return error_;
    }

    std::mutex mutex_;
    bool armed_ = false;
    Call call_ = Call::Write;
    int error_ = 0;
    Match match_;
    std::set<int> writeFds_;
};

bool endsWith(const fs::path& p, const std::string& suffix) {
    const std::string s = p.filename().string();
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix. For "prefs.dat.tmp" and ".tmp" the compare starts at 13 - 4 = 9.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct FailureCase {
    const char* name;
    Call call;
    int error;
    FaultyOps::Match match;
    // What the next load finds: the failed save's state only when the failure came after the rename.
    PrefsLoadSource source;
    int loadedGen;
};

PrefsMap decoded(const fs::path& file) {
    PrefsMap out;
    std::string why;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(PrefsFile::decode(readFile(file), out, why)) << file << ": " << why;
    return out;
}

TEST(PrefsSaveFailure, AFailedCallIsReportedOnceAndThePreviousStoreStillLoads) {
    const auto toBackup = [](const fs::path&, const fs::path& to) { return endsWith(to, ".bak"); };
    // Matches by source, so moving the backup back to the store's name still works and the next
    // load finds the store.
    const auto tempOverStore = [](const fs::path& from, const fs::path&) { return endsWith(from, ".tmp"); };
    const auto anythingOntoStore = [](const fs::path&, const fs::path& to) { return endsWith(to, ".dat"); };
    const FailureCase cases[] = {
        {"folder cannot be created", Call::CreateFolder, EACCES, {}, PrefsLoadSource::Store, 2},
        {"temp file cannot be created", Call::OpenForWrite, ENOSPC, {}, PrefsLoadSource::Store, 2},
        {"write, disk full", Call::Write, ENOSPC, {}, PrefsLoadSource::Store, 2},
        {"write, I/O error", Call::Write, EIO, {}, PrefsLoadSource::Store, 2},
        {"fsync, disk full", Call::Fsync, ENOSPC, {}, PrefsLoadSource::Store, 2},
        {"fsync, I/O error", Call::Fsync, EIO, {}, PrefsLoadSource::Store, 2},
        {"close, disk full", Call::Close, ENOSPC, {}, PrefsLoadSource::Store, 2},
        {"close, I/O error", Call::Close, EIO, {}, PrefsLoadSource::Store, 2},
        {"store to backup rename", Call::Rename, EIO, toBackup, PrefsLoadSource::Store, 2},
        {"temp over store rename", Call::Rename, ENOSPC, tempOverStore, PrefsLoadSource::Store, 2},
        // The old store is already the backup and cannot be moved back: the backup still has it.
        {"temp over store rename and the undo", Call::Rename, EIO, anythingOntoStore, PrefsLoadSource::Backup,
         2},
        // Renamed but not known durable: the new state is in place and its predecessor is the backup.
        {"folder fsync", Call::FsyncFolder, EIO, {}, PrefsLoadSource::Store, 3},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const auto file = dir / "prefs.dat";
        auto ops = std::make_shared<FaultyOps>();
        LogCapture log;
        std::string previousStore;
        {
            PrefsStore store(file, ops);
            // Each generation is flushed on its own, which leaves 2 in the store and 1 in the
            // backup. Without the flush the two saves could merge into one and leave no backup.
            for (int gen = 1; gen <= 2; ++gen) {
                store.setInt("gen", gen);
                store.setInt("gem " + std::to_string(gen), 1);
                store.save();
                store.flush();
                ASSERT_FALSE(store.lastSaveFailed());
            }
            previousStore = readFile(file);
            // Drops the lines of the good start, so that the count below covers the failed save
            // alone.
            log.clear();

            ops->arm(c.call, c.error, c.match);
            store.setInt("gen", 3);
            store.setInt("gem 3", 1);
            store.save();
            store.flush();
            EXPECT_TRUE(store.lastSaveFailed());
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(std::generic_category().message(c.error)), std::string::npos)
                << log.lines()[0];
            EXPECT_FALSE(fs::exists(dir / "prefs.dat.tmp"));
            // Still in memory.
            EXPECT_EQ(store.getInt("gen"), 3);

            // Opened while the fault is still armed, but without ops, so it reads the folder as a
            // new run would.
            PrefsStore reloaded(file);
            EXPECT_EQ(reloaded.loadSource(), c.source);
            EXPECT_EQ(reloaded.getInt("gen"), c.loadedGen);
            // This key was set only for the failed save, so it shows up just when that state
            // reached the store.
            EXPECT_EQ(reloaded.hasKey("gem 3"), c.loadedGen == 3);
            if (c.source == PrefsLoadSource::Store && c.loadedGen == 2) {
                EXPECT_TRUE(readFile(file) == previousStore);
            }
            if (c.loadedGen == 3) {
                EXPECT_EQ(decoded(reloaded.backupPath()).at("gen"), 2);
            }

            // Once the fault clears, the next save goes through.
            ops->disarm();
            // No value is set again: this save must write the state kept in memory from the failed
            // one.
            store.save();
            store.flush();
            EXPECT_FALSE(store.lastSaveFailed());
        }
        PrefsStore after(file);
        EXPECT_EQ(after.loadSource(), PrefsLoadSource::Store);
        EXPECT_EQ(after.getInt("gen"), 3);
        EXPECT_EQ(after.getInt("gem 3"), 1);
    }
}

// A disk that takes a few bytes per write call is not an error; the whole file must still land.
class TrickleOps : public eng::FileOps {
public:
    int write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        // The count comes back as at most 3, so a 10-byte buffer takes at least four calls, and
        // the caller has to go on from where the last one ended.
        return FileOps::write(fd, data, std::min<std::size_t>(size, 3), written);
    }
};

TEST(PrefsSaveFailure, ShortWritesAreContinuedNotTruncated) {
    ScratchDir dir;
    LogCapture quiet;
    {
        PrefsStore store(dir / "prefs.dat", std::make_shared<TrickleOps>());
        for (int i = 0; i < 50; ++i)
            store.setInt("gem " + std::to_string(i), i);
        store.save();
        store.flush();
        EXPECT_FALSE(store.lastSaveFailed());
    }
    PrefsStore reloaded(dir / "prefs.dat");
    EXPECT_EQ(reloaded.loadSource(), PrefsLoadSource::Store);
    EXPECT_EQ(reloaded.getInt("gem 49"), 49);
}

// A state too big for any load to accept must not replace a store that loads.
TEST(PrefsSaveFailure, AStateOverTheSizeLimitIsRefusedAndTheStoreKept) {
    ScratchDir dir;
    LogCapture log;
    PrefsStore store(dir / "prefs.dat");
    store.setInt("gen", 1);
    store.save();
    store.flush();
    const std::string before = readFile(store.path());
    // The key alone is as long as the whole file may be, so the encoded state, with the value
    // added, is over the limit.
    store.setInt(std::string(PrefsFile::MAX_FILE_SIZE, 'k'), 1);
    store.save();
    store.flush();
    EXPECT_TRUE(store.lastSaveFailed());
    EXPECT_TRUE(readFile(store.path()) == before);
    PrefsStore reloaded(store.path());
    EXPECT_EQ(reloaded.loadSource(), PrefsLoadSource::Store);
    EXPECT_EQ(reloaded.getInt("gen"), 1);
}

} // namespace
