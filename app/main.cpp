#include <cstdio>

#include "app/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/ServicesSetup.h"
#include "scenes/Scenes.h"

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

    eng::Engine engine(opts.engine);
    // The platform services come first: the intro signs in and starts analytics.
    tw::ServicesSetup::install(engine, opts.settings);
    tw::registerScenes(engine, opts.settings);
    engine.loadSceneNow(tw::firstSceneName());
    engine.run(opts.frames);
    if (!opts.screenshot.empty() && !engine.screenshot(opts.screenshot)) {
        std::fprintf(stderr, "tumblewag: could not save the screenshot %s\n", opts.screenshot.c_str());
        return 1;
    }
    return 0;
}
