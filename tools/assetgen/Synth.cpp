/*
 * Builds sounds by adding tones, filtered noise, bells and plucks into float buffers, then turns
 * the finished mix into 16-bit clips. Each generator converts its start and length to samples,
 * grows the buffer if it is too short and adds to what is there, so layers can be stacked freely
 * and may pass 1.0 on the way. The filters and the reverb treat whatever the buffer holds when
 * they are called, so their place among the calls matters. The finishing functions come last,
 * because they measure the whole mix to choose its gain.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace tw::assetgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Multiplies a linear attack, an exponential decay that starts once the attack is over, and a
// linear release that reaches 0 at dur. With attack 0 and decay 0.4, t = 0.2 gives 10^-1.5, about
// 0.03.
double envelope(double t, double dur, double attack, double decay, double release) {
    double e = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    if (decay > 0 && t > attack) e *= std::pow(10.0, -3.0 * (t - attack) / decay); // -60 dB over `decay`
    double tr = dur - t;
    if (release > 0 && tr < release) e *= std::max(0.0, tr / release);
    return e;
}

// Chamberlin state-variable filter, one sample at a time.
struct Svf {
    // Filter memory carried from sample to sample, so every sound needs its own Svf.
    double low = 0, band = 0;
    double run(double in, double fc, double q, bool bandOut) {
        // Corners above kRate / 6 = 7350 Hz count as 7350, which holds f at 1 or less.
        double f = 2 * std::sin(3.14159265358979 * std::min(fc, kRate / 6) / kRate);
        double damp = 1.0 / std::max(0.5, q);
        low += f * band;
        double high = in - low - damp * band;
        band += f * high;
        return bandOut ? band : low;
    }
};
} // namespace

void ensureLength(Buffer& b, size_t n) {
    if (b.size() < n) b.resize(n, 0.0f);
}

// Subtracting the floor wraps negative phases too: -0.25 becomes 0.75.
double osc(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Square: return p < 0.5 ? 1 : -1;
    case Wave::Pulse25: return p < 0.25 ? 1 : -1;
    }
    return 0;
}

void addTone(Buffer& b, const ToneSpec& t) {
    size_t s0 = samplesFor(t.start), n = samplesFor(t.dur);
    ensureLength(b, s0 + n);
    double phase = 0;
    // Harsh waves are softened with a gentle one-pole so they do not buzz.
    double lp = 0;
    bool soften = t.wave == Wave::Saw || t.wave == Wave::Square || t.wave == Wave::Pulse25;
    for (size_t i = 0; i < n; ++i) {
        double tt = i / kRate;
        double u = t.dur > 0 ? std::pow(tt / t.dur, t.glideCurve) : 0;
        // Equal time steps give equal pitch ratios: 440 to 880 Hz passes 622 at u = 0.5. f0 must
        // not be 0 when f1 is set.
        double f = t.f1 > 0 ? t.f0 * std::pow(t.f1 / t.f0, u) : t.f0;
        if (t.vibratoDepth > 0) f *= std::pow(2.0, t.vibratoDepth / 12.0 * std::sin(kTwoPi * t.vibratoHz * tt));
        // Summing the phase step by step keeps the wave continuous while f changes; computing f *
        // tt would make it jump.
        phase += f / kRate;
        double v = osc(t.wave, phase);
        if (soften) {
            // The corner follows the pitch at six times f, up to 9000 Hz: 440 Hz gives 2640.
            double a = 1 - std::exp(-kTwoPi * std::min(9000.0, f * 6) / kRate);
            lp += a * (v - lp);
            v = lp;
        }
        b[s0 + i] += static_cast<float>(v * t.gain * envelope(tt, t.dur, t.attack, t.decay, t.release));
    }
}

void addNoise(Buffer& b, const NoiseSpec& ns) {
    size_t s0 = samplesFor(ns.start), n = samplesFor(ns.dur);
    ensureLength(b, s0 + n);
    Rng rng(ns.seed);
    Svf f;
    for (size_t i = 0; i < n; ++i) {
        double tt = i / kRate;
        double u = ns.dur > 0 ? tt / ns.dur : 0;
        double fc = ns.fc1 > 0 ? ns.fc0 * std::pow(ns.fc1 / ns.fc0, u) : ns.fc0;
        double v = f.run(rng.uniform() * 2 - 1, fc, ns.q, ns.band);
        b[s0 + i] += static_cast<float>(v * ns.gain * envelope(tt, ns.dur, ns.attack, ns.decay, 0.01));
    }
}

void addBell(Buffer& b, double start, double freq, double dur, double gain, double brightness) {
    const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    const double amps[] = {1.0, 0.45, 0.35, 0.18, 0.12};
    const double decays[] = {1.0, 0.6, 0.45, 0.3, 0.2};
    for (int k = 0; k < 5; ++k) {
        // Partials above 16 kHz are left out: at 3000 Hz the fifth would lie at 16200.
        if (freq * ratios[k] > 16000) continue;
        ToneSpec t;
        t.start = start;
        t.dur = dur;
        t.f0 = freq * ratios[k];
        t.gain = gain * amps[k] * (k == 0 ? 1 : brightness);
        t.attack = 0.002;
        // Higher partials die sooner; with dur 1 the fifth is down 60 dB after 0.2 s.
        t.decay = dur * decays[k];
        t.release = 0.01;
        addTone(b, t);
    }
}

void addPluck(Buffer& b, double start, double freq, double dur, double gain, double damping, uint64_t seed) {
    size_t s0 = samplesFor(start), n = samplesFor(dur);
    ensureLength(b, s0 + n);
    // The delay line holds a whole number of samples, so pitch is rounded: 440 Hz gives 100
    // samples, which sounds at 441. freq must be above 0.
    size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq));
    std::vector<double> line(period);
    Rng rng(seed);
    for (auto& v : line) v = rng.uniform() * 2 - 1;
    // soften the excitation for a rounder pluck
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 1; i < period; ++i) line[i] = 0.5 * (line[i] + line[i - 1]);
    size_t idx = 0;
    // Runs from 0.95 at damping 0 to 0.5 at damping 1; the more a sample is averaged with its
    // neighbour, the faster the high partials fade.
    double blend = 0.5 + 0.45 * (1 - damping);
    for (size_t i = 0; i < n; ++i) {
        double cur = line[idx];
        double nxt = line[(idx + 1) % period];
        line[idx] = (blend * cur + (1 - blend) * nxt) * 0.996;
        idx = (idx + 1) % period;
        double tr = (n - i) / kRate;
        double fade = tr < 0.02 ? tr / 0.02 : 1.0;
        b[s0 + i] += static_cast<float>(cur * gain * fade);
    }
}

// src must not be dst itself, since growing dst would also move the loop's end.
void mixInto(Buffer& dst, const Buffer& src, double start, double gain) {
    size_t s0 = samplesFor(start);
    ensureLength(dst, s0 + src.size());
    for (size_t i = 0; i < src.size(); ++i) dst[s0 + i] += static_cast<float>(src[i] * gain);
}

void lowPass(Buffer& b, double cutoff) {
    double a = 1 - std::exp(-kTwoPi * cutoff / kRate), y = 0;
    for (auto& v : b) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

void highPass(Buffer& b, double cutoff) {
    double a = 1 - std::exp(-kTwoPi * cutoff / kRate), y = 0;
    for (auto& v : b) {
        y += a * (v - y);
        v = static_cast<float>(v - y);
    }
}

// The result is as long as the input, so a tail is heard only if the caller leaves silence at the
// end.
Buffer reverb(const Buffer& in, double size, double damp, double wet) {
    // Four damped combs in parallel, two all-passes in series.
    const int combLen[] = {1116, 1188, 1277, 1356};
    const int apLen[] = {556, 441};
    Buffer out(in.size(), 0.0f);
    for (int c = 0; c < 4; ++c) {
        std::vector<double> buf(static_cast<size_t>(combLen[c] * (0.7 + 0.6 * size)), 0.0);
        size_t idx = 0;
        // Feedback is 0.70 at size 0 and 0.95 at size 1; it must stay below 1 (size under 1.2) or
        // the echoes never die away.
        double store = 0, fb = 0.70 + 0.25 * size;
        for (size_t i = 0; i < in.size(); ++i) {
            double y = buf[idx];
            store = y * (1 - damp) + store * damp;
            buf[idx] = in[i] + store * fb;
            idx = (idx + 1) % buf.size();
            out[i] += static_cast<float>(y * 0.25);
        }
    }
    for (int a = 0; a < 2; ++a) {
        std::vector<double> buf(static_cast<size_t>(apLen[a]), 0.0);
        size_t idx = 0;
        for (auto& v : out) {
            double bv = buf[idx];
            double x = v;
            buf[idx] = x + bv * 0.5;
            v = static_cast<float>(bv - x);
            idx = (idx + 1) % buf.size();
        }
    }
    Buffer mixd(in.size());
    for (size_t i = 0; i < in.size(); ++i) mixd[i] = static_cast<float>(in[i] + out[i] * wet);
    return mixd;
}

namespace {
double loudestWindowRms(const Buffer& b, size_t window) {
    double best = 0, acc = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        acc += double(b[i]) * b[i];
        // Drops the sample leaving the window, so one pass is enough; rounding can push the sum
        // just below 0, hence the max before the root.
        if (i >= window) acc -= double(b[i - window]) * b[i - window];
        size_t n = std::min(i + 1, window);
        best = std::max(best, std::sqrt(std::max(0.0, acc) / n));
    }
    return best;
}

int16_t toPcm(double v) {
    double s = std::round(v * 32767.0);
    return static_cast<int16_t>(std::clamp(s, -32767.0, 32767.0));
}
} // namespace

Clip finishEffect(Buffer b, double fadeIn, double fadeOut) {
    // drop the silent tail, keep a short breath after the last sound
    size_t last = 0;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::abs(b[i]) > 1e-4) last = i;
    // Only ever shortens; a silent buffer keeps at most 0.03 s.
    b.resize(std::min(b.size(), last + samplesFor(0.03)));
    highPass(b, 25);
    // Capping the fades at a quarter and a third of the clip keeps them from overlapping: 300
    // samples get at most 75 and 100. They follow the high-pass, so the filter cannot lift the
    // faded ends again.
    size_t fi = std::min(b.size() / 4, samplesFor(fadeIn)), fo = std::min(b.size() / 3, samplesFor(fadeOut));
    for (size_t i = 0; i < fi; ++i) b[i] *= static_cast<float>(double(i) / fi);
    for (size_t i = 0; i < fo; ++i) b[b.size() - 1 - i] *= static_cast<float>(double(i) / fo);
    double rms = loudestWindowRms(b, samplesFor(0.05));
    double peak = 0;
    for (float v : b) peak = std::max(peak, double(std::abs(v)));
    // Loudness first, then the peak limit: rms 0.1 asks for gain 2, but a peak of 0.6 would reach
    // 1.2, so the gain falls to 0.89 / 0.6 = 1.48.
    double g = rms > 0 ? kTargetRms / rms : 1;
    if (peak * g > kPeakLimit) g = kPeakLimit / peak;
    Clip c;
    c.channels = 1;
    c.samples.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i) c.samples[i] = toPcm(b[i] * g);
    return c;
}

Clip finishLoop(Buffer left, Buffer right, size_t loopSamples) {
    for (Buffer* ch : {&left, &right}) {
        ensureLength(*ch, loopSamples);
        // The modulo folds overhangs longer than the loop as well: with 1000 loop samples, sample
        // 2300 lands on 300. loopSamples must not be 0.
        for (size_t i = loopSamples; i < ch->size(); ++i) (*ch)[(i - loopSamples) % loopSamples] += (*ch)[i];
        ch->resize(loopSamples);
    }
    double peak = 0, mean[2] = {0, 0};
    int k = 0;
    for (Buffer* ch : {&left, &right}) {
        for (float v : *ch) mean[k] += v;
        mean[k] /= loopSamples;
        ++k;
    }
    // A constant offset is the only DC a loop can have; removing it keeps the loop periodic.
    for (size_t i = 0; i < loopSamples; ++i) {
        left[i] -= static_cast<float>(mean[0]);
        right[i] -= static_cast<float>(mean[1]);
        peak = std::max({peak, double(std::abs(left[i])), double(std::abs(right[i]))});
    }
    double energy = 0;
    for (size_t i = 0; i < loopSamples; ++i) energy += double(left[i]) * left[i] + double(right[i]) * right[i];
    // One level and one gain for both channels, so the stereo balance stays as mixed.
    const double rms = std::sqrt(energy / (2.0 * loopSamples));
    double g = rms > 0 ? kMusicRms / rms : 1;
    if (peak * g > kPeakLimit) g = peak > 0 ? kPeakLimit / peak : 1;
    Clip c;
    c.channels = 2;
    c.samples.resize(loopSamples * 2);
    for (size_t i = 0; i < loopSamples; ++i) {
        c.samples[2 * i] = toPcm(left[i] * g);
        c.samples[2 * i + 1] = toPcm(right[i] * g);
    }
    return c;
}

} // namespace tw::assetgen
