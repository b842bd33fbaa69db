// tumblewag-replaycheck: plays solution replays on the real game and judges their outcome.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "tools/solve/ReplayCheck.h"

// Collects data folders and replay paths, hands each replay to checkReplay with the same folder
// list, and prints one line per verdict. The default folders are used only when no --data was
// given, and that is decided after all arguments are read. A failed replay does not stop the rest;
// it only turns the exit status to 1.
int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files, data;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts("Usage: tumblewag-replaycheck [--data DIR]... REPLAY...\n"
                      "Plays each solution replay headless and checks what its header promises.\n"
                      "Exit status: 0 all passed, 1 one failed, 2 bad command line.");
            return 0;
        }
        if (a == "--data") {
            if (i + 1 >= argc) {
                std::fputs("tumblewag-replaycheck: --data needs a folder\n", stderr);
                return 2;
            }
            data.emplace_back(argv[++i]);
        } else {
            // Whatever is not a known option lands here and is taken as a replay's path.
            files.emplace_back(a);
        }
    }
    if (files.empty()) {
        std::fputs("tumblewag-replaycheck: name a replay (try --help)\n", stderr);
        return 2;
    }
    if (data.empty()) data = defaultDataDirs(argv[0]);
    int failed = 0;
    for (const auto& f : files) {
        tw::kit::ReplayVerdict v = tw::kit::checkReplay(f, data);
        std::printf("%s: %s\n", v.passed ? "ok" : "FAILED", v.message.c_str());
        if (!v.passed) ++failed;
    }
    return failed ? 1 : 0;
}
