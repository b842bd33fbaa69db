// A small synthesizer: oscillators, envelopes, filters, a reverb and the finishing steps that
// make every clip click-free and equally loud.
#pragma once

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/Rng.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tw::assetgen {

constexpr double kRate = 44100.0;
using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

inline size_t samplesFor(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }
void ensureLength(Buffer& b, size_t n);

double osc(Wave w, double phase); // phase in cycles

// A tone whose frequency glides exponentially from f0 to f1 over its length, shaped by an
// attack and an exponential decay (decay = seconds to fall by 60 dB; 0 = hold to the end).
struct ToneSpec {
    double start = 0, dur = 0.2;
    double f0 = 440, f1 = 0; // f1 0: no glide
    Wave wave = Wave::Sine;
    double gain = 0.5;
    double attack = 0.004, decay = 0;
    double release = 0.02;     // fade at the very end
    double vibratoHz = 0, vibratoDepth = 0; // depth in semitones
    double glideCurve = 1;     // >1 glides late, <1 glides early
};
void addTone(Buffer& b, const ToneSpec& t);

// Filtered noise: a resonant band (or low-pass when bandQ is 0) whose centre glides.
struct NoiseSpec {
    double start = 0, dur = 0.2;
    double fc0 = 2000, fc1 = 0; // centre (band) or cutoff (low-pass); fc1 0: fixed
    double q = 0.7;             // resonance
    bool band = false;
    double gain = 0.5;
    double attack = 0.002, decay = 0;
    uint64_t seed = 1;
};
void addNoise(Buffer& b, const NoiseSpec& n);

// Struck bar or bell: inharmonic partials with their own decays.
void addBell(Buffer& b, double start, double freq, double dur, double gain, double brightness = 1.0);
// Plucked string (Karplus-Strong).
void addPluck(Buffer& b, double start, double freq, double dur, double gain, double damping = 0.5, uint64_t seed = 7);

void mixInto(Buffer& dst, const Buffer& src, double start, double gain);

// Filters over a whole buffer.
void lowPass(Buffer& b, double cutoff);
void highPass(Buffer& b, double cutoff);
Buffer reverb(const Buffer& in, double size, double damp, double wet);

// Trims silence at the end, removes DC, fades the ends, scales to the house loudness (the
// loudest 50 ms at kTargetRms, peaks held below kPeakLimit) and converts to 16 bit.
constexpr double kTargetRms = 0.20;   // about -14 dBFS
constexpr double kPeakLimit = 0.89;   // about -1 dBFS
// The music's level over its whole loop: well under the effects' loudest 50 ms, so a stretch, a
// gem or a death stands clear of the track's loudest beats (the game plays both near full volume).
constexpr double kMusicRms = 0.045;   // about -27 dBFS
Clip finishEffect(Buffer b, double fadeIn = 0.003, double fadeOut = 0.025);

// For looping music: a stereo pair rendered a little past its loop length; the overhang is
// folded onto the start so the end flows into the beginning, then it is scaled and converted.
Clip finishLoop(Buffer left, Buffer right, size_t loopSamples);

} // namespace tw::assetgen
