#pragma once
// Plays a solution replay headless in lockstep on the real game and judges its outcome from the
// game's own state. The replay's header says what it proves:
//     check=cross level=N   the dog ends alive beyond the right edge of level N
//     check=gems level=N    the same, with every gem of level N taken
//     check=ending percent=P  the run ends in the ending scene, showing P percent of the gems
#include <filesystem>
#include <string>
#include <vector>

namespace tw::kit {

struct ReplayVerdict {
    bool passed = false;
    std::string message; // one line: what was proved, or what went wrong, where and when
};

ReplayVerdict checkReplay(const std::filesystem::path& replay, const std::vector<std::filesystem::path>& dataDirs);

} // namespace tw::kit
