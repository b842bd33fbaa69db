#pragma once
// Every clip of the sound manager's table as one file, so music and effects are there whatever the
// build has generated so far.
#include "game/audio/SoundManager.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tw::testsupport {

// <root>/<path of each clip>.wav, each holding `wav`.
inline void writeSoundClips(const std::filesystem::path& root, const std::string& wav) {
    for (const auto& e : SoundManager::CLIPS) {
        const std::filesystem::path file = root / (std::string(e.path) + ".wav");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << wav;
    }
}

} // namespace tw::testsupport
