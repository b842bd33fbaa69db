// tumblewag-levelcheck [--all] <level file or folder>...
// Prints one line per fault (file:line: what) and exits 1 if there was any.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

int main(int argc, char** argv) {
    bool requireAll = false;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0) {
            requireAll = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("Usage: tumblewag-levelcheck [--all] <level file or folder>...\n"
                      "Checks Tumblewag level files; --all also wants a file for every name of the level list.");
            return 0;
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    if (inputs.empty()) {
        std::fputs("tumblewag-levelcheck: no level file or folder given (try --help)\n", stderr);
        return 2;
    }
    std::size_t faults = 0, checked = 0;
    for (const auto& in : inputs) {
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(in, ec);
        auto found = folder ? tw::LevelCheck::checkFolder(in, requireAll) : tw::LevelCheck::checkFile(in);
        ++checked;
        for (const auto& f : found) std::printf("%s\n", f.text().c_str());
        faults += found.size();
    }
    if (faults > 0) {
        std::fprintf(stderr, "tumblewag-levelcheck: %zu fault%s\n", faults, faults == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
