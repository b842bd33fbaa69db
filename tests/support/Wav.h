#pragma once
// Small WAV files made in memory: mono 16-bit PCM behind the canonical 44-byte header.
#include <cmath>
#include <cstdint>
#include <string>

namespace tw::testsupport {

// `v` as `bytes` little-endian bytes.
inline void putLE(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit PCM WAV at `rate` holding `samples` (two bytes a frame).
inline std::string monoWav(std::uint32_t rate, const std::string& samples) {
    std::string s = "RIFF";
    putLE(s, static_cast<std::uint32_t>(36 + samples.size()), 4);
    s += "WAVEfmt ";
    putLE(s, 16, 4);       // format chunk size
    putLE(s, 1, 2);        // PCM
    putLE(s, 1, 2);        // channels
    putLE(s, rate, 4);     // sample rate
    putLE(s, rate * 2, 4); // bytes per second
    putLE(s, 2, 2);        // block size
    putLE(s, 16, 2);       // bits
    s += "data";
    putLE(s, static_cast<std::uint32_t>(samples.size()), 4);
    return s + samples;
}

// `frames` frames of silence.
inline std::string silentWav(std::uint32_t rate, std::uint32_t frames) {
    return monoWav(rate, std::string(static_cast<std::size_t>(frames) * 2, '\0'));
}

// `frames` frames of amplitude * sin(i * step), cut to 16 bits.
inline std::string toneWav(std::uint32_t rate, std::uint32_t frames, double amplitude, double step) {
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i)
        putLE(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(amplitude * std::sin(i * step))), 2);
    return monoWav(rate, data);
}

} // namespace tw::testsupport
