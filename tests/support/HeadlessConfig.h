#pragma once
// The engine set-up of a quiet headless test: lockstep, muted, its own preferences folder.
#include "engine/core/Engine.h"

#include <filesystem>

namespace tw::testsupport {

inline eng::EngineConfig headlessConfig(const std::filesystem::path& prefsDir) {
    eng::EngineConfig c;
    c.headless = true;
    c.mute = true;
    c.quietLog = true;
    c.lockstep = true;
    c.prefsDir = prefsDir;
    return c;
}

} // namespace tw::testsupport
