#pragma once
#include "engine/core/Engine.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The command line of the tumblewag executable.
struct AppOptions {
    eng::EngineConfig engine;
    long frames = -1;                 // stop after this many frames
    int startLevel = -1;              // --start-level: begin at that level's dog house
    std::filesystem::path screenshot; // saved after the last frame (window only)
    bool help = false;
    bool version = false;
    std::string error; // non-empty: the one-line reason the command line was refused
    std::vector<std::pair<std::string, std::string>> settings; // --set key=value deployment settings
    bool dataFromCommandLine = false;                          // engine.dataDirs came from --data
};

// Exit status of the tumblewag executable.
namespace appexit {
inline constexpr int OK = 0;
inline constexpr int UNUSABLE = 1; // something it was given cannot be used (a file, a folder, the display)
inline constexpr int USAGE = 2;    // the command line itself is wrong
} // namespace appexit

// Numbers are whole decimal digits only (no sign, no spaces), checked for overflow and range;
// every value must be non-empty; --set takes only the keys of knownSettingKeys().
AppOptions parseAppOptions(int argc, char** argv);
std::string appUsage();
// The deployment settings the game reads (settings.cfg and services.cfg), sorted.
std::vector<std::string> knownSettingKeys();
// Empty when the game's data can be read from `dirs`; else one line naming the folder that is
// wrong. `fromCommandLine`: the folders were named by --data, so each must be a non-empty folder.
std::string checkDataDirs(const std::vector<std::filesystem::path>& dirs, bool fromCommandLine);
// Data folders: $TUMBLEWAG_DATA (colon separated), else an installed share/tumblewag beside the
// executable, else this build's generated data and the source tree's assets.
std::vector<std::filesystem::path> defaultDataDirs(const char* argv0);
