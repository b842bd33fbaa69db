// A store that cannot be read is not a damaged store: the run must neither block on it nor save
// over it, or the player comes back to an older game.
#include "engine/prefs/FileOps.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using eng::FileOps;
using eng::PrefsFile;
using eng::PrefsLoadSource;
using eng::PrefsMap;
using eng::PrefsStore;
using namespace prefs_test;

const PrefsMap STORE_STATE = {{"gen", 2}, {"gem 1", 1}, {"gem 2", 1}};
const PrefsMap BACKUP_STATE = {{"gen", 1}, {"gem 1", 1}};

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.insert(e.path().filename().string());
    return out;
}

// Builds the store, failing the test instead of hanging it when the open blocks; a blocked open of
// a FIFO is released by opening its other end.
std::unique_ptr<PrefsStore> openWithin(const fs::path& file,
                                       std::function<std::unique_ptr<PrefsStore>()> make) {
    auto pending = std::async(std::launch::async, std::move(make));
    if (pending.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return pending.get();
    ADD_FAILURE() << "opening the store blocked";
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    return pending.get();
}

// Every read of one file fails with an I/O error, as a dying card does.
class ReadErrorOps : public FileOps {
public:
    explicit ReadErrorOps(fs::path victim)
        : victim_(std::move(victim)) {}
    int openForRead(const fs::path& file, int& fd) override {
        const int err = FileOps::openForRead(file, fd);
        if (!err && file == victim_) {
            std::lock_guard lock(mutex_);
            victimFds_.insert(fd);
        }
        return err;
    }
    int read(int fd, void* buffer, std::size_t size, std::size_t& got) override {
        {
            std::lock_guard lock(mutex_);
            if (victimFds_.count(fd)) {
                got = 0;
                return EIO;
            }
        }
        return FileOps::read(fd, buffer, size, got);
    }
    int close(int fd) override {
        {
            std::lock_guard lock(mutex_);
            victimFds_.erase(fd);
        }
        return FileOps::close(fd);
    }

private:
    fs::path victim_;
    std::mutex mutex_;
    std::set<int> victimFds_;
};

struct Fault {
    const char* name;
    // Puts the fault on the store, whose good bytes are in place; true when they stay there.
    std::function<bool(const fs::path& store)> arrange;
    // Opens the store while the fault holds.
    std::function<std::unique_ptr<PrefsStore>(const fs::path& store)> open;
    const char* reason; // what the log says of it
    bool backupRead;    // the backup could still be read
};

std::unique_ptr<PrefsStore> plainOpen(const fs::path& file) {
    return std::make_unique<PrefsStore>(file);
}

// The lowest free descriptor as the limit: the store's open is the one that finds none left.
std::unique_ptr<PrefsStore> openOutOfDescriptors(const fs::path& file) {
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    const int lowest = ::dup(0);
    ::close(lowest);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest);
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    auto store = std::make_unique<PrefsStore>(file);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    return store;
}

const Fault FAULTS[] = {
    {"a FIFO under the store's name",
     [](const fs::path& f) {
         fs::remove(f);
         EXPECT_EQ(::mkfifo(f.c_str(), 0644), 0);
         return false;
     },
     plainOpen, "not a regular file", true},
    {"a folder under the store's name",
     [](const fs::path& f) {
         fs::remove(f);
         fs::create_directories(f / "inside");
         return false;
     },
     plainOpen, "not a regular file", true},
    // No descriptor is left for the backup either.
    {"too many open files", [](const fs::path&) { return true; }, openOutOfDescriptors, "Too many open files",
     false},
    {"an I/O error on every read", [](const fs::path&) { return true; },
     [](const fs::path& f) { return std::make_unique<PrefsStore>(f, std::make_shared<ReadErrorOps>(f)); },
     "Input/output error", true},
};

