#pragma once
// The folders the test environment names (tests/CMakeLists.txt sets them for every test).
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tw::testsupport {

// The folders of TUMBLEWAG_DATA (colon separated, empty parts skipped), in order; none when unset.
inline std::vector<std::filesystem::path> envDataDirs() {
    std::vector<std::filesystem::path> dirs;
    const char* d = std::getenv("TUMBLEWAG_DATA");
    if (!d) return dirs;
    const std::string s = d;
    for (std::size_t pos = 0; pos <= s.size();) {
        const std::size_t colon = s.find(':', pos);
        std::string part = s.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        if (!part.empty()) dirs.emplace_back(part);
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    return dirs;
}

// <TUMBLEWAG_TEST_FIXTURES>/<sub>, when the environment names the fixtures folder.
inline std::optional<std::filesystem::path> fixturesDir(const std::string& sub) {
    if (const char* f = std::getenv("TUMBLEWAG_TEST_FIXTURES")) return std::filesystem::path(f) / sub;
    return std::nullopt;
}

} // namespace tw::testsupport
