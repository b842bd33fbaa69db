// The level proving kit: starting anywhere on the strip, judging solution replays, and the solver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/core/StartPoint.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "tests/support/DataDirs.h"
#include "tests/support/ScratchDir.h"
#include "tools/solve/GameProbe.h"
#include "tools/solve/ReplayCheck.h"
#include "tools/solve/Solver.h"

namespace fs = std::filesystem;
using namespace tw;

namespace {

std::vector<fs::path> dataWith(const std::string& fixture) {
    std::vector<fs::path> dirs;
    if (!fixture.empty()) dirs.push_back(*testsupport::fixturesDir("kit/" + fixture));
    for (const fs::path& d : testsupport::envDataDirs()) dirs.push_back(d);
    return dirs;
}

// A search for the crossing of a fixture's level 0.
kit::SolveOptions crossingOf(const std::string& fixture, double budgetSeconds, int jobs = 2) {
    kit::SolveOptions o;
    o.level = 0;
    o.goal = kit::Goal::Cross;
    o.dataDirs = dataWith(fixture);
    o.jobs = jobs;
    o.budgetSeconds = budgetSeconds;
    return o;
}

fs::path replay(const std::string& name) {
    return testsupport::fixturesDir("kit")->parent_path().parent_path() / "replays" / name;
}

// While it lives, counts the finished copies of a search (zombies in the search's process group)
// left for a parent other than this process: nobody would ever reap those before the search ends.
class UnreapedWatch {
public:
    UnreapedWatch() : thread_([this] { watch(); }) {}
    ~UnreapedWatch() { stop(); }
    int stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return most_;
    }

private:
    struct Stat {
        char state = '?';
        long ppid = 0, pgrp = 0;
    };
    static bool read(const fs::path& dir, Stat& st) {
        std::ifstream in(dir / "stat");
        std::string line;
        if (!std::getline(in, line)) return false;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) return false;
        std::istringstream rest(line.substr(close + 2));
        return static_cast<bool>(rest >> st.state >> st.ppid >> st.pgrp);
    }
    void watch() {
        const long me = ::getpid();
        while (!done_) {
            std::vector<long> groups; // the search's group: led by a child of ours
            std::vector<Stat> zombies;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator("/proc", ec)) {
                Stat st;
                const std::string name = e.path().filename().string();
                if (name.find_first_not_of("0123456789") != std::string::npos || !read(e.path(), st)) continue;
                if (st.ppid == me && std::stol(name) == st.pgrp) groups.push_back(st.pgrp);
                if (st.state == 'Z' && st.ppid != me) zombies.push_back(st);
            }
            int n = 0;
            for (const Stat& z : zombies)
                for (long g : groups) n += z.pgrp == g;
            most_ = std::max(most_.load(), n);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    std::atomic<bool> done_{false};
    std::atomic<int> most_{0};
    std::thread thread_;
};

} // namespace

struct StartCase {
    int level, checkpoint, before;
};

class StartPointTable : public testing::TestWithParam<StartCase> {};

TEST_P(StartPointTable, HouseOfTheLevelOrTheOneBeforeIt) {
    const StartCase c = GetParam();
    EXPECT_EQ(startpoint::checkpointFor(c.level), c.checkpoint) << "level " << c.level;
    EXPECT_EQ(startpoint::checkpointBefore(c.level), c.before) << "level " << c.level;
}

INSTANTIATE_TEST_SUITE_P(Strip, StartPointTable,
                         testing::Values(StartCase{0, 0, 0}, StartCase{1, 1, 0}, StartCase{2, 1, 1},
                                         StartCase{10, 9, 9}, StartCase{11, 11, 9}, StartCase{13, 12, 12},
                                         StartCase{24, 24, 22}, StartCase{83, 82, 82}));

TEST(StartPoint, LevelIndexesAreWholeNumbersOnTheStrip) {
    EXPECT_EQ(startpoint::parseLevelIndex("0"), 0);
    EXPECT_EQ(startpoint::parseLevelIndex("83"), 83);
    for (const char* bad : {"", "84", "-1", "3x", " 3", "1e1", "99999999999999999999"})
        EXPECT_FALSE(startpoint::parseLevelIndex(bad)) << '"' << bad << '"';
}

