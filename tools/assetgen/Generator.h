// Runs every art and sound family on a pool of threads and writes the data folder.
#pragma once

#include "tools/assetgen/Atlas.h"
#include "tools/assetgen/Sprite.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tw::assetgen {

// One unit of art work: a few sprites bound for one atlas.
struct ArtJob {
    std::string atlas;
    std::function<SpriteList()> make;
};

// A rendered sound: 16-bit PCM at 44100 Hz, interleaved when stereo.
struct Clip {
    std::string name; // resource name, "sfx/bark" or "music/music_game"
    int channels = 1;
    std::vector<int16_t> samples;
    double seconds() const { return samples.size() / static_cast<double>(channels) / 44100.0; }
};

struct ClipJob {
    std::string name;
    std::function<Clip()> make;
};

// The atlases in the order they are written; a scene's big picture sequence has its own.
const std::vector<std::string>& atlasNames();

std::vector<ArtJob> artJobs();
std::vector<ClipJob> clipJobs();

// Runs fn(0..n-1) on up to `threads` threads; exceptions are passed on to the caller.
void parallelFor(size_t n, int threads, const std::function<void(size_t)>& fn);

struct Options {
    std::filesystem::path out;
    int jobs = 1;
    std::filesystem::path contactSheet; // empty: none
    bool quiet = false;
};

struct Report {
    std::vector<AtlasInfo> atlases;
    size_t sprites = 0;
    size_t clips = 0;
};

Report generate(const Options& opt);

} // namespace tw::assetgen
