// The tumblewag executable started with bad command lines and unusable files: each must end at
// once, say what is wrong, and exit non-zero; a run that can go on must end by itself.
#include "app/AppOptions.h"
#include "engine/input/InputRecorder.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tw::testsupport::TestScratchDir;
using tw::testsupport::writeFile;

struct GameRun {
    int exitCode = -1;  // -1: killed after the deadline, as a run that hangs is
    std::string output; // stdout and stderr together
};

// Runs the game with `args` (stdin closed), killing it if it outlives `deadline`.
GameRun runGame(const std::vector<std::string>& args,
                std::chrono::seconds deadline = std::chrono::seconds(20)) {
    // Carries both output streams of the child: it writes to out[1] and the test reads from
    // out[0].
    int out[2];
    if (::pipe(out) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        ::close(0);
        // The pointers refer to `exe` and `copy`, which stay alive until execv replaces the
        // process. The list must end with a null pointer. If the program cannot be started, the
        // child leaves with 127, which a test then sees as a wrong exit code.
        std::vector<char*> argv;
        std::string exe = TUMBLEWAG_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    GameRun r;
    char buf[4096];
    // Reads until the pipe reports its end, which happens once no process holds the writing side.
    // That is why the parent closed its own copy just above; otherwise this loop would last until
    // the deadline.
    for (;;) {
        // Worked out anew from the start time in each round, so a run that keeps printing cannot
        // stretch the deadline.
        const auto left = deadline - (std::chrono::steady_clock::now() - start);
        pollfd p{out[0], POLLIN, 0};
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
        // The time is tested first because poll takes a negative timeout as waiting without limit.
        // A poll result of 0 means the time ran out and a negative one an error; both end the run.
        if (ms <= 0 || ::poll(&p, 1, ms) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        r.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // Waiting also collects the ended child, so no zombie is left behind for the following tests.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A run ended by a signal, whether the kill above or a crash, does not count as exited and
    // keeps -1, which no expected exit status equals.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

struct BadLine {
    std::vector<std::string> args;
    // A part of the expected message, not the whole of it.
    const char* says;
};

TEST(AppCommandLine, ValuesAreParsedStrictlyAndABadOneStopsTheStartWithUsageStatus) {
    // The number cases cover overflow, empty text, signs, blanks on either side and a missing
    // value, which lenient parsers tend to let through. Level 84 is refused while
    // GoodValuesAreTaken accepts 83, so the two tests together pin the upper limit.
    const BadLine cases[] = {
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--frames", ""}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames", "+5"}, "--frames needs a whole number"},
        {{"--frames", " 5"}, "--frames needs a whole number"},
        {{"--frames", "5 "}, "--frames needs a whole number"},
        {{"--frames"}, "--frames needs a whole number"},
        {{"--size", " 800x 600"}, "--size needs WxH"},
        {{"--size", "+800x+600"}, "--size needs WxH"},
        {{"--size", "800x600x"}, "--size needs WxH"},
        {{"--size", "99999999999999999999x600"}, "--size needs WxH"},
        {{"--size", "100x100"}, "--size needs WxH"},
        {{"--start-level", "-0"}, "--start-level needs"},
        {{"--start-level", "84"}, "--start-level needs"},
        {{"--start-level", "01x"}, "--start-level needs"},
        {{"--prefs", ""}, "--prefs needs a folder"},
        {{"--data", ""}, "--data needs a folder"},
        {{"--replay", ""}, "--replay needs a file"},
        {{"--record", ""}, "--record needs a file"},
        {{"--screenshot", ""}, "--screenshot needs a file"},
        {{"--set", "no.such.key=1"}, "no setting named \"no.such.key\"; the settings are achievement."},
        {{"--set", "=1"}, "--set needs KEY=VALUE"},
        {{"--set", "studio.url=http://a\x01.example"}, "control character"},
        {{"--set", "studio.url=http://a\n.example"}, "control character"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs a window"},
        {{"--record", "a", "--replay", "b"}, "--record and --replay together"},
    };
    for (const BadLine& c : cases) {
        // The brackets make blanks and empty values visible in a failure: " [--frames] [ 5]".
        std::string line;
        for (const auto& a : c.args)
            line += " [" + a + "]";
        SCOPED_TRACE(line);
        // These cases call the parser directly, without starting a process. It wants writable
        // strings, so the arguments are copied, and `copy` must outlive the call because argv only
        // points into it.
        std::vector<char*> argv{const_cast<char*>("tumblewag")};
        std::vector<std::string> copy = c.args;
        for (auto& a : copy)
            argv.push_back(a.data());
        const AppOptions o = parseAppOptions(static_cast<int>(argv.size()), argv.data());
        EXPECT_NE(o.error.find(c.says), std::string::npos) << o.error;
    }
    // The list names the keys of both settings files.
    const GameRun r = runGame({"--set", "nosuch=1"});
    // Checked on a real process, since the exit status and the printed message exist only there.
    EXPECT_EQ(r.exitCode, appexit::USAGE);
    for (const char* key : {"studio.url", "crossPromotion.url", "desktop.videoFrames", "analytics.trackingId",
                            "achievement.COLLECT_ALL_GEMS"})
        EXPECT_NE(r.output.find(key), std::string::npos) << key << " in " << r.output;
}

TEST(AppCommandLine, GoodValuesAreTaken) {
    // Holds values at the edges of what is allowed: 0 frames and the last level, 83.
    std::vector<std::string> args = {
        "--size",        "800x600", "--frames", "0",
        "--start-level", "83",      "--set",    "studio.url=https://example.com/a=b",
        "--headless"};
    std::vector<char*> argv{const_cast<char*>("tumblewag")};
    for (auto& a : args)
        argv.push_back(a.data());
    const AppOptions o = parseAppOptions(static_cast<int>(argv.size()), argv.data());
    // Stops here on a parse error, as the fields checked below would then say nothing.
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.engine.width, 800);
    EXPECT_EQ(o.engine.height, 600);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.startLevel, 83);
    ASSERT_EQ(o.settings.size(), 1u);
    // Only the first "=" parts the key from the value, so the one inside the address stays.
    EXPECT_EQ(o.settings[0].second, "https://example.com/a=b");
}

struct Unusable {
    const char* name;
    std::vector<std::string> args; // "@" is replaced by the scratch folder
    // May contain "@" as well, because the messages quote the path.
    const char* says;
};

TEST(AppCommandLine, WhatTheLineNamesMustBeUsableOrTheGameSaysWhichAndStops) {
    TestScratchDir dir("app");
    const fs::path d = dir.path();
    fs::create_directories(d / "empty");
    fs::create_directories(d / "replay-folder");
    writeFile(d / "file.txt", "not a folder\n");
    writeFile(d / "garbage.replay", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
    writeFile(d / "fast.replay", "tumblewag-replay 1 1 100000 1280 720\nf 1 0 3 0 0 0 0 0 0 16 0\n");
    // The bad line is the third, counting the header as the first, and a good frame follows it. So
    // it is a damaged file and not one cut short at its end, which would be accepted.
    writeFile(d / "broken.replay", "tumblewag-replay 1 1 60 1280 720\nf 1 0 3 0 0 0 0 0 0 16 0\nf 1 oops\n"
                                   "f 1 0 3 0 0 0 0 0 0 16 0\n");
    // Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here.
    // The game has to look at the file's type first, or the run hangs into the deadline.
    ASSERT_EQ(::mkfifo((d / "fifo.replay").c_str(), 0644), 0);
    const std::string big = (d / "big.replay").string();
    {
        std::string header = "tumblewag-replay 1 1 60 1280 720\n";
        writeFile(big, header);
        // Grows the file to one byte over the limit without writing the data. The valid header
        // makes sure that it is the size that gets it refused.
        ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(eng::InputRecorder::MAX_FILE_BYTES + 1)), 0);
    }
    // "@/replay-folder/.." leads back to the scratch folder, which exists and is not empty, so
    // only the check for the game's own data can refuse it.
    const Unusable cases[] = {
        {"a data folder that does not exist", {"--data", "@/nowhere"}, "--data @/nowhere does not exist"},
        {"an empty data folder", {"--data", "@/empty"}, "--data @/empty is empty"},
        {"a file as the data folder", {"--data", "@/file.txt"}, "--data @/file.txt is not a folder"},
        {"a data folder without the game's data", {"--data", "@/replay-folder/.."}, "no game data"},
        {"a missing replay", {"--replay", "@/none.replay"}, "No such file or directory"},
        {"a folder as the replay", {"--replay", "@/replay-folder"}, "not a regular file"},
        {"a FIFO as the replay", {"--replay", "@/fifo.replay"}, "not a regular file"},
        {"a garbage replay", {"--replay", "@/garbage.replay"}, "garbage.replay:1: not a replay file"},
        {"a replay with a bad fixed rate", {"--replay", "@/fast.replay"}, "out of range"},
        {"a replay with a bad frame", {"--replay", "@/broken.replay"}, "broken.replay:3: malformed frame"},
        {"an oversized replay", {"--replay", "@/big.replay"}, "larger than 64 MiB"},
        {"a file as the preferences folder", {"--prefs", "@/file.txt"}, "--prefs @/file.txt is not a folder"},
        {"a folder as the recording",
         {"--record", "@/replay-folder"},
         "cannot record to @/replay-folder: Is a directory"},
    };
    for (const Unusable& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless"};
        // Used on the arguments and on the expected text alike: with the scratch folder /tmp/app,
        // "--data @/empty is empty" becomes "--data /tmp/app/empty is empty".
        auto place = [&](std::string s) {
            for (auto at = s.find('@'); at != std::string::npos; at = s.find('@', at + 1))
                s.replace(at, 1, d.string());
            return s;
        };
        for (const auto& a : c.args)
            args.push_back(place(a));
        // No --frames: an unusable file that let the run go on would never end.
        const GameRun r = runGame(args, std::chrono::seconds(10));
        EXPECT_EQ(r.exitCode, appexit::UNUSABLE) << r.output;
        EXPECT_NE(r.output.find(place(c.says)), std::string::npos) << r.output;
        // Exactly one line: the message stands alone, with no start-up log before it and no second
        // complaint after it.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

TEST(AppCommandLine, AStoreThatCannotBeReadNeitherBlocksAHeadlessRunNorIsReplaced) {
    TestScratchDir dir("app");
    // A FIFO in place of the store would block a plain open, so this also shows that the type is
    // checked before reading.
    ASSERT_EQ(::mkfifo((dir / "prefs.dat").c_str(), 0644), 0);
    const GameRun r =
        runGame({"--headless", "--frames", "30", "--prefs", dir.path().string()}, std::chrono::seconds(10));
    // Unlike an unusable file named on the command line, an unreadable store does not stop the
    // game: the 30 frames are played and the run ends normally.
    EXPECT_EQ(r.exitCode, appexit::OK) << r.output;
    EXPECT_NE(r.output.find("prefs.dat could not be read (not a regular file)"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("will not be saved"), std::string::npos) << r.output;
    struct stat st {};
    // lstat looks at the entry itself. It must still be the FIFO, which shows that saving did not
    // put a new file over it; the missing .bak shows that it was not moved aside either.
    ASSERT_EQ(::lstat((dir / "prefs.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(fs::exists(dir / "prefs.dat.bak"));
}

TEST(AppCommandLine, AUsableReplayWithTagsAndRepeatsPlaysToItsEndAndStops) {
    TestScratchDir dir("app");
    // The repeats make 40 + 1 + 20 = 61 frames. The fifth line stops in the middle of a frame and
    // has no line break, as when a recording is broken off.
    writeFile(dir / "run.replay", "tumblewag-replay 1 29783 60 1280 720 start-level=0 check=cross level=0\n"
                                  "f 1 0 3 0 0 0 0 0 0 16 0 * 40\n"
                                  "f 1 0 3 0 0 0 0 0 0 16 8\n"
                                  "f 1 0 3 0 0 0 0 0 0 16 0 * 20\n"
                                  "f 1 0 3 0 0 0 0");
    // No --frames: the replay's end is the end of the run. Its cut-short last line is dropped.
    const GameRun r =
        runGame({"--headless", "--replay", (dir / "run.replay").string()}, std::chrono::seconds(10));
    // A run that did not stop by itself after the last frame would be killed at the deadline and
    // show -1 here.
    EXPECT_EQ(r.exitCode, appexit::OK) << r.output;
    EXPECT_NE(r.output.find("run.replay:5: the last frame is cut short; left out"), std::string::npos)
        << r.output;
    // No --start-level is given, so the level has to come from the tags in the replay's header.
    EXPECT_NE(r.output.find("starting at level 0"), std::string::npos) << r.output;
}

} // namespace
