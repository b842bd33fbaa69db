#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

// The command line of the tumblewag executable.
struct AppOptions {
    eng::EngineConfig engine;
    long frames = -1; // stop after this many frames
    int startLevel = -1; // --start-level: begin at that level's dog house
    std::filesystem::path screenshot; // saved after the last frame (window only)
    bool help = false;
    bool version = false;
    std::string error; // non-empty: the one-line reason the command line was refused
    std::vector<std::pair<std::string, std::string>> settings; // --set key=value deployment settings
};

AppOptions parseAppOptions(int argc, char** argv);
std::string appUsage();
// Data folders: $TUMBLEWAG_DATA (colon separated), else an installed share/tumblewag beside the
// executable, else this build's generated data and the source tree's assets.
std::vector<std::filesystem::path> defaultDataDirs(const char* argv0);