TEST(StartPoint, SeedsThePlayerWhoReachedTheHouse) {
    eng::PrefsStore prefs{eng::PrefsStore::InMemory{}};
    prefs.setInt("L3X1Y2", 1); // anything there before goes
    startpoint::seedProgress(prefs, 10);
    EXPECT_EQ(prefs.getInt(progress::LAST_CP), 9);
    for (int house : {0, 1, 3, 5, 7, 9}) EXPECT_EQ(prefs.getInt(progress::checkpointKey(house)), 2) << house;
    EXPECT_FALSE(prefs.hasKey(progress::checkpointKey(11)));
    EXPECT_FALSE(prefs.hasKey(progress::checkpointKey(2))) << "a level without a house has no state";
    EXPECT_EQ(prefs.getInt(progress::HAS_SEEN_TUTORIAL), 1);
    EXPECT_EQ(prefs.getInt(progress::TOTAL_GEMS), 0);
    EXPECT_FALSE(prefs.hasKey("L3X1Y2"));

    startpoint::seedProgress(prefs, 0);
    EXPECT_FALSE(prefs.hasKey(progress::LAST_CP)) << "level 0 is a new player's empty store";
    EXPECT_FALSE(prefs.hasKey(progress::HAS_SEEN_TUTORIAL));
}

TEST(StartAnywhere, TheGameSceneStartsAtThatHouseWithNothingOnDisk) {
    testsupport::ScratchDir cwd("kit-start");
    const fs::path before = fs::current_path();
    fs::current_path(cwd.path());
    {
        SessionConfig cfg;
        cfg.engine.headless = true;
        cfg.engine.lockstep = true;
        cfg.engine.mute = true;
        cfg.engine.quietLog = true;
        cfg.engine.dataDirs = dataWith("");
        cfg.startLevel = 2;
        Session session(std::move(cfg));
        eng::Engine& e = session.engine();
        EXPECT_TRUE(e.prefs().inMemory()) << "a start level never touches a saved game by accident";
        for (int i = 0; i < 10; ++i) e.runFrame();
        kit::GameProbe probe(e);
        ASSERT_TRUE(probe.dog());
        EXPECT_EQ(GameController::currentLevelIndex, 1);
        const Level* house = probe.level(1);
        ASSERT_TRUE(house && house->dogHousePad);
        EXPECT_NEAR(probe.dogPosition()->x, house->dogHousePad->worldPosition().x, 20) << "the dog stands on its pad";
        EXPECT_TRUE(probe.level(0) && probe.level(2) && probe.level(3)) << "the window around the house is built";
    }
    EXPECT_TRUE(fs::is_empty(cwd.path())) << "the services kept their records in memory too";
    fs::current_path(before);
}

// Every solution replay of the suite runs as its own test (replay:<name>); these show what a
// broken level gives.
TEST(ReplayCheck, PassesTheLevelsOwnReplays) {
    for (const char* name : {"02-t_mines_spikes_intro-cross.replay", "02-t_mines_spikes_intro-gems.replay"}) {
        const kit::ReplayVerdict v = kit::checkReplay(replay(name), dataWith(""));
        EXPECT_TRUE(v.passed) << v.message;
    }
}

TEST(ReplayCheck, AGemSealedInRockFailsTheGemsReplayNamingReplayLevelFrameAndPlace) {
    const kit::ReplayVerdict v = kit::checkReplay(replay("02-t_mines_spikes_intro-gems.replay"), dataWith("broken"));
    EXPECT_FALSE(v.passed);
    EXPECT_NE(v.message.find("02-t_mines_spikes_intro-gems.replay (level 2, t_mines_spikes_intro)"), std::string::npos)
        << v.message;
    EXPECT_NE(v.message.find("at frame "), std::string::npos) << v.message;
    EXPECT_NE(v.message.find(" column "), std::string::npos) << v.message;
}

TEST(ReplayCheck, ADeathSaysWhatKilledTheDogAndWhere) {
    const kit::ReplayVerdict v = kit::checkReplay(replay("02-t_mines_spikes_intro-cross.replay"), dataWith("deadly"));
    EXPECT_FALSE(v.passed);
    EXPECT_NE(v.message.find("the dog died at frame "), std::string::npos) << v.message;
    EXPECT_NE(v.message.find("killed by mine"), std::string::npos) << v.message;
    EXPECT_NE(v.message.find("level 2 (t_mines_spikes_intro) column "), std::string::npos) << v.message;
}

TEST(ReplayCheck, AReplayThatPromisesNothingIsRefused) {
    testsupport::ScratchDir dir("kit-replay");
    const fs::path file = dir.path() / "bare.replay";
    std::ofstream(file) << "tumblewag-replay 1 1 60 1280 720 start-level=1\nf 1 0 3 0 0 0 0 0 0 16 0 * 5\n";
    const kit::ReplayVerdict v = kit::checkReplay(file, dataWith(""));
    EXPECT_FALSE(v.passed);
    EXPECT_NE(v.message.find("names no check"), std::string::npos) << v.message;
}

