// tumblewag-solve: finds the solution replays of levels by searching the real game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "game/core/StartPoint.h"
#include "game/level/LevelList.h"
#include "tools/solve/Solver.h"

namespace fs = std::filesystem;
using namespace tw;

namespace {

// Turns a command line into a series of searches and reports how each one ended. Parsing fills one
// base set of options plus a list of goals and a list of level indexes, and only when all
// arguments are read are the data folders settled and --all expanded, so options may come in any
// order. Each level is then paired with each goal, and each pair runs on its own copy of the base
// options through kit::solve. The exit status sums up the whole series.
const char* kUsage =
    "Usage: tumblewag-solve [options] LEVEL...\n"
    "Searches the real game for a run that crosses each LEVEL alive (goal cross) and one that takes\n"
    "every gem of it first (goal gems), and writes them as replays. LEVEL is an index (0-83) or a\n"
    "level file's name (its first index in the strip).\n"
    "  --goal cross|gems|both|ending  what to find (default both; ending: into the ending from\n"
    "                           level 83, the end of a whole-game run)\n"
    "  --fresh                  begin as a new player at the studio intro (a whole-game run's start)\n"
    "  --out DIR                write DIR/<index>-<name>-<goal>.replay (default: write nothing)\n"
    "  --all                    every level file that exists, at its first index\n"
    "  --from REPLAY            continue from the end of REPLAY instead of the level's start\n"
    "  --jobs N                 states simulated at once (default: one per core)\n"
    "  --budget SECONDS         give up on a goal after this long (default 300)\n"
    "  --live N                 paused states kept at most (default 1500)\n"
    "  --data DIR               game data folder (may be repeated; default: this build's)\n"
    "  --data-first DIR         a folder searched before the game data (a level file's own folder's parent)\n"
    "  --quiet                  no progress line\n"
    "Exit status: 0 every goal solved, 1 a goal not solved, 2 bad command line.\n";

// True as soon as one data folder holds levels/NAME.xml; the name comes without its extension. The
// error_code form of is_regular_file makes a folder that is absent or can't be read count as not
// having the file, where the other form could throw.
bool levelFileExists(const std::vector<fs::path>& dirs, const char* name) {
    for (const fs::path& d : dirs) {
        std::error_code ec;
        if (fs::is_regular_file(d / "levels" / (std::string(name) + ".xml"), ec)) return true;
    }
    return false;
}

// Gives the lowest index with exactly this name, case included, or -1. A name may stand at several
// indexes, so comparing the result with an index also tells whether that index is the name's
// first; --all relies on this.
int firstIndexOf(const std::string& name) {
    for (int i = 0; i < LEVEL_LIST_SIZE; ++i)
        if (name == LEVEL_LIST[static_cast<std::size_t>(i)].name) return i;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    kit::SolveOptions base;
    std::vector<kit::Goal> goals{kit::Goal::Cross, kit::Goal::Gems};
    std::vector<int> levels;
    fs::path outDir;
    // Kept apart from base.dataDirs until parsing ends, so that --data-first alone does not stop
    // the default folders from being filled in.
    std::vector<fs::path> searchedFirst;
    bool all = false;
    // Returns the exit status for a bad command line, so a caller can print the reason and leave
    // main in one statement.
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "tumblewag-solve: %s (try --help)\n", why.c_str());
        return 2;
    };
    // Accepts a whole decimal number from lo to hi. A null or empty s is refused before end is
    // read, since end is still null then. strtol reports overflow only through errno, hence the
    // reset, and the check on *end refuses trailing text such as 12x.
    auto number = [](const char* s, long lo, long hi, long& v) {
        char* end = nullptr;
        errno = 0;
        v = s && *s ? std::strtol(s, &end, 10) : 0;
        return s && *s && errno == 0 && *end == '\0' && v >= lo && v <= hi;
    };
    base.progress = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Only a look ahead, null at the last argument. An option that takes a value must also
        // advance i, or the value would be read again as an option or a level.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--goal") {
            if (!v) return fail("--goal needs cross, gems or both");
            std::string g = argv[++i];
            // The list is replaced, not extended, so the last --goal wins.
            if (g == "cross") goals = {kit::Goal::Cross};
            else if (g == "gems") goals = {kit::Goal::Gems};
            else if (g == "both") goals = {kit::Goal::Cross, kit::Goal::Gems};
            else if (g == "ending") goals = {kit::Goal::Ending};
            else return fail("--goal needs cross, gems, both or ending");
        } else if (a == "--out") {
            if (!v) return fail("--out needs a folder");
            outDir = argv[++i];
        } else if (a == "--from") {
            if (!v) return fail("--from needs a replay");
            base.prefix = argv[++i];
        } else if (a == "--jobs") {
            if (!number(v, 1, 512, n)) return fail("--jobs needs a number from 1 to 512");
            base.jobs = static_cast<int>(n), ++i;
        } else if (a == "--budget") {
            if (!number(v, 1, 86400, n)) return fail("--budget needs seconds from 1 to 86400");
            base.budgetSeconds = static_cast<double>(n), ++i;
        } else if (a == "--live") {
            if (!number(v, 10, 100000, n)) return fail("--live needs a number from 10 to 100000");
            base.maxLive = static_cast<std::size_t>(n), ++i;
        } else if (a == "--data") {
            if (!v) return fail("--data needs a folder");
            base.dataDirs.emplace_back(argv[++i]);
        } else if (a == "--data-first") {
            if (!v) return fail("--data-first needs a folder");
            searchedFirst.emplace_back(argv[++i]);
        } else if (a == "--fresh") {
            base.fresh = true;
        } else if (a == "--quiet") {
            base.progress = false;
        } else if (a == "--all") {
            all = true;
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + a);
        } else if (auto idx = startpoint::parseLevelIndex(a)) {
            // An index is tried before a name, so an argument that parses as an index is never
            // looked up in the level list.
            levels.push_back(*idx);
        } else if (int first = firstIndexOf(a); first >= 0) {
            levels.push_back(first);
        } else {
            return fail("\"" + a + "\" is neither a level index (0-83) nor a level name");
        }
    }
    if (base.dataDirs.empty()) base.dataDirs = defaultDataDirs(argv[0]);
    // Inserted at the front in the order given: with --data-first A --data-first B --data C the
    // search order is A, B, C.
    base.dataDirs.insert(base.dataDirs.begin(), searchedFirst.begin(), searchedFirst.end());
    if (all) {
        std::vector<std::string> done;
        for (int i = 0; i < LEVEL_LIST_SIZE; ++i) {
            const char* name = LEVEL_LIST[static_cast<std::size_t>(i)].name;
            // A level file listed at indexes 4 and 9 is added once, at 4.
            if (firstIndexOf(name) == i && levelFileExists(base.dataDirs, name)) levels.push_back(i);
        }
    }
    // Also reached when --all found no level file in the data folders.
    if (levels.empty()) return fail("name at least one level, or --all");
    if (!outDir.empty()) {
        std::error_code ec;
        fs::create_directories(outDir, ec);
    }

    // Counts pairs of level and goal, not levels: two levels with the default goals make four
    // searches.
    int unsolved = 0;
    for (int level : levels) {
        for (kit::Goal g : goals) {
            kit::SolveOptions o = base;
            o.level = level;
            o.goal = g;
            const char* name = LEVEL_LIST[static_cast<std::size_t>(level)].name;
            if (!outDir.empty()) {
                char file[160];
                // The index is padded to two digits so that files sort in level order: level 7
                // begins with 07. A name too long for the buffer is cut, not overrun.
                std::snprintf(file, sizeof file, "%02d-%s-%s.replay", level, name, kit::goalName(g));
                o.out = outDir / file;
            }
            kit::SolveResult r = kit::solve(o);
            std::printf("%s\n", r.message.c_str());
            for (const kit::GemSpot& gem : r.unreachable)
                std::printf("  %s gem at column %d row %d: unreachable\n", gem.value == 5 ? "big" : "small", gem.column,
                            gem.row);
            // A cross run may leave gems behind and still succeed, so these are listed for the
            // gems goal only.
            if (g == kit::Goal::Gems)
                for (const kit::GemSpot& gem : r.unreached)
                    std::printf("  %s gem at column %d row %d: not reached\n", gem.value == 5 ? "big" : "small",
                                gem.column, gem.row);
            if (r.blindStart)
                std::printf("  the grid shows no way from the start to the right edge, so the search went blind: "
                            "is a passage sealed by something standing in it?\n");
            if (r.solved && !o.out.empty()) std::printf("  wrote %s\n", o.out.c_str());
            // Shows each result as soon as its search ends, even through a pipe, and leaves
            // nothing in the buffer for the next search's forked processes to inherit.
            std::fflush(stdout);
            if (!r.solved) ++unsolved;
        }
    }
    return unsolved ? 1 : 0;
}
