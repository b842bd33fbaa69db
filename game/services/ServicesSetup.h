#pragma once
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Engine;
}

namespace tw {

class ConfigFile;

// Start-up of the platform services, once per run before the first scene:
//     ServicesSetup::install(engine, settings);
// It reads the services settings, gives Achievements and GameServices their deployment values,
// creates the desktop services component and the rewarded-video listener on kept objects.
//
// The settings are "services.cfg" from the data folders (the first found), then the command line's
// --set key=value pairs over it. Keys:
//     achievement.<NAME> = <identifier>   one per Achievements name, e.g. achievement.COLLECT_ALL_GEMS
//     analytics.trackingId = <property>   the analytics property id
//     desktop.videoAvailable = 1|0        0: no rewarded video is ever on offer
//     desktop.videoWatched = 1|0          0: every video ends as not watched
//     desktop.videoFrames = <frames>      how long the video stand-in shows (default 180)
//     desktop.videoSprite = <sprite>      the stand-in's picture (default ui/video_overlay)
//     desktop.headlessExitConfirms = 1|0  the exit dialog's answer without a window (default 1: quit)
// No settings at all is a working desktop build: achievements then live under placeholder
// identifiers and analytics record the placeholder property.
class ServicesSetup {
public:
    static constexpr const char* CONFIG_FILE = "services.cfg";
    static constexpr const char* TRACKING_ID_KEY = "analytics.trackingId";
    // Every key above, as the command line checks its --set pairs against.
    static std::vector<std::string> settingKeys();

    static ConfigFile loadConfig(eng::Engine& engine,
                                 const std::vector<std::pair<std::string, std::string>>& overrides);
    // Does nothing if a services component is installed already.
    static void install(eng::Engine& engine,
                        const std::vector<std::pair<std::string, std::string>>& overrides);
};

} // namespace tw
