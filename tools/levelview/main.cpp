// tumblewag-levelview (--file LEVEL.xml [--index N] | --levels A-B) [--grid] [--ppu P] [--steps N]
//                     [--path REPLAY] -o OUT.png
// Builds the levels with the game itself, headless, and paints them with the game's art.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppOptions.h"
#include "game/level/LevelReader.h"
#include "tools/levelview/LevelView.h"

namespace {

const char* kUsage =
    "Usage: tumblewag-levelview --file LEVEL.xml [--index N] -o OUT.png [options]\n"
    "       tumblewag-levelview --levels A-B -o OUT.png [options]\n"
    "Builds levels with the game itself (headless, nothing of a player's progress is touched)\n"
    "and paints them, with the game's art and objects as they stand at the start, into one PNG.\n"
    "  --file LEVEL.xml  one level file, shown as the level at --index N (default: the first index\n"
    "                    of the level list with the file's name)\n"
    "  --levels A-B      the strip's levels A to B (or just A), side by side as the game places them\n"
    "  --grid            cells, column and row numbers, each level's index and name, and the camera's\n"
    "                    bands: yellow what every view shows, orange what the zoomed-out view adds\n"
    "  --ppu P           pixels per world unit (default 2: a 17-row level is 680 pixels tall)\n"
    "  --steps N         fixed steps run after building (default 2)\n"
    "  --path REPLAY     draw the dog's head path of a recorded replay (played as the app would)\n"
    "  --data DIR        read game data from DIR (may be repeated; default as the game)\n"
    "  -o OUT.png        the picture to write\n";

bool number(const std::string& s, int& v) { return tw::LevelReader::parseInt(s, v); }

} // namespace

// Reads the options left to right into one request and checks their combinations once all are in,
// so their order on the command line does not matter. A repeated option overwrites the earlier
// value, except --data, which adds a directory. The exit status is 2 for a bad command line, 1
// when the render reports an error and 0 for a painted picture or --help.
int main(int argc, char** argv) {
    tw::levelview::ViewRequest rq;
    // Returns the exit status as well as printing, so a bad option ends main with a single return.
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "tumblewag-levelview: %s (try --help)\n", why.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--grid") {
            rq.grid = true;
        } else if (!hasValue && (a == "--file" || a == "--index" || a == "--levels" || a == "--ppu" || a == "--steps" ||
                                 a == "--path" || a == "--data" || a == "-o")) {
            // This branch has to stay ahead of those that take a value: they read argv[++i]
            // without looking at the count. A new option with a value belongs in this list too.
            // Whatever follows counts as the value, so "--file --grid" names a file called --grid.
            return fail(a + " needs a value");
        } else if (a == "--file") {
            rq.file = argv[++i];
        } else if (a == "--index") {
            if (!number(argv[++i], rq.index) || rq.index < 0) return fail("--index takes a level index");
        } else if (a == "--levels") {
            const std::string v = argv[++i];
            const std::size_t dash = v.find('-');
            // Without a dash, substr(0, npos) is the whole text, so "7" gives first and last 7;
            // "4-9" splits into 4 and 9.
            if (!number(v.substr(0, dash), rq.first) ||
                !number(dash == std::string::npos ? v : v.substr(dash + 1), rq.last))
                return fail("--levels takes A-B or A");
        } else if (a == "--ppu") {
            char* end = nullptr;
            rq.pixelsPerUnit = std::strtof(argv[++i], &end);
            // strtof leaves end at the first character it could not use, so "2x" fails on *end.
            // Writing !(p > 0) rather than p <= 0 also turns away NaN, and an empty value reads as
            // 0 and fails here too.
            if (!end || *end || !(rq.pixelsPerUnit > 0) || rq.pixelsPerUnit > 32) return fail("--ppu takes a number above 0, at most 32");
        } else if (a == "--steps") {
            if (!number(argv[++i], rq.steps) || rq.steps < 0 || rq.steps > 100000) return fail("--steps takes 0 to 100000");
        } else if (a == "--path") {
            rq.replay = argv[++i];
        } else if (a == "--data") {
            rq.dataDirs.emplace_back(argv[++i]);
        } else if (a == "-o") {
            rq.out = argv[++i];
        } else {
            return fail("unknown option " + a);
        }
    }
    // A negative first or index stands for an option that was not given, which is why a negative
    // --index is refused above.
    if (!rq.file.empty() && rq.first >= 0) return fail("--file and --levels do not go together");
    if (rq.file.empty() && rq.first < 0) return fail("give one of --file or --levels");
    if (rq.file.empty() && rq.index >= 0) return fail("--index goes with --file");
    if (rq.out.empty()) return fail("no picture to write (-o OUT.png)");
    // Giving --data replaces the default directories rather than adding to them.
    if (rq.dataDirs.empty()) rq.dataDirs = defaultDataDirs(argv[0]);

    const tw::levelview::ViewResult r = tw::levelview::render(rq);
    for (const std::string& w : r.warnings) std::fprintf(stderr, "%s\n", w.c_str());
    if (!r.error.empty()) {
        std::fprintf(stderr, "tumblewag-levelview: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", rq.out.string().c_str(), r.width, r.height);
    return 0;
}
