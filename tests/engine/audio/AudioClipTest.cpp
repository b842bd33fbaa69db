/*
 * Builds small WAV files in memory, valid and broken, writes them to disk and checks what loading
 * each one gives. A table pairs the bytes of each case with the length expected, or with nothing
 * where the load must fail. One parameterised test runs the whole table against both audio
 * backends. The bytes come from a function called inside the test, so a file is built only when
 * its case runs.
 */
#include "tests/engine/audio/AudioTestSupport.h"

#include <algorithm>
#include <optional>

namespace audio_test {
namespace {

// The name goes into both the file name and the test name, so it must be unique and hold only
// letters, digits and underscores.
struct LoadCase {
    const char* name;
    std::function<std::string()> bytes; // null: no file at all
    std::optional<double> length;       // nothing: the load must fail
};

// The extensible header: the real encoding sits in the sub-format's first two bytes.
std::string extensibleFmt(std::uint16_t subFormat) {
    std::string s = rawFmt(0xFFFE, 1, 44100, 2, 16);
    // Counts what follows this field: 2 bytes of valid bits, 4 of mask and 16 of GUID.
    put16(s, 22);        // extension size
    put16(s, 16);        // valid bits
    put32(s, 4);         // speaker mask: front centre
    put16(s, subFormat); // the GUID's first field...
    // The explicit length is needed because these 14 bytes begin with a zero, where a plain C
    // string would end.
    s += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return s;
}

// GoogleTest finds this through LoadCase's namespace, so it must stay there; without it a failure
// would show the struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Overwrites only the four size bytes after the first "data" tag, which the file must contain. The
// file can so claim more than it holds: 88200 bytes declared over the 44100 of half a second.
std::string withDataSize(std::string file, std::uint32_t declared) {
    const auto at = file.find("data") + 4;
    std::string size;
    put32(size, declared);
    return file.replace(at, 4, size);
}

const LoadCase kLoadCases[] = {
    {"mono_effect", [] { return wav({}, 0.5); }, 0.5},
    {"stereo_music", [] { return wav({.channels = 2}, 0.25); }, 0.25},
    {"eight_bit_22k", [] { return wav({.rate = 22050, .bits = 8}, 0.1); }, 0.1},
    {"skips_other_chunks",
     [] {
         // RIFF pads an odd-length chunk to an even one, so a reader that went by the size 3 alone
         // would look for the format one byte early.
         return riff(chunk("LIST", "odd") + chunk("fmt ", fmtBody({})) + chunk("data", sineSamples({}, 0.2)));
     },
     0.2},
    // Cut short: what is there still plays, whole frames only.
    {"data_cut_short", [] { return withDataSize(wav({}, 0.5), 44100 * 2); }, 0.5},
    {"odd_data_byte",
     [] { return riff(chunk("fmt ", fmtBody({})) + chunk("data", std::string(2001, '\0'))); },
     1000.0 / 44100},
    {"float_32_bit",
     [] {
         return riff(chunk("fmt ", rawFmt(3, 1, 44100, 4, 32)) + chunk("data", std::string(4 * 4410, '\0')));
     },
     0.1},
    {"extensible_pcm",
     [] { return riff(chunk("fmt ", extensibleFmt(1)) + chunk("data", sineSamples({}, 0.1))); }, 0.1},
    {"missing_file", nullptr, std::nullopt},
    {"empty_file", [] { return std::string(); }, std::nullopt},
    {"not_riff", [] { return std::string("this is not a sound at all, just words"); }, std::nullopt},
    {"riff_but_not_wave", [] { return wav({}, 0.1).replace(8, 4, "AVI "); }, std::nullopt},
    {"header_only", [] { return riff(""); }, std::nullopt},
    {"no_format_chunk", [] { return riff(chunk("data", sineSamples({}, 0.1))); }, std::nullopt},
    {"data_before_format",
     [] { return riff(chunk("data", sineSamples({}, 0.1)) + chunk("fmt ", fmtBody({}))); }, std::nullopt},
    {"format_cut_short", [] { return riff(chunk("fmt ", fmtBody({})).substr(0, 14)); }, std::nullopt},
    {"zero_channels", [] { return wav({.channels = 0}, 0.1); }, std::nullopt},
    {"zero_rate", [] { return riff(chunk("fmt ", fmtBody({.rate = 0})) + chunk("data", "abcd")); },
     std::nullopt},
    {"mp3_inside_wav", [] { return wav({.tag = 0x55}, 0.1); }, std::nullopt},
    {"twelve_bit_pcm", [] { return wav({.bits = 12}, 0.1); }, std::nullopt},
    {"float_64_bit",
     [] { return riff(chunk("fmt ", rawFmt(3, 1, 44100, 8, 64)) + chunk("data", std::string(800, '\0'))); },
     std::nullopt},
    {"bad_block_alignment",
     [] { return riff(chunk("fmt ", rawFmt(1, 1, 44100, 3, 16)) + chunk("data", std::string(300, '\0'))); },
     std::nullopt},
    {"extensible_adpcm",
     [] { return riff(chunk("fmt ", extensibleFmt(2)) + chunk("data", sineSamples({}, 0.1))); },
     std::nullopt},
    {"extensible_cut_short",
     [] { return riff(chunk("fmt ", extensibleFmt(1).substr(0, 30)) + chunk("data", "ab")); }, std::nullopt},
};

// Each case runs with the mixer open and with it closed: the same files must load, with the
// same length, so the game behaves alike with and without sound.
class AudioClipLoadTest : public AudioFixture,
                          public testing::WithParamInterface<std::tuple<LoadCase, bool>> {};

TEST_P(AudioClipLoadTest, SameOutcomeWithAndWithoutSound) {
    const auto& [c, mute] = GetParam();
    auto audio = eng::Audio::create(mute);
    // A mixer that cannot open falls back to silence, and the mixer half would then test the
    // silent backend twice.
    ASSERT_EQ(audio->isSilent(), mute);
    const fs::path file = dir_ / (std::string(c.name) + ".wav");
    if (c.bytes) writeFile(file, c.bytes());

    // Capturing starts after create(), so the log holds only what loadClip() writes.
    testing::internal::CaptureStderr();
    auto clip = audio->loadClip(file, "sfx/test");
    const std::string log = testing::internal::GetCapturedStderr();

    if (c.length) {
        ASSERT_NE(clip, nullptr) << log;
        EXPECT_EQ(clip->name(), "sfx/test");
        // The tolerance is about four frames at 44100 Hz.
        EXPECT_NEAR(clip->lengthSeconds(), *c.length, 1e-4);
        EXPECT_EQ(log, "");
    } else {
        EXPECT_EQ(clip, nullptr);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(log.rfind("audio: ", 0), 0u) << log;
        EXPECT_NE(log.find(file.string()), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(AudioFiles, AudioClipLoadTest,
                         testing::Combine(testing::ValuesIn(kLoadCases), testing::Bool()),
                         [](const auto& tp) {
                             // Gives names such as mono_effect_mixer and mono_effect_silent.
                             return std::string(std::get<0>(tp.param).name) +
                                    (std::get<1>(tp.param) ? "_silent" : "_mixer");
                         });

} // namespace
} // namespace audio_test
