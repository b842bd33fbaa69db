#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/AppOptions.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

int main(int argc, char** argv) {
    AppOptions opts = parseAppOptions(argc, argv);
    if (!opts.error.empty()) {
        std::fprintf(stderr, "tumblewag: %s\n", opts.error.c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(appUsage().c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("tumblewag %s\n", TUMBLEWAG_VERSION);
        return 0;
    }
    if (opts.engine.dataDirs.empty()) opts.engine.dataDirs = defaultDataDirs(argv[0]);
    for (auto& d : opts.engine.dataDirs) {
        auto icon = d / "icons" / "tumblewag.png";
        std::error_code ec;
        if (std::filesystem::is_regular_file(icon, ec)) {
            opts.engine.iconFile = icon;
            break;
        }
    }

    const bool wantWindow = !opts.engine.headless;
    tw::Session session({opts.engine, opts.settings, opts.startLevel});
    eng::Engine& engine = session.engine();
    if (wantWindow && engine.platform().isHeadless()) {
        // Running on without a window would look like a hang; say why and stop.
        std::fprintf(stderr, "tumblewag: no window could be opened (is a display available?); "
                             "use --headless to run without one\n");
        return 1;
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
        return 1;
    }
    return 0;
}
