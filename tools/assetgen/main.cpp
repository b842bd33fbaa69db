// tumblewag-assetgen --out DIR [--contact-sheet FILE.png] [--jobs N] [--quiet]
#include "tools/assetgen/Autotile.h"
#include "tools/assetgen/Generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

// Reads the options, runs the generator once and reports on it. The exit code is 0 on success, 1
// when the generator throws and 2 for a bad command line.
int main(int argc, char** argv) {
    tw::assetgen::Options opt;
    // hardware_concurrency may return 0 when the count is unknown, so at least one job is kept.
    opt.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto usage = [&] {
        std::fprintf(stderr, "usage: %s --out DIR [--contact-sheet FILE.png] [--jobs N] [--quiet]\n", argv[0]);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that comes last without its value fails this test and ends in the usage
        // branch.
        if (a == "--out" && i + 1 < argc) {
            opt.out = argv[++i];
        } else if (a == "--contact-sheet" && i + 1 < argc) {
            opt.contactSheet = argv[++i];
        } else if (a == "--jobs" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // "4x" stops at the x and is refused; an empty value parses as 0 and falls below the
            // range.
            if (!end || *end || n < 1 || n > 256) return usage();
            opt.jobs = static_cast<int>(n);
        } else if (a == "--quiet") {
            opt.quiet = true;
        } else if (a == "--print-pieces") { // the ground table of NAMES.md
            // Handled on the spot, so it needs no --out, and arguments after it are not read.
            for (const auto& p : tw::assetgen::autoPieces())
                std::printf("| ground%d | %s |\n", p.number, tw::assetgen::describePiece(p).c_str());
            return 0;
        } else {
            return usage();
        }
    }
    if (opt.out.empty()) return usage();
    try {
        // A steady clock keeps changes to the system time out of the measured duration.
        auto t0 = std::chrono::steady_clock::now();
        auto rep = tw::assetgen::generate(opt);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!opt.quiet) {
            for (const auto& a : rep.atlases)
                std::printf("atlas %-18s %5d x %-5d %4zu sprites %7.1f MB decoded\n", a.name.c_str(), a.width,
                            a.height, a.sprites, a.decodedBytes() / 1048576.0);
            std::printf("%zu sprites, %zu sounds in %.1f s with %d threads\n", rep.sprites, rep.clips, secs,
                        opt.jobs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblewag-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
