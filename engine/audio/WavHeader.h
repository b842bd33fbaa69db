#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

// What a WAV file's header says about its sound, read without decoding the samples. Both audio
// backends check a clip with it first, so a file one of them accepts the other accepts too.
struct WavHeader {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint64_t frames = 0; // the whole sample frames the file really holds
    double lengthSeconds = 0;

    // Reads the header of `file`; on failure returns nothing and says why in `error`.
    static std::optional<WavHeader> read(const std::filesystem::path& file, std::string* error);
};

} // namespace eng
