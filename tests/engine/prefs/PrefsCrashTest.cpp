#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using eng::PrefsLoadSource;
using eng::PrefsStore;
using namespace prefs_test;

constexpr int MAX_GEM_KEYS = 40;
const std::string UNICODE_KEY = "größte Hütte ✓";

std::string gemKey(int i) {
    return "gem " + std::to_string(i);
}

// Every saved state of the writer below: generation g holds min(g, 40) gem keys, all equal to g,
// plus "gen" and UNICODE_KEY equal to g.
void setGeneration(PrefsStore& store, int gen) {
    for (int i = 0; i < std::min(gen, MAX_GEM_KEYS); ++i)
        store.setInt(gemKey(i), gen);
    store.setInt(UNICODE_KEY, gen);
    store.setInt("gen", gen);
}

void report(int fd, std::int32_t gen) {
    // A short write into a pipe this small cannot happen; a dead reader only ends the child sooner.
    if (::write(fd, &gen, sizeof gen) != sizeof gen) ::_exit(3);
}

// Runs in the forked child until killed: carries on from what is on disk, saving ever newer
// generations, and reports each generation it has seen reach the disk (after flush).
[[noreturn]] void writeUntilKilled(const fs::path& file, int reportFd) {
    ::alarm(30); // never outlives a parent that died without killing it
    PrefsStore::setLogger([](const std::string&) {});
    PrefsStore store(file);
    int gen = store.getInt("gen");
    report(reportFd, gen); // ready; this generation is on disk already
    for (;;) {
        setGeneration(store, ++gen);
        store.save();
        if (gen % 4 == 0) {
            store.flush();
            report(reportFd, gen);
        }
    }
}

bool readReport(int fd, std::int32_t& gen, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    return ::read(fd, &gen, sizeof gen) == sizeof gen;
}

TEST(PrefsCrash, EveryReloadAfterAKillIsOneWholeSavedStateAndNeverOlderThanAFinishedSave) {
    ScratchDir dir;
    const auto file = dir / "prefs.dat";
    constexpr int KILLS = 500;
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> killAfterUs(0, 4000);
    int floorGen = 0; // nothing on disk may be older than this
    int backupLoads = 0;

    for (int round = 0; round < KILLS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            writeUntilKilled(file, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Odd rounds let one save finish first, so those kills land deep in the save loop and every
        // one of them moves the floor; even rounds may kill the very first save after a load.
        const bool afterOneSave = round % 2 == 1;
        std::int32_t start = 0, firstDurable = 0;
        const bool ready = readReport(pipeFds[0], start, 10000);
        const bool saved = ready && afterOneSave && readReport(pipeFds[0], firstDurable, 10000);
        if (ready) std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(ready) << "the child never started";
        ASSERT_TRUE(saved || !afterOneSave) << "the child never finished a save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died by itself";
        ASSERT_GE(start, floorGen) << "the child started from an older state than one already on disk";
        int durable = std::max(start, firstDurable);
        std::int32_t gen = 0;
        while (readReport(pipeFds[0], gen, 0))
            durable = std::max<int>(durable, gen);
        ::close(pipeFds[0]);
        floorGen = std::max(floorGen, durable);

        LogCapture quiet;
        PrefsStore store(file);
        const int loaded = store.getInt("gen", -1);
        if (floorGen > 0) {
            ASSERT_TRUE(store.loadSource() == PrefsLoadSource::Store ||
                        store.loadSource() == PrefsLoadSource::Backup)
                << "saved progress was lost";
        }
        if (store.loadSource() == PrefsLoadSource::Backup) ++backupLoads;
        if (loaded == -1) {
            ASSERT_EQ(floorGen, 0);
            continue;
        }
        ASSERT_GE(loaded, floorGen);
        for (int i = 0; i < MAX_GEM_KEYS; ++i) {
            if (i < loaded) {
                ASSERT_EQ(store.getInt(gemKey(i), -1), loaded) << "a mix of two saves, at " << gemKey(i);
            } else {
                ASSERT_FALSE(store.hasKey(gemKey(i))) << "a key from a later save, " << gemKey(i);
            }
        }
        ASSERT_EQ(store.getInt(UNICODE_KEY, -1), loaded);
        floorGen = loaded;
    }
    // Each odd round finished at least one newer save.
    EXPECT_GE(floorGen, KILLS / 2);
    RecordProperty("final_generation", floorGen);
    RecordProperty("loads_from_backup", backupLoads);
}

} // namespace
