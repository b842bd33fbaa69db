#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/AppOptions.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/FileOps.h"

int main(int argc, char** argv) {
    AppOptions opts = parseAppOptions(argc, argv);
    if (!opts.error.empty()) {
        std::fprintf(stderr, "tumblewag: %s\n", opts.error.c_str());
        return appexit::USAGE;
    }
    if (opts.help) {
        std::fputs(appUsage().c_str(), stdout);
        return appexit::OK;
    }
    if (opts.version) {
        std::printf("tumblewag %s\n", TUMBLEWAG_VERSION);
        return appexit::OK;
    }
    // What the command line names must be usable before anything runs: a run that starts without
    // it would be a blank screen, a session nobody asked for, or progress kept in the wrong place.
    auto unusable = [](const std::string& why) {
        std::fprintf(stderr, "tumblewag: %s\n", why.c_str());
        return appexit::UNUSABLE;
    };
    if (opts.engine.dataDirs.empty()) opts.engine.dataDirs = defaultDataDirs(argv[0]);
    if (std::string why = checkDataDirs(opts.engine.dataDirs, opts.dataFromCommandLine); !why.empty())
        return unusable(why);
    if (!opts.engine.replayFile.empty()) {
        std::string why;
        eng::Log::setQuiet(true); // the reason is said once, below
        const bool usable = eng::InputRecorder::openForReplay(opts.engine.replayFile, &why).has_value();
        eng::Log::setQuiet(false);
        if (!usable) return unusable("cannot use the replay: " + why);
    }
    if (!opts.engine.recordFile.empty()) {
        // Made (or emptied) now, as the recording would be: a run that cannot be recorded is not
        // started.
        eng::FileOps ops;
        int fd = -1;
        if (int err = ops.openForWrite(opts.engine.recordFile, fd))
            return unusable("cannot record to " + opts.engine.recordFile.string() + ": " +
                            eng::FileOps::errorText(err));
        ops.close(fd);
    }
    if (std::error_code ec; !opts.engine.prefsDir.empty() &&
                            std::filesystem::exists(opts.engine.prefsDir, ec) &&
                            !std::filesystem::is_directory(opts.engine.prefsDir, ec))
        return unusable("--prefs " + opts.engine.prefsDir.string() + " is not a folder");
    for (auto& d : opts.engine.dataDirs) {
        std::error_code ec;
        if (auto icon = d / "icons" / "tumblewag.png";
            opts.engine.iconFile.empty() && std::filesystem::is_regular_file(icon, ec))
            opts.engine.iconFile = icon;
        if (auto splash = d / "splash.png";
            opts.engine.splashFile.empty() && std::filesystem::is_regular_file(splash, ec))
            opts.engine.splashFile = splash;
    }

    const bool wantWindow = !opts.engine.headless;
    tw::Session session({opts.engine, opts.settings, opts.startLevel});
    eng::Engine& engine = session.engine();
    if (wantWindow && engine.platform().isHeadless()) {
        // Running on without a window would look like a hang; say why and stop.
        std::fprintf(stderr, "tumblewag: no window could be opened (is a display available?); "
                             "use --headless to run without one\n");
        return appexit::UNUSABLE;
    }
    long frames = opts.frames;
    // Start-up benchmark hook: stamp the monotonic clock once the first frame is done.
    if (std::getenv("TUMBLEWAG_FIRST_FRAME_STAMP") && frames != 0) {
        engine.runFrame();
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::printf("first-frame-ns %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        std::fflush(stdout);
        if (frames > 0) --frames;
    }
    engine.run(frames);
    if (!opts.screenshot.empty() && !engine.screenshot(opts.screenshot)) {
        std::fprintf(stderr, "tumblewag: could not save the screenshot %s\n", opts.screenshot.c_str());
        return appexit::UNUSABLE;
    }
    return appexit::OK;
}