TEST(Solver, FindsACrossingThatTheCheckAcceptsAndProvesASealedGemOutOfReach) {
    testsupport::ScratchDir dir("kit-solve");
    kit::SolveOptions o = crossingOf("sealed", 120);
    o.out = dir.path() / "cross.replay";
    const kit::SolveResult cross = kit::solve(o);
    ASSERT_TRUE(cross.solved) << cross.message;
    const kit::ReplayVerdict v = kit::checkReplay(o.out, o.dataDirs);
    EXPECT_TRUE(v.passed) << v.message;

    o.goal = kit::Goal::Gems;
    o.out = dir.path() / "gems.replay";
    const kit::SolveResult gems = kit::solve(o);
    EXPECT_FALSE(gems.solved);
    ASSERT_EQ(gems.unreachable.size(), 1u) << gems.message;
    EXPECT_EQ(gems.unreachable[0].column, 11);
    EXPECT_EQ(gems.unreachable[0].row, 7);
    EXPECT_NE(gems.message.find("sealed off"), std::string::npos) << gems.message;
    EXPECT_FALSE(fs::exists(o.out));
}

// A lit gate ahead and a locked door after it, the switch and the key both behind the dog: the
// walk the search follows must turn back for them rather than pile up against the gate.
TEST(Solver, TurnsBackForTheSwitchAndTheKeyBehindTheDog) {
    testsupport::ScratchDir dir("kit-solve-levers");
    // A few seconds alone; the budget is for a machine busy with other work.
    kit::SolveOptions o = crossingOf("levers", 240);
    o.out = dir.path() / "cross.replay";
    UnreapedWatch watch;
    const kit::SolveResult cross = kit::solve(o);
    EXPECT_EQ(watch.stop(), 0) << "finished copies of states were left unreaped during the search";
    ASSERT_TRUE(cross.solved) << cross.message;
    const kit::ReplayVerdict v = kit::checkReplay(o.out, o.dataDirs);
    EXPECT_TRUE(v.passed) << v.message;
}

// A door that both buttons must hold open, the one nearer the door not enough: the walk the search
// follows must lead past the near button to the far one, then on over the near one while the body
// holds the far one.
TEST(Solver, GoesBackForTheFarButtonAndRunsOverTheNearOne) {
    testsupport::ScratchDir dir("kit-solve-buttons");
    kit::SolveOptions o = crossingOf("buttons", 90);
    o.out = dir.path() / "cross.replay";
    const kit::SolveResult cross = kit::solve(o);
    ASSERT_TRUE(cross.solved) << cross.message;
    EXPECT_TRUE(kit::checkReplay(o.out, o.dataDirs).passed);
}

// A spinner going to and fro in the only way on (a hole one cell high) is in the way only for a
// moment at a time: the walk the search is guided by must still see the way through.
TEST(Solver, AHazardWhereItStartsIsNoWallToTheWalk) {
    kit::SolveOptions o = crossingOf("parked", 5, 1);
    const kit::SolveResult r = kit::solve(o);
    ASSERT_GT(r.states, 0) << r.message; // the search began, from a start the walk was read at
    EXPECT_FALSE(r.blindStart) << r.message;
}

// With room for only a couple of kept states, states made again from them keep being kept and
// dropped while others wait on theirs; the search must go on to the crossing all the same.
TEST(Solver, FindsTheCrossingWithRoomForOnlyTwoKeptStates) {
    testsupport::ScratchDir dir("kit-solve-kept");
    kit::SolveOptions o = crossingOf("sealed", 120);
    o.maxKept = 2;
    o.out = dir.path() / "cross.replay";
    const kit::SolveResult cross = kit::solve(o);
    ASSERT_TRUE(cross.solved) << cross.message;
    EXPECT_TRUE(kit::checkReplay(o.out, o.dataDirs).passed);
}

// The whole-game run ends the same way a level-83 run does: into the big dog house, and the
// ending showing the share of the gems the run collected.
// Asked to cross level 83 or take its gems first, the search does the same: the last level is
// crossed into the ending, and it has no gems.
TEST(Solver, WalksIntoTheBigDogHouseAndTheEndingShowsItsPercentage) {
    testsupport::ScratchDir dir("kit-ending");
    for (kit::Goal goal : {kit::Goal::Ending, kit::Goal::Cross, kit::Goal::Gems}) {
        SCOPED_TRACE(kit::goalName(goal));
        kit::SolveOptions o;
        o.level = 83;
        o.goal = goal;
        o.dataDirs = dataWith("ending");
        o.jobs = 2;
        o.budgetSeconds = 120;
        o.out = dir.path() / (std::string(kit::goalName(goal)) + ".replay");
        const kit::SolveResult r = kit::solve(o);
        ASSERT_TRUE(r.solved) << r.message;
        std::ifstream in(o.out);
        std::string header;
        std::getline(in, header);
        EXPECT_NE(header.find("start-level=82 check=ending percent=0"), std::string::npos) << header;
        const kit::ReplayVerdict v = kit::checkReplay(o.out, o.dataDirs);
        EXPECT_TRUE(v.passed) << v.message;
        EXPECT_NE(v.message.find("showing 0 percent"), std::string::npos) << v.message;
    }
}
