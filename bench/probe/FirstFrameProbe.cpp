// The app's start-up, step for step as app/main.cpp does it, with one addition: once the first
// frame of the first scene has run, the monotonic clock is written to stdout as
//     first-frame-ns <nanoseconds>
// so a launcher that read the same clock just before starting the process knows how long start-up
// to the first game frame took (startup_bench does). Same options as the app.
#include "app/AppOptions.h"
#include "engine/core/Engine.h"
#include "game/services/ServicesSetup.h"
#include "scenes/Scenes.h"

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
    AppOptions opts = parseAppOptions(argc, argv);
    if (!opts.error.empty()) {
        std::fprintf(stderr, "first_frame_probe: %s\n", opts.error.c_str());
        return 2;
    }
    if (opts.engine.dataDirs.empty()) opts.engine.dataDirs = defaultDataDirs(argv[0]);
    for (auto& d : opts.engine.dataDirs) {
        std::error_code ec;
        if (auto icon = d / "icons" / "tumblewag.png";
            opts.engine.iconFile.empty() && std::filesystem::is_regular_file(icon, ec))
            opts.engine.iconFile = icon;
        if (auto splash = d / "splash.png";
            opts.engine.splashFile.empty() && std::filesystem::is_regular_file(splash, ec))
            opts.engine.splashFile = splash;
    }

    eng::Engine engine(opts.engine);
    tw::ServicesSetup::install(engine, opts.settings);
    tw::registerScenes(engine, opts.settings);
    engine.loadSceneNow(tw::firstSceneName());
    engine.runFrame();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-frame-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    if (opts.frames > 1) engine.run(opts.frames - 1);
    return 0;
}
