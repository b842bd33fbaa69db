/*
 * Turns the command line into an AppOptions and settles which data folders the game reads. The
 * parser stops at the first bad argument and hands back what it has with error filled in, which
 * main looks at before it acts on any other field. When no --data was given, main asks
 * defaultDataDirs for the folders, and checkDataDirs then judges either list, more strictly for
 * folders the player named. Failures travel as one-line strings, and an empty string means
 * success.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>

#include "game/core/StartPoint.h"
#include "game/services/ServicesSetup.h"
#include "platform/ConfigFile.h"
#include "templates/ScreenTemplates.h"

namespace fs = std::filesystem;

// The limits quoted here are plain text that repeats the numbers passed to parseWhole below, so a
// change to a range or an option has to be made in both places.
std::string appUsage() {
    return "Usage: tumblewag [options]\n"
           "  --help                 show this help and exit\n"
           "  --version              show the version and exit\n"
           "  --windowed             play in a window (default)\n"
           "  --fullscreen           play full screen (F11 or Alt+Enter toggles)\n"
           "  --size WxH             window size (default 1280x720; 160x120 to 16384x16384)\n"
           "  --headless             run without a window or sound\n"
           "  --frames N             stop after N frames\n"
           "  --lockstep             exactly one fixed step per frame\n"
           "  --data DIR             read game data from DIR (may be repeated)\n"
           "  --prefs DIR            keep saved progress in DIR\n"
           "  --mute                 no sound\n"
           "  --record FILE          record input to FILE\n"
           "  --replay FILE          replay input recorded in FILE, then stop\n"
           "  --start-level N        begin in the game at level N (0-83), at the dog house a player\n"
           "                         who got there restarts at; progress stays in memory unless\n"
           "                         --prefs names a folder (whose store is then rewritten)\n"
           "  --set KEY=VALUE        override a deployment setting (an unknown KEY lists them)\n"
           "  --screenshot FILE      save a PNG of the last frame (with --frames; needs a window)\n"
           "Exit status: 0 done, 1 a file, folder or display it needs cannot be used,\n"
           "2 a bad command line.\n";
}

namespace {

// Whole decimal digits only: no sign, no spaces, no trailing text, and within [min, max].
bool parseWhole(std::string_view s, long min, long max, long& out) {
    // from_chars would accept a leading minus for a long, so the digit test comes first. The empty
    // check is separate because an empty view has no wrong character to find.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return false;
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Twenty nines pass the digit test but overflow a 64-bit long: ec is then set and v stays 0,
    // so ec must be tested and not just the range.
    if (ec != std::errc{} || end != s.data() + s.size() || v < min || v > max) return false;
    // Written only on success, so a refused number leaves the caller's value as it was.
    out = v;
    return true;
}

// Splits at the first lowercase x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
// "720x2" for the height, which parseWhole refuses. Neither w nor h changes unless both halves are
// good.
bool parseSize(std::string_view s, int& w, int& h) {
    const auto x = s.find('x');
    long lw = 0, lh = 0;
    if (x == std::string_view::npos || !parseWhole(s.substr(0, x), 160, 16384, lw) ||
        !parseWhole(s.substr(x + 1), 120, 16384, lh))
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : ", ") + w;
    return out;
}

} // namespace

// Merges the screen and service keys into one list. The sorted order is a promise to
// parseAppOptions, which looks keys up by binary search.
std::vector<std::string> knownSettingKeys() {
    std::vector<std::string> keys = tw::screenSettingKeys();
    for (auto& k : tw::ServicesSetup::settingKeys())
        keys.push_back(std::move(k));
    std::sort(keys.begin(), keys.end());
    // unique drops only neighbouring repeats, so this has to follow the sort.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Walks the arguments once, left to right. A repeated single-value option keeps its last value,
// while --data and --set add up in the order given. Rules that involve two options wait until the
// loop is over, so the order of the options does not matter to them.
AppOptions parseAppOptions(int argc, char** argv) {
    AppOptions o;
    o.engine.headless = false;
    std::vector<fs::path> data;
    auto fail = [&](const std::string& why) {
        o.error = why + " (try --help)";
        return o;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The option's value; nullptr when it is missing or empty (an empty folder or file name
        // would quietly mean "here" or "the default").
        auto value = [&]() -> const char* {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return nullptr;
            // Stepping i here makes the loop skip the value: in "--frames 10 --mute" i moves from
            // 1 to 2, and the loop goes on at 3.
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so "--help --bogus" ends as an error and not as the help
            // text.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--windowed") {
            o.engine.fullscreen = false;
        } else if (a == "--fullscreen") {
            o.engine.fullscreen = true;
        } else if (a == "--size") {
            const char* v = value();
            if (!v || !parseSize(v, o.engine.width, o.engine.height))
                return fail("--size needs WxH from 160x120 to 16384x16384, e.g. 1280x720");
        } else if (a == "--headless") {
            o.engine.headless = true;
        } else if (a == "--frames") {
            const char* v = value();
            // The null test must come first, since a string_view cannot be built from a null
            // pointer. Zero is accepted, and without the option frames stays at -1.
            if (!v || !parseWhole(v, 0, std::numeric_limits<long>::max(), o.frames))
                return fail("--frames needs a whole number of frames");
        } else if (a == "--lockstep") {
            o.engine.lockstep = true;
        } else if (a == "--data") {
            const char* v = value();
            if (!v) return fail("--data needs a folder");
            data.emplace_back(v);
        } else if (a == "--prefs") {
            const char* v = value();
            if (!v) return fail("--prefs needs a folder");
            o.engine.prefsDir = v;
        } else if (a == "--mute") {
            o.engine.mute = true;
        } else if (a == "--record") {
            const char* v = value();
            if (!v) return fail("--record needs a file");
            o.engine.recordFile = v;
        } else if (a == "--replay") {
            const char* v = value();
            if (!v) return fail("--replay needs a file");
            o.engine.replayFile = v;
        } else if (a == "--start-level") {
            const char* v = value();
            // parseWhole serves as a filter for digits and rough range here; the level itself
            // comes from parseLevelIndex, which reads the text again and can still refuse it.
            long digits = 0;
            auto level =
                v && parseWhole(v, 0, 99, digits) ? tw::startpoint::parseLevelIndex(v) : std::nullopt;
            if (!level) return fail("--start-level needs a level index from 0 to 83");
            o.startLevel = *level;
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--set") {
            const char* v = value();
            // A missing value becomes an empty string, so it falls into the same "needs KEY=VALUE"
            // refusal as text without an equals sign.
            std::string kv = v ? v : "";
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE");
            // Only the first equals sign splits, so "a=b=c" gives key "a" and setting "b=c".
            std::string key = kv.substr(0, eq), setting = kv.substr(eq + 1);
            if (!tw::ConfigFile::validText(key) || !tw::ConfigFile::validText(setting))
                return fail("--set " + key + ": a control character in the setting");
            const auto known = knownSettingKeys();
            if (!std::binary_search(known.begin(), known.end(), key))
                return fail("--set: no setting named \"" + key + "\"; the settings are " + joined(known));
            o.settings.emplace_back(std::move(key), std::move(setting));
        } else {
            return fail("unknown option " + a);
        }
    }
    if (!o.engine.recordFile.empty() && !o.engine.replayFile.empty())
        return fail("--record and --replay together: a replay is not recorded again");
    // Headless runs draw nothing, so there is no frame to save.
    if (!o.screenshot.empty() && o.engine.headless)
        return fail(
            "--screenshot needs a window, and --headless opens none (without a display, run under xvfb-run)");
    if (!data.empty()) {
        // Left alone when no --data was given, because main fills in the default folders only if
        // this list is empty.
        o.engine.dataDirs = data;
        o.dataFromCommandLine = true;
    }
    if (o.engine.headless) o.engine.mute = true;
    return o;
}

// Works in two passes. Folders from --data must each pass the first one; default folders skip it,
// so one that is missing does no harm if another holds an atlas index. The second pass needs just
// one matching file in the whole list.
std::string checkDataDirs(const std::vector<fs::path>& dirs, bool fromCommandLine) {
    const std::string where = fromCommandLine ? "--data " : "the data folder ";
    std::error_code ec;
    if (fromCommandLine) {
        for (const fs::path& d : dirs) {
            if (!fs::exists(d, ec)) return where + d.string() + " does not exist";
            if (!fs::is_directory(d, ec)) return where + d.string() + " is not a folder";
            fs::directory_iterator it(d, ec);
            // A failed open also yields the end iterator, so without this test first an unreadable
            // folder would be reported as empty.
            if (ec) return where + d.string() + " cannot be read (" + ec.message() + ")";
            if (it == fs::directory_iterator()) return where + d.string() + " is empty";
        }
    }
    // Every sprite comes from an atlas index: without one the game would run blank.
    for (const fs::path& d : dirs) {
        // If there is no atlases folder here, ec is set and the range is empty, so the search
        // moves on to the next folder.
        for (const auto& e : fs::directory_iterator(d / "atlases", ec))
            if (e.path().extension() == ".atlas") return {};
    }
    std::string names;
    for (const fs::path& d : dirs)
        names += (names.empty() ? "" : ", ") + d.string();
    if (names.empty()) names = "(none)";
    return "no game data (atlases/*.atlas) in " +
           std::string(fromCommandLine ? "--data " : "the data folders ") + names +
           (fromCommandLine ? "" : "; name the folders with --data or TUMBLEWAG_DATA");
}

// The first source that applies wins and the sources are not mixed. A non-empty TUMBLEWAG_DATA is
// final even if its folders do not exist; checkDataDirs reports that later.
std::vector<fs::path> defaultDataDirs(const char* argv0) {
    std::vector<fs::path> dirs;
    if (const char* env = std::getenv("TUMBLEWAG_DATA"); env && *env) {
        std::stringstream ss(env);
        std::string part;
        // Empty parts are dropped, so "/a::/b" gives two folders; an empty path would otherwise
        // point at the current folder.
        while (std::getline(ss, part, ':'))
            if (!part.empty()) dirs.emplace_back(part);
        return dirs;
    }
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // Goes up from the binary's folder: /usr/bin/tumblewag leads to /usr/share/tumblewag.
    fs::path share = exe.parent_path().parent_path() / "share" / "tumblewag";
    if (fs::is_directory(share, ec)) {
        dirs.push_back(share);
        return dirs;
    }
#ifdef TUMBLEWAG_BUILD_DATA_DIR
    dirs.emplace_back(TUMBLEWAG_BUILD_DATA_DIR);
#endif
#ifdef TUMBLEWAG_SOURCE_ASSETS_DIR
    dirs.emplace_back(TUMBLEWAG_SOURCE_ASSETS_DIR);
#endif
    return dirs;
}
