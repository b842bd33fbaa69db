// The generated clips: format, length for their use, audible without clipping, clean ends, and
// music that loops without a jump.
#include "tests/assetgen/DataFolder.h"
#include "tools/assetgen/Synth.h"
#include "tools/assetgen/Wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace tw::assetgen::test {
namespace {

struct ClipRule {
    const char* name;
    double minSec, maxSec;
};

// Short UI ticks stay short; the jingles and the fanfare may run longer.
const ClipRule kEffects[] = {
    {"vornale_sound", 0.8, 2.5},      {"click", 0.02, 0.15},           {"gems_spend", 0.6, 2.0},
    {"menu_open", 0.15, 0.6},         {"transition", 0.3, 1.0},        {"title_appear", 0.4, 1.5},
    {"title_stretch", 0.4, 1.2},      {"grab", 0.05, 0.35},            {"flip", 0.1, 0.5},
    {"gem", 0.2, 1.0},                {"gem_big", 0.4, 1.5},           {"hit", 0.2, 0.8},
    {"blowup", 0.4, 1.5},             {"swipe", 0.06, 0.3},            {"bark", 0.1, 0.45},
    {"hand_hit", 0.1, 0.5},           {"hand_clang", 0.2, 0.8},        {"flame", 0.6, 1.8},
    {"flip_tile", 0.15, 0.5},         {"crusher", 0.35, 1.2},          {"door_button_click", 0.03, 0.2},
    {"door_button_bip", 0.1, 0.35},   {"door_open", 0.5, 1.5},         {"door_lock_break", 0.3, 1.0},
    {"key", 0.3, 1.0},                {"crossbounce", 0.1, 0.5},       {"knife_out", 0.15, 0.6},
    {"knife_hit", 0.2, 0.7},          {"switch", 0.15, 0.5},           {"dog_land", 0.1, 0.5},
    {"dog_retract", 0.4, 1.2},        {"dog_retract_short", 0.15, 0.5}, {"dog_stretch", 0.2, 0.8},
    {"dog_retract_head", 0.15, 0.6},  {"checkpoint_activate", 0.5, 2.0}, {"no_shake", 0.25, 0.7},
    {"pipe_enter", 0.2, 0.8},         {"finish", 1.0, 3.5},
};

double loudestWindowRms(const Clip& c, size_t window) {
    // mono or the mean of both channels
    std::vector<double> m(c.samples.size() / c.channels);
    for (size_t i = 0; i < m.size(); ++i) {
        double s = 0;
        for (int ch = 0; ch < c.channels; ++ch) s += c.samples[i * c.channels + ch];
        m[i] = s / c.channels / 32768.0;
    }
    double best = 0, acc = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        acc += m[i] * m[i];
        if (i >= window) acc -= m[i - window] * m[i - window];
        best = std::max(best, std::sqrt(std::max(0.0, acc) / std::min(i + 1, window)));
    }
    return best;
}

