/*
 * Turns sound clips into 16-bit PCM WAV files and back. Writing builds the header in one string
 * and the samples in another, and both go to a temporary file that is then renamed. Reading loads
 * the whole file and walks its chunks. Both directions move numbers byte by byte, low byte first,
 * so the machine's own byte order plays no part.
 */
#include "tools/assetgen/Wav.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tw::assetgen {

namespace {
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
// The top byte is widened to unsigned before its shift, because a value of 128 or more shifted by
// 24 does not fit a signed int.
uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
} // namespace

void writeWav(const Clip& clip, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::string h;
    h += "RIFF";
    // The RIFF size leaves out the file's first 8 bytes: 3 mono samples give 6 data bytes, a size
    // of 42 and a file of 50 bytes.
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, static_cast<uint16_t>(clip.channels));
    put32(h, kSampleRate);
    // Bytes per second, followed by bytes per frame: stereo gives 176400 and 4.
    put32(h, kSampleRate * clip.channels * 2);
    put16(h, static_cast<uint16_t>(clip.channels * 2));
    put16(h, 16);
    h += "data";
    put32(h, dataBytes);
    std::string body(dataBytes, '\0');
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        uint16_t v = static_cast<uint16_t>(clip.samples[i]);
        body[2 * i] = static_cast<char>(v & 0xff);
        body[2 * i + 1] = static_cast<char>(v >> 8);
    }
    // The bytes gather under a sibling name, so the target name is not touched until the file is
    // closed.
    auto tmp = file;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file.string());
    std::fwrite(h.data(), 1, h.size(), f);
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
    std::filesystem::rename(tmp, file);
}

Clip readWav(const std::filesystem::path& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + file.string());
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        throw std::runtime_error(file.string() + ": not a WAV file");
    Clip c;
    bool fmtSeen = false;
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        uint32_t len = get32(p + pos + 4);
        const unsigned char* body = p + pos + 8;
        if (pos + 8 + len > bytes.size()) throw std::runtime_error(file.string() + ": truncated chunk");
        if (std::memcmp(p + pos, "fmt ", 4) == 0) {
            if (get16(body) != 1 || get16(body + 14) != 16 || get32(body + 4) != kSampleRate)
                throw std::runtime_error(file.string() + ": not 16-bit PCM at 44100 Hz");
            c.channels = get16(body + 2);
            fmtSeen = true;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            // Samples are taken only after their rate and width have been checked.
            if (!fmtSeen) throw std::runtime_error(file.string() + ": data before format");
            c.samples.resize(len / 2);
            for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = static_cast<int16_t>(get16(body + 2 * i));
        }
        // An odd chunk is followed by a pad byte that its length does not count: a length of 5
        // moves pos by 14.
        pos += 8 + len + (len & 1);
    }
    if (!fmtSeen) throw std::runtime_error(file.string() + ": no format chunk");
    return c;
}

} // namespace tw::assetgen
