#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

using PrefsMap = std::map<std::string, int, std::less<>>;

// The bytes of one preferences file, all integers little endian:
//   "TWPF"  u32 version  u32 count  count x { u32 key length, key bytes, i32 value }  u32 CRC-32
// Keys are length-prefixed so any text (spaces, newlines, UTF-8, empty) round-trips unchanged, and
// stored in ascending byte order, each once: a sound file is exactly encode() of what it holds.
// The checksum covers every byte before it, so a torn or bit-rotted file is refused as a whole.
class PrefsFile {
public:
    static constexpr std::uint32_t VERSION = 1;
    // Far above what the game writes (a few hundred keys); anything bigger is not ours.
    static constexpr std::size_t MAX_FILE_SIZE = 4 * 1024 * 1024;
    static constexpr std::size_t HEADER_SIZE = 12;
    static constexpr std::size_t TRAILER_SIZE = 4;

    static std::string encode(const PrefsMap& entries);
    // Fills `out` only when the whole file is sound; otherwise says why in `why`.
    static bool decode(std::string_view bytes, PrefsMap& out, std::string& why);
    static std::uint32_t crc32(std::string_view bytes);
};

} // namespace eng
