#include "app/AppOptions.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "game/core/StartPoint.h"

namespace fs = std::filesystem;

std::string appUsage() {
    return "Usage: tumblewag [options]\n"
           "  --help                 show this help and exit\n"
           "  --version              show the version and exit\n"
           "  --windowed             play in a window (default)\n"
           "  --fullscreen           play full screen (F11 or Alt+Enter toggles)\n"
           "  --size WxH             window size (default 1280x720)\n"
           "  --headless             run without a window or sound\n"
           "  --frames N             stop after N frames\n"
           "  --lockstep             exactly one fixed step per frame\n"
           "  --data DIR             read game data from DIR (may be repeated)\n"
           "  --prefs DIR            keep saved progress in DIR\n"
           "  --mute                 no sound\n"
           "  --record FILE          record input to FILE\n"
           "  --replay FILE          replay input recorded in FILE\n"
           "  --start-level N        begin in the game at level N (0-83), at the dog house a player\n"
           "                         who got there restarts at; progress stays in memory unless\n"
           "                         --prefs names a folder (whose store is then rewritten)\n"
           "  --set KEY=VALUE        override a deployment setting\n"
           "  --screenshot FILE      save a PNG of the last frame (with --frames)\n";
}

namespace {
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long lw = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long lh = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    if (lw < 160 || lh < 120 || lw > 16384 || lh > 16384) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}
} // namespace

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
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--windowed") {
            o.engine.fullscreen = false;
        } else if (a == "--fullscreen") {
            o.engine.fullscreen = true;
        } else if (a == "--size") {
            const char* v = value("size");
            if (!v || !parseSize(v, o.engine.width, o.engine.height)) return fail("--size needs WxH, e.g. 1280x720");
        } else if (a == "--headless") {
            o.engine.headless = true;
        } else if (a == "--frames") {
            const char* v = value("frames");
            char* end = nullptr;
            long n = v ? std::strtol(v, &end, 10) : -1;
            if (!v || *end != '\0' || n < 0) return fail("--frames needs a number of frames");
            o.frames = n;
        } else if (a == "--lockstep") {
            o.engine.lockstep = true;
        } else if (a == "--data") {
            const char* v = value("data");
            if (!v) return fail("--data needs a folder");
            data.emplace_back(v);
        } else if (a == "--prefs") {
            const char* v = value("prefs");
            if (!v) return fail("--prefs needs a folder");
            o.engine.prefsDir = v;
        } else if (a == "--mute") {
            o.engine.mute = true;
        } else if (a == "--record") {
            const char* v = value("record");
            if (!v) return fail("--record needs a file");
            o.engine.recordFile = v;
        } else if (a == "--replay") {
            const char* v = value("replay");
            if (!v) return fail("--replay needs a file");
            o.engine.replayFile = v;
        } else if (a == "--start-level") {
            const char* v = value("start-level");
            auto level = v ? tw::startpoint::parseLevelIndex(v) : std::nullopt;
            if (!level) return fail("--start-level needs a level index from 0 to 83");
            o.startLevel = *level;
        } else if (a == "--screenshot") {
            const char* v = value("screenshot");
            if (!v) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--set") {
            const char* v = value("set");
            std::string kv = v ? v : "";
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE");
            o.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else {
            return fail("unknown option " + a);
        }
    }
    if (!data.empty()) o.engine.dataDirs = data;
    if (o.engine.headless) o.engine.mute = true;
    return o;
}

std::vector<fs::path> defaultDataDirs(const char* argv0) {
    std::vector<fs::path> dirs;
    if (const char* env = std::getenv("TUMBLEWAG_DATA"); env && *env) {
        std::stringstream ss(env);
        std::string part;
        while (std::getline(ss, part, ':'))
            if (!part.empty()) dirs.emplace_back(part);
        return dirs;
    }
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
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
