#pragma once

#include "engine/audio/Audio.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <SDL_mixer.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <thread>
#include <unistd.h>

namespace audio_test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct ScratchDir : tw::testsupport::TestScratchDir {
    ScratchDir()
        : TestScratchDir("audio") {}
};

inline void put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
inline std::string chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    put32(s, static_cast<std::uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s.push_back('\0'); // RIFF pads odd chunks
    return s;
}

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
};

// A format chunk as written, block size included, so a test can make it disagree with the rest.
inline std::string rawFmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t block,
                          std::uint16_t bits) {
    std::string s;
    put16(s, tag);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * block);
    put16(s, block);
    put16(s, bits);
    return s;
}

inline std::string fmtBody(const Format& f) {
    return rawFmt(f.tag, f.channels, f.rate, static_cast<std::uint16_t>(f.channels * f.bits / 8), f.bits);
}

// A 440 Hz sine, as integer PCM samples of the format's width.
inline std::string sineSamples(const Format& f, double seconds) {
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * f.rate));
    std::string s;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double x = 0.3 * std::sin(2 * std::numbers::pi * 440.0 * i / f.rate);
        for (int c = 0; c < f.channels; ++c) {
            if (f.bits == 8)
                s.push_back(static_cast<char>(128 + std::lround(x * 127)));
            else
                put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 32767))));
        }
    }
    return s;
}

inline std::string riff(const std::string& chunks) {
    std::string s = "RIFF";
    put32(s, static_cast<std::uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

inline std::string wav(const Format& f, double seconds) {
    return riff(chunk("fmt ", fmtBody(f)) + chunk("data", sineSamples(f, seconds)));
}

using tw::testsupport::writeFile;

inline fs::path writeWav(const ScratchDir& dir, const std::string& name, double seconds, Format f = {}) {
    const fs::path file = dir / name;
    writeFile(file, wav(f, seconds));
    return file;
}

// Polls the (real, asynchronous) mixer until `done` holds; the deadline only guards a hang.
inline bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// How many mixer channels are sounding, and the first of them (or -1).
inline int soundingChannels() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) ? Mix_Playing(-1) : 0;
}
inline int firstSoundingChannel() {
    const int n = Mix_QuerySpec(nullptr, nullptr, nullptr) ? Mix_AllocateChannels(-1) : 0;
    for (int c = 0; c < n; ++c)
        if (Mix_Playing(c)) return c;
    return -1;
}

// Every audio test uses SDL's dummy driver: the mixer really opens and plays into nothing.
class AudioFixture : public testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }

    static std::unique_ptr<eng::Audio> openMixer() {
        auto audio = eng::Audio::create(false);
        EXPECT_FALSE(audio->isSilent()) << "the dummy driver should open";
        return audio;
    }

    ScratchDir dir_;
};

} // namespace audio_test
