/*
 * Reads a WAV file's header by walking its chunks from the start and stops at the data chunk,
 * whose samples are measured but not read. The format chunk is checked by checkFormat before its
 * numbers are used, and the length then comes from the whole frames present in the file. A failure
 * at any step goes through fail, which stores the reason if the caller gave a string and returns
 * nothing.
 */
#include "engine/audio/WavHeader.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace eng {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// WAV numbers are little-endian, lowest byte first: the bytes 44 AC give 0xAC44, which is 44100.
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::optional<WavHeader> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

// The sample layouts SDL decodes without a codec; anything else is refused by both backends alike.
std::string checkFormat(const WavHeader& h) {
    if (h.channels == 0 || h.channels > 255) return "bad channel count";
    if (h.sampleRate == 0 || h.sampleRate > 0x7FFFFFFF) return "bad sample rate";
    const bool pcmBits =
        h.bitsPerSample == 8 || h.bitsPerSample == 16 || h.bitsPerSample == 24 || h.bitsPerSample == 32;
    if (h.formatTag == kPcm && !pcmBits) return "unsupported PCM sample size";
    if (h.formatTag == kFloat && h.bitsPerSample != 32) return "unsupported float sample size";
    if (h.formatTag != kPcm && h.formatTag != kFloat) return "unsupported sample encoding";
    // For 16-bit stereo both sides are 32: 4 * 8 and 2 * 16. With channels and sample size already
    // known to be nonzero, this also rules out a zero blockAlign, which read divides by.
    if (std::uint32_t{h.blockAlign} * 8 != std::uint32_t{h.channels} * h.bitsPerSample)
        return "bad block alignment";
    return {};
}

} // namespace

std::optional<WavHeader> WavHeader::read(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // Called with an error code so a missing file does not throw; ec is looked at below together
    // with the stream.
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return fail(error, "cannot open the file");

    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return fail(error, "not a WAV file");

    WavHeader h;
    bool haveFormat = false;
    std::uint64_t pos = riff.size();
    // Walk the chunks: the format must come before the samples, as SDL's own loader requires.
    while (true) {
        std::array<unsigned char, 8> head{};
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
            return fail(error, haveFormat ? "no data chunk" : "no format chunk");
        pos += head.size();
        const std::uint32_t length = le32(head.data() + 4);

        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 40> fmt{};
            if (length < 16) return fail(error, "format chunk too short");
            // Reads at most 40 bytes of the chunk; a shorter one leaves the rest of fmt zero. The
            // seek at the end of the loop skips whatever was not read.
            const std::streamsize want = length < fmt.size() ? length : fmt.size();
            if (!in.read(reinterpret_cast<char*>(fmt.data()), want))
                return fail(error, "format chunk cut short");
            h.formatTag = le16(fmt.data());
            h.channels = le16(fmt.data() + 2);
            h.sampleRate = le32(fmt.data() + 4);
            h.byteRate = le32(fmt.data() + 8);
            h.blockAlign = le16(fmt.data() + 12);
            h.bitsPerSample = le16(fmt.data() + 14);
            // An extensible header names the real encoding in the first two bytes of its sub-format.
            if (h.formatTag == kExtensible) {
                if (length < 40) return fail(error, "extensible format chunk too short");
                h.formatTag = le16(fmt.data() + 24);
            }
            if (std::string why = checkFormat(h); !why.empty()) return fail(error, why);
            haveFormat = true;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (!haveFormat) return fail(error, "data before the format chunk");
            // A file cut short keeps the whole frames it still has, as SDL decodes it by default.
            const std::uint64_t present = fileSize > pos ? fileSize - pos : 0;
            const std::uint64_t bytes = length < present ? length : present;
            // If the data chunk claims 1000 bytes but 402 are left, 4-byte frames give 402 / 4 =
            // 100 frames; the last 2 bytes are dropped.
            h.frames = bytes / h.blockAlign;
            h.lengthSeconds = static_cast<double>(h.frames) / static_cast<double>(h.sampleRate);
            return h;
        }
        // Chunks are padded to an even size: a length of 5 skips 6 bytes. The sum is 64-bit so the
        // largest length cannot wrap.
        const std::uint64_t skip = std::uint64_t{length} + (length & 1u);
        pos += skip;
        if (pos > fileSize) return fail(error, "chunk runs past the end of the file");
        in.seekg(static_cast<std::streamoff>(pos));
    }
}

} // namespace eng