TEST(PrefsUnreadable, AStoreThatCannotBeReadIsNeverWaitedOnSavedOverOrMoved) {
    for (const Fault& fault : FAULTS) {
        SCOPED_TRACE(fault.name);
        ScratchDir dir;
        const auto file = dir / "prefs.dat";
        const std::string goodStore = PrefsFile::encode(STORE_STATE);
        const std::string goodBackup = PrefsFile::encode(BACKUP_STATE);
        writeFile(file, goodStore);
        writeFile(dir / "prefs.dat.bak", goodBackup);
        const bool storeBytesKept = fault.arrange(file);
        const auto before = namesIn(dir.path());

        LogCapture log;
        auto store = openWithin(file, [&] { return fault.open(file); });
        EXPECT_EQ(store->loadSource(),
                  fault.backupRead ? PrefsLoadSource::Backup : PrefsLoadSource::Defaults);
        EXPECT_EQ(store->getInt("gen"), fault.backupRead ? 1 : 0);
        EXPECT_NE(store->savesRefused().find(fault.reason), std::string::npos) << store->savesRefused();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("will not be saved"), std::string::npos) << log.lines()[0];

        store->setInt("gen", 5);
        store->save();
        store->flush();
        EXPECT_TRUE(store->lastSaveFailed());
        store->save();
        store.reset();
        EXPECT_EQ(log.lines().size(), 2u) << "a refused save is said once";

        EXPECT_EQ(namesIn(dir.path()), before);
        EXPECT_TRUE(readFile(dir / "prefs.dat.bak") == goodBackup);
        if (storeBytesKept) {
            EXPECT_TRUE(readFile(file) == goodStore);
            PrefsStore later(file);
            EXPECT_EQ(later.loadSource(), PrefsLoadSource::Store);
            EXPECT_EQ(later.getInt("gen"), 2);
        }
    }
}

// Root reads through any permission bits, so the player is a user who may not read the file.
TEST(PrefsUnreadable, PermissionDeniedLeavesTheStoreForTheNextRun) {
    ScratchDir dir;
    const auto file = dir / "prefs.dat";
    const std::string goodStore = PrefsFile::encode(STORE_STATE);
    writeFile(file, goodStore);
    writeFile(dir / "prefs.dat.bak", PrefsFile::encode(BACKUP_STATE));
    ::chmod(file.c_str(), 0);
    // The folder is the player's to write in: only the store refusing keeps the file in place.
    ::chmod(dir.path().c_str(), 0777);

    enum : int { Opened = 1, FromBackup = 2, SaysDenied = 4, SaveRefused = 8, NoSetuid = 64 };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(NoSetuid);
        eng::PrefsStore::setLogger([](const std::string&) {});
        int seen = 0;
        {
            PrefsStore store(file);
            seen |= Opened;
            if (store.loadSource() == PrefsLoadSource::Backup && store.getInt("gen") == 1) seen |= FromBackup;
            if (store.savesRefused().find("Permission denied") != std::string::npos) seen |= SaysDenied;
            store.setInt("gen", 5);
            store.save();
            store.flush();
            if (store.lastSaveFailed()) seen |= SaveRefused;
        }
        ::_exit(seen);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(file.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoSetuid) GTEST_SKIP() << "cannot become another user here";
    EXPECT_EQ(WEXITSTATUS(status), Opened | FromBackup | SaysDenied | SaveRefused);
    EXPECT_TRUE(readFile(file) == goodStore);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"prefs.dat", "prefs.dat.bak"}));
    LogCapture quiet;
    EXPECT_EQ(PrefsStore(file).getInt("gen"), 2);
}

