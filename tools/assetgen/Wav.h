// 16-bit PCM WAV files at 44100 Hz.
#pragma once

#include "tools/assetgen/Generator.h"

#include <filesystem>

namespace tw::assetgen {

constexpr int kSampleRate = 44100;

void writeWav(const Clip& clip, const std::filesystem::path& file);
// Reads a file written by writeWav (or any plain 16-bit PCM file); throws on anything else.
Clip readWav(const std::filesystem::path& file);

} // namespace tw::assetgen