int peakOf(const Clip& c) {
    int p = 0;
    for (int16_t s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(GeneratedSounds, EffectsAreAudibleUnclippedFadedAndSizedForTheirUse) {
    std::set<std::vector<int16_t>> distinct;
    for (const auto& r : kEffects) {
        SCOPED_TRACE(r.name);
        Clip c = readWav(dataDir() / "sfx" / (std::string(r.name) + ".wav"));
        ASSERT_EQ(c.channels, 1);
        EXPECT_GE(c.seconds(), r.minSec);
        EXPECT_LE(c.seconds(), r.maxSec);
        double rms = loudestWindowRms(c, 2205);
        // loudness normalised: the loudest 50 ms of every clip within a few dB of each other
        EXPECT_GT(20 * std::log10(rms), -22.0);
        EXPECT_LT(20 * std::log10(rms), -11.0);
        EXPECT_LT(peakOf(c), 32000) << "clipped or no headroom";
        EXPECT_LT(std::abs(c.samples.front()), 200) << "starts with a click";
        EXPECT_LT(std::abs(c.samples.back()), 200) << "ends with a click";
        EXPECT_TRUE(distinct.insert(c.samples).second) << "same sound as another clip";
    }
    EXPECT_EQ(distinct.size(), 38u);
}

// The effects a player must hear over the game's music, at the volumes the game plays them (the
// music at 0.95): each one's loudest 50 ms stands at least 4 dB over the music's loudest tenth of
// 50 ms stretches, its beats, not only over its average. The mixer adds the players' samples, so
// these levels are those of the mix.
TEST(GeneratedSounds, TheGamesEffectsStandOutOverItsMusic) {
    const Clip music = readWav(dataDir() / "music" / "music_game.wav");
    std::vector<double> windows;
    constexpr size_t W = 2205; // 50 ms
    const size_t frames = music.samples.size() / music.channels;
    for (size_t start = 0; start + W <= frames; start += W) {
        double acc = 0;
        for (size_t i = start; i < start + W; ++i) {
            double m = 0;
            for (int ch = 0; ch < music.channels; ++ch) m += music.samples[i * music.channels + ch];
            m /= music.channels * 32768.0;
            acc += m * m;
        }
        windows.push_back(std::sqrt(acc / W) * 0.95);
    }
    ASSERT_GT(windows.size(), 100u);
    std::sort(windows.begin(), windows.end());
    const double beats = 20 * std::log10(windows[windows.size() * 9 / 10]);
    struct Played {
        const char* name;
        double volume;
    };
    for (const Played p : {Played{"swipe", 1.0}, Played{"gem", 0.8}, Played{"gem_big", 0.8}, Played{"hit", 0.8},
                           Played{"blowup", 1.0}, Played{"dog_land", 1.0}, Played{"key", 0.9}}) {
        const double level = 20 * std::log10(loudestWindowRms(readWav(dataDir() / "sfx" / (std::string(p.name) + ".wav")), W) * p.volume);
        EXPECT_GT(level - beats, 4.0) << p.name << " at " << p.volume << ": " << level << " dB over music beats at " << beats << " dB";
    }
}

class MusicLoop : public ::testing::TestWithParam<const char*> {};

TEST_P(MusicLoop, IsLongStereoAndJoinsItsStartWithoutAJump) {
    Clip c = readWav(dataDir() / "music" / (std::string(GetParam()) + ".wav"));
    ASSERT_EQ(c.channels, 2);
    EXPECT_GE(c.seconds(), 30.0);
    EXPECT_LT(peakOf(c), 32000);
    const size_t frames = c.samples.size() / 2;
    for (int ch = 0; ch < 2; ++ch) {
        auto at = [&](size_t i) { return static_cast<double>(c.samples[i * 2 + ch]); };
        // the step from the last sample to the first must look like any other step of the tune
        std::vector<double> steps;
        for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(at(i) - at(i - 1)));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        double typicalMax = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(at(0) - at(frames - 1)), typicalMax) << "channel " << ch;
        // and neither end fades to silence (a loop that does would dip at every repeat)
        double head = 0, tail = 0, all = 0;
        const size_t w = 2205;
        for (size_t i = 0; i < w; ++i) {
            head += at(i) * at(i);
            tail += at(frames - 1 - i) * at(frames - 1 - i);
        }
        for (size_t i = 0; i < frames; ++i) all += at(i) * at(i);
        double rmsAll = std::sqrt(all / frames);
        EXPECT_GT(std::sqrt(head / w), 0.05 * rmsAll) << "channel " << ch << " fades in";
        EXPECT_GT(std::sqrt(tail / w), 0.05 * rmsAll) << "channel " << ch << " fades out";
    }
}

INSTANTIATE_TEST_SUITE_P(Both, MusicLoop, ::testing::Values("music_intro", "music_game"));

// A note struck just before the loop's end must ring on at its start, continuing the waveform.
TEST(FinishLoop, FoldsWhatRingsPastTheEndOntoTheStart) {
    const size_t loop = 8000;
    Buffer left(loop + 2000, 0.0f), right(loop + 2000, 0.0f);
    const size_t onset = loop - 300;
    auto note = [&](size_t i) { // a decaying 437 Hz tone from the onset on
        if (i < onset) return 0.0;
        double t = (i - onset) / 44100.0;
        return std::sin(2 * 3.14159265358979 * 437 * t) * std::exp(-t * 30);
    };
    for (size_t i = 0; i < left.size(); ++i) left[i] = right[i] = static_cast<float>(note(i));
    Clip c = finishLoop(left, right, loop);
    ASSERT_EQ(c.samples.size(), loop * 2);
    // the start now holds the note's continuation, in step with its end (the loop is scaled and
    // has its constant offset removed: out = g * (in - offset))
    const size_t j1 = loop - 100, j2 = loop - 90;
    double g = (c.samples[j1 * 2] - c.samples[j2 * 2]) / (note(j1) - note(j2));
    double offset = note(j1) - c.samples[j1 * 2] / g;
    for (size_t k : {0, 23, 371, 1207})
        EXPECT_NEAR(c.samples[k * 2], g * (note(loop + k) - offset), 30) << k;
    EXPECT_NEAR(c.samples[0], c.samples[(loop - 1) * 2], std::abs(g) * 0.08);
}

TEST(GeneratedSounds, TheFolderHoldsExactlyTheClipsTheGameLoads) {
    std::set<std::string> expected;
    for (const auto& r : kEffects) expected.insert(std::string("sfx/") + r.name + ".wav");
    expected.insert("music/music_intro.wav");
    expected.insert("music/music_game.wav");
    std::set<std::string> found;
    for (const char* sub : {"sfx", "music"})
        for (const auto& e : std::filesystem::directory_iterator(dataDir() / sub))
            found.insert(std::string(sub) + "/" + e.path().filename().string());
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace tw::assetgen::test