TEST(PrefsUnreadable, ABackupThatCannotBeReadBlocksSavesOnlyWhileItMayBeTheNewestCopy) {
    struct Case {
        const char* name;
        bool storeGood; // else the store is missing
        bool savesGoOn;
    };
    for (const Case& c : {Case{"no store", false, false}, Case{"a sound store", true, true}}) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const auto file = dir / "prefs.dat";
        if (c.storeGood) writeFile(file, PrefsFile::encode(STORE_STATE));
        fs::create_directories(dir / "prefs.dat.bak" / "inside");
        LogCapture log;
        {
            PrefsStore store(file);
            EXPECT_EQ(store.savesRefused().empty(), c.savesGoOn) << store.savesRefused();
            store.setInt("gen", 7);
            store.save();
            store.flush();
            EXPECT_EQ(store.lastSaveFailed(), !c.savesGoOn);
        }
        EXPECT_EQ(fs::exists(dir / "prefs.dat.bak" / "inside"), !c.savesGoOn);
        if (c.savesGoOn) {
            // The older copy moved aside whole; the sound store became the backup.
            EXPECT_TRUE(fs::exists(dir / "prefs.dat.bak.corrupt-1" / "inside"));
            EXPECT_EQ(PrefsStore(file).getInt("gen"), 7);
            EXPECT_EQ(PrefsStore(dir / "prefs.dat.bak").getInt("gen"), 2);
        } else {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

// The store was sound at load but cannot be opened when a save wants to keep it as the backup.
class FlakyReadOps : public FileOps {
public:
    std::atomic<int> failReadsWith{0};
    int openForRead(const fs::path& file, int& fd) override {
        if (int err = failReadsWith.load()) return err;
        return FileOps::openForRead(file, fd);
    }
};

TEST(PrefsUnreadable, ASaveThatCannotReadTheStoreReplacesNothingAndTheNextOneGoesThrough) {
    ScratchDir dir;
    const auto file = dir / "prefs.dat";
    writeFile(file, PrefsFile::encode(STORE_STATE));
    auto ops = std::make_shared<FlakyReadOps>();
    LogCapture log;
    PrefsStore store(file, ops);
    ASSERT_EQ(store.loadSource(), PrefsLoadSource::Store);
    ops->failReadsWith = EMFILE;
    store.setInt("gen", 3);
    store.save();
    store.flush();
    EXPECT_TRUE(store.lastSaveFailed());
    EXPECT_TRUE(readFile(file) == PrefsFile::encode(STORE_STATE));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"prefs.dat"});
    EXPECT_NE(log.lines().back().find("Too many open files"), std::string::npos) << log.lines().back();

    ops->failReadsWith = 0;
    store.save();
    store.flush();
    EXPECT_FALSE(store.lastSaveFailed());
    EXPECT_EQ(PrefsStore(file).getInt("gen"), 3);
    EXPECT_EQ(PrefsStore(dir / "prefs.dat.bak").getInt("gen"), 2);
}

// Notes every folder fsync: "sync <dir>" for a finished save's, "name <dir>" for a folder's name.
class FolderSyncSpy : public FileOps {
public:
    int fsyncDirectory(const fs::path& dir) override {
        note("sync " + dir.filename().string());
        return FileOps::fsyncDirectory(dir);
    }
    int fsyncFolderName(const fs::path& folder) override {
        note("name " + folder.filename().string());
        return FileOps::fsyncFolderName(folder);
    }
    std::vector<std::string> synced() {
        std::lock_guard lock(mutex_);
        return synced_;
    }

private:
    void note(std::string what) {
        std::lock_guard lock(mutex_);
        synced_.push_back(std::move(what));
    }
    std::mutex mutex_;
    std::vector<std::string> synced_;
};

TEST(PrefsUnreadable, NewFoldersAreMadeDurableThroughTheirParentsOnTheFirstSave) {
    ScratchDir dir;
    LogCapture quiet;
    auto spy = std::make_shared<FolderSyncSpy>();
    {
        PrefsStore store(dir / "a" / "b" / "prefs.dat", spy);
        store.save();
        store.flush();
        store.save();
        store.flush();
        ASSERT_FALSE(store.lastSaveFailed());
    }
    // Each new folder's name as it is made (outermost first), the store's folder per save, and the
    // folder's name once more after the first save.
    EXPECT_EQ(spy->synced(), (std::vector<std::string>{"name a", "name b", "sync b", "name b", "sync b"}));

    // A folder someone else made this run (the engine's log, SDL) has its name synced too.
    fs::create_directories(dir / "c");
    auto spy2 = std::make_shared<FolderSyncSpy>();
    {
        PrefsStore store(dir / "c" / "prefs.dat", spy2);
        store.save();
        store.flush();
        store.save();
        store.flush();
    }
    EXPECT_EQ(spy2->synced(), (std::vector<std::string>{"sync c", "name c", "sync c"}));
}

TEST(PrefsUnreadable, ATemporaryFileLeftByADeadSaveIsRemovedAtLoad) {
    ScratchDir dir;
    const auto file = dir / "prefs.dat";
    writeFile(file, PrefsFile::encode(STORE_STATE));
    writeFile(dir / "prefs.dat.tmp", PrefsFile::encode(STORE_STATE).substr(0, 9));
    LogCapture log;
    PrefsStore store(file);
    EXPECT_EQ(store.getInt("gen"), 2);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"prefs.dat"});
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("prefs.dat.tmp"), std::string::npos) << log.lines()[0];
}

} // namespace
