// The 38 sound effects, each built from a few synthesizer voices.
#include "tools/assetgen/Families.h"
#include "tools/assetgen/Synth.h"

#include <cmath>

namespace tw::assetgen {

namespace {

// Equal-tempered pitch in Hz: note 69 is 440 Hz and each 12 steps double it, so 81 gives 880 and
// 57 gives 220.
double midi(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

// Fills only the fields the recipes set on nearly every voice. Attack, release, vibrato and glide
// curve keep the ToneSpec defaults, so a recipe that needs them changes the returned copy before
// handing it to addTone. Times are in seconds and pitches in Hz.
ToneSpec tone(double start, double dur, double f0, double f1, Wave w, double gain, double decay = 0) {
    ToneSpec t;
    t.start = start;
    t.dur = dur;
    t.f0 = f0;
    t.f1 = f1;
    t.wave = w;
    t.gain = gain;
    t.decay = decay;
    return t;
}

// Seeds are fixed numbers in the recipes rather than drawn at run time, so changing one changes
// the texture of that burst.
NoiseSpec noise(double start, double dur, double fc0, double fc1, double gain, double decay, bool band = false,
                double q = 0.7, uint64_t seed = 1) {
    NoiseSpec n;
    n.start = start;
    n.dur = dur;
    n.fc0 = fc0;
    n.fc1 = fc1;
    n.gain = gain;
    n.decay = decay;
    n.band = band;
    n.q = q;
    n.seed = seed;
    return n;
}

// A small dog's "arf": a rough voice that jumps up and falls, through three mouth resonances
// that close from "a" towards "o".
Buffer bark() {
    // Works in two passes: src holds the raw voice, then three resonators read it and add into
    // out. The noise generator starts from a constant, and its draws alternate between pitch
    // jitter and breath noise, so adding or reordering a draw changes the whole bark.
    const double dur = 0.21;
    Buffer src(samplesFor(dur), 0.0f);
    Rng rng(77);
    // Counted in cycles and summed sample by sample because the pitch moves constantly;
    // multiplying the current pitch by t instead would make the waveform jump.
    double phase = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        double t = i / kRate;
        // Rises from 600 to 920 Hz in 25 ms, then falls by equal ratios to 500 Hz over the next
        // 150 ms: at t = 0.1 the exponent is 0.5, giving about 678 Hz. The min holds 500 Hz for
        // the remaining 35 ms.
        double f = t < 0.025 ? lerp(600, 920, t / 0.025) : 920 * std::pow(500.0 / 920.0, std::min(1.0, (t - 0.025) / 0.15));
        f *= 1 + 0.03 * (rng.uniform() - 0.5); // a little roughness
        phase += f / kRate;
        // The fractional part of the phase becomes a sawtooth from -1 up to 1.
        double v = 2 * (phase - std::floor(phase)) - 1;
        // The noise share is 0.35 for the first 30 ms, giving a breathy onset, then drops to about
        // 0.12.
        v = 0.8 * v + 0.35 * (rng.uniform() * 2 - 1) * (t < 0.03 ? 1.0 : 0.35);
        // A 4 ms ramp avoids a click at the start. The level holds at 1 until 40 ms, then drops by
        // 44 dB per 150 ms, leaving roughly 0.003 at the end of the clip. The two parts meet at 1,
        // so there is no step.
        double env = std::min(1.0, t / 0.004) * (t < 0.04 ? 1.0 : std::pow(10.0, -2.2 * (t - 0.04) / 0.15));
        src[i] = static_cast<float>(v * env);
    }
    // Kept apart from src so that all three resonances filter the same voice side by side; writing
    // back into src would feed each one the output of the last.
    Buffer out(src.size(), 0.0f);
    const double fs[] = {1050, 1950, 3100}, fe[] = {700, 1300, 2700}, amp[] = {1.0, 0.6, 0.25};
    for (int k = 0; k < 3; ++k) {
        // Filter memory starts at zero for each resonance, so none inherits ringing from the one
        // before.
        double low = 0, band = 0;
        for (size_t i = 0; i < src.size(); ++i) {
            double u = double(i) / src.size();
            // The centre slides by equal ratios over the clip; the first one passes about 857 Hz
            // halfway from 1050 to 700.
            double fc = fs[k] * std::pow(fe[k] / fs[k], u);
            // Tuning coefficient of a state-variable filter, recomputed per sample because the
            // centre moves. The update order below matters: low uses the previous band, high uses
            // the new low, and band uses the new high. The 0.2 is the damping, and a smaller value
            // rings longer and sharper.
            double f = 2 * std::sin(3.14159265 * fc / kRate);
            low += f * band;
            double high = src[i] - low - 0.2 * band;
            band += f * high;
            out[i] += static_cast<float>(band * amp[k] * 0.5);
        }
    }
    return out;
}

// Note k starts at k * step and rings for dur, so notes overlap whenever dur exceeds step, as in
// all the recipes here. The buffer starts empty and grows as bells are added; an empty list
// returns an empty buffer.
Buffer chime(std::initializer_list<double> notes, double step, double dur, double gain, double bright) {
    Buffer b;
    double t = 0;
    for (double n : notes) {
        addBell(b, t, midi(n), dur, gain, bright);
        t += step;
    }
    return b;
}

// A triangle voice with a quieter sine an octave above it. Both get the same wobble rate and depth
// so that they bend together; changing only one would pull the octave out of tune. The releases
// are fractions of dur, so a short spring keeps the same shape: 0.8 s fades over 0.28 s, 0.3 s
// over about 0.1 s.
Buffer springy(double f0, double f1, double dur, double wobble, double gain) {
    Buffer b;
    ToneSpec t = tone(0, dur, f0, f1, Wave::Triangle, gain);
    t.vibratoHz = wobble;
    t.vibratoDepth = 1.2;
    t.attack = 0.005;
    t.release = dur * 0.35;
    addTone(b, t);
    ToneSpec h = tone(0, dur, f0 * 2, f1 * 2, Wave::Sine, gain * 0.25);
    h.vibratoHz = wobble;
    h.vibratoDepth = 1.2;
    h.release = dur * 0.4;
    addTone(b, h);
    return b;
}

Buffer metalClang(double base, double dur, double gain, uint64_t seed) {
    Buffer b;
    // Ratios that are not whole numbers keep the partials from fusing into one musical note, which
    // is what makes it sound like struck metal. The loop bound of 6 must match this list.
    const double ratios[] = {1.0, 1.52, 2.33, 3.17, 4.51, 5.93};
    for (int k = 0; k < 6; ++k) {
        // Higher partials are quieter and die sooner: the last one has gain / 3.5 and a decay of
        // 0.4 * dur.
        ToneSpec t = tone(0, dur, base * ratios[k], 0, Wave::Sine, gain / (1 + k * 0.5), dur * (1.0 - k * 0.12));
        t.attack = 0.001;
        addTone(b, t);
    }
    // The strike noise lasts 40 ms whatever dur is, so only the ringing scales with the length.
    addNoise(b, noise(0, 0.04, 6000, 3000, gain * 0.6, 0.04, true, 1.5, seed));
    return b;
}

// The falling sine is the body of the impacts. The short attack keeps the hit sharp, and the
// recipes layer their own noise on top for the surface.
Buffer thud(double f0, double f1, double dur, double gain) {
    Buffer b;
    ToneSpec t = tone(0, dur, f0, f1, Wave::Sine, gain, dur * 0.9);
    t.attack = 0.002;
    t.glideCurve = 0.5;
    addTone(b, t);
    return b;
}

Buffer whoosh(double dur, double f0, double f1, double gain, uint64_t seed) {
    Buffer b;
    NoiseSpec n = noise(0, dur, f0, f1, gain, 0, true, 1.4, seed);
    n.attack = dur * 0.35;
    addNoise(b, n);
    // A half-sine window over the whole buffer gives silence at the start, full level in the
    // middle and near silence at the end. It scales everything in the buffer, so callers add their
    // other voices only after this returns.
    for (size_t i = 0; i < b.size(); ++i) {
        double u = double(i) / b.size();
        b[i] *= static_cast<float>(std::sin(3.14159265 * u));
    }
    return b;
}

} // namespace

// Only queues work: no sound is synthesized here, each recipe runs when its job is called. Recipes
// return their raw mix, since finishEffect is applied to every one in the same place.
void addSfxJobs(std::vector<ClipJob>& jobs) {
    auto add = [&](const char* name, std::function<Buffer()> make) {
        // The recipe is captured by value because the job outlives this call; a reference to the
        // parameter would dangle.
        jobs.push_back({std::string("sfx/") + name, [make] { return finishEffect(make()); }});
    };
    add("vornale_sound", [] {
        // studio jingle: a bright rising arpeggio over a warm chord, and a little boing
        Buffer b = chime({72, 76, 79, 84}, 0.09, 1.3, 0.25, 0.8);
        // The chord sits an octave below the first three arpeggio notes and enters at 0.3 s, just
        // after the last of them starts at 0.27 s. Its slow attack keeps it behind the bells.
        for (double n : {60.0, 64.0, 67.0}) {
            ToneSpec p = tone(0.3, 1.3, midi(n), 0, Wave::Triangle, 0.12);
            p.attack = 0.08;
            p.release = 0.5;
            addTone(b, p);
        }
        mixInto(b, springy(300, 900, 0.25, 18, 0.25), 0.0, 1.0);
        return reverb(b, 0.5, 0.4, 0.35);
    });
    add("click", [] {
        Buffer b;
        addTone(b, tone(0, 0.05, 1900, 1200, Wave::Sine, 0.6, 0.04));
        addNoise(b, noise(0, 0.012, 5000, 0, 0.3, 0.012, true, 1.0, 3));
        return b;
    });
    add("gems_spend", [] {
        // coins cascading down a scale, then a sparkle
        Buffer b = chime({96, 91, 93, 88, 91, 86, 88, 84}, 0.07, 0.45, 0.2, 1.0);
        // The last coin starts at 0.49 s and is still ringing when the sparkle enters at 0.6 s, so
        // there is no gap.
        mixInto(b, chime({84, 88, 91, 96}, 0.05, 0.7, 0.18, 1.2), 0.6, 1.0);
        return reverb(b, 0.4, 0.5, 0.25);
    });
    add("menu_open", [] {
        Buffer b = whoosh(0.22, 600, 3200, 0.5, 5);
        addTone(b, tone(0.16, 0.18, midi(79), midi(84), Wave::Triangle, 0.35, 0.15));
        return b;
    });
    add("transition", [] {
        Buffer b = whoosh(0.55, 300, 2500, 0.7, 6);
        // quick paw patter riding the whoosh
        for (int k = 0; k < 4; ++k) addTone(b, tone(0.08 + k * 0.09, 0.05, 420 - k * 20, 200, Wave::Sine, 0.25, 0.04));
        return b;
    });
    add("title_appear", [] {
        Buffer b;
        addTone(b, tone(0, 0.12, 200, 900, Wave::Sine, 0.5, 0.12));
        mixInto(b, chime({79, 84, 88}, 0.04, 0.9, 0.22, 1.1), 0.06, 1.0);
        addNoise(b, noise(0.05, 0.5, 8000, 12000, 0.05, 0.45, true, 2, 8));
        return reverb(b, 0.5, 0.4, 0.3);
    });
    add("title_stretch", [] { return springy(180, 520, 0.8, 9, 0.5); });
    add("grab", [] {
        // a snap: sharp transient, a low knock under it
        Buffer b;
        addNoise(b, noise(0, 0.025, 4500, 2500, 0.8, 0.025, true, 1.2, 9));
        addTone(b, tone(0, 0.12, 260, 110, Wave::Sine, 0.7, 0.1));
        addTone(b, tone(0.004, 0.04, 1800, 900, Wave::Triangle, 0.25, 0.03));
        return b;
    });
    add("flip", [] {
        Buffer b = whoosh(0.16, 900, 2600, 0.6, 10);
        addTone(b, tone(0.1, 0.1, 330, 180, Wave::Sine, 0.35, 0.08));
        return b;
    });
    add("gem", [] { return reverb(chime({88, 95}, 0.07, 0.5, 0.3, 1.0), 0.3, 0.5, 0.2); });
    add("gem_big", [] {
        Buffer b = chime({84, 88, 91, 96, 100}, 0.055, 0.8, 0.22, 1.1);
        addNoise(b, noise(0.1, 0.7, 9000, 0, 0.04, 0.6, true, 3, 12));
        return reverb(b, 0.5, 0.4, 0.3);
    });
    add("hit", [] {
        // bonk and a small yelp
        Buffer b = thud(320, 90, 0.3, 0.7);
        addNoise(b, noise(0, 0.08, 2500, 800, 0.5, 0.08, false, 0.7, 13));
        // The yelp waits 60 ms so that the bonk is heard first.
        ToneSpec y = tone(0.06, 0.22, 1300, 700, Wave::Saw, 0.25, 0.3);
        y.vibratoHz = 30;
        y.vibratoDepth = 0.8;
        addTone(b, y);
        return b;
    });
    add("blowup", [] {
        // a pop, then a fizzing puff
        Buffer b;
        addTone(b, tone(0, 0.08, 900, 120, Wave::Sine, 0.8, 0.08));
        addNoise(b, noise(0, 0.8, 5000, 400, 0.7, 0.7, false, 0.7, 14));
        addNoise(b, noise(0.05, 0.6, 9000, 3000, 0.15, 0.5, true, 2, 15));
        return b;
    });
    add("swipe", [] { return whoosh(0.13, 1200, 4200, 0.7, 16); });
    add("bark", bark);
    add("hand_hit", [] {
        Buffer b = thud(240, 110, 0.2, 0.7);
        addNoise(b, noise(0, 0.05, 1800, 0, 0.4, 0.05, false, 0.7, 17));
        return b;
    });
    add("hand_clang", [] { return metalClang(880, 0.45, 0.35, 18); });
    add("flame", [] {
        // ignition click, then a roaring whoosh that flickers
        Buffer b;
        addNoise(b, noise(0, 0.02, 4000, 0, 0.6, 0.02, true, 1, 19));
        NoiseSpec roar = noise(0.02, 1.1, 500, 1800, 0.8, 0, false, 0.8, 20);
        roar.attack = 0.12;
        addNoise(b, roar);
        // Runs after both voices are in, so it shapes the click as well as the roar.
        for (size_t i = 0; i < b.size(); ++i) {
            double t = i / kRate;
            // The product of the two sines stays within -1 to 1, so the level moves between 0.6
            // and 1. Two unrelated rates keep the flicker from sounding like a regular pulse.
            double flick = 0.8 + 0.2 * std::sin(2 * 3.14159 * 11 * t) * std::sin(2 * 3.14159 * 3.3 * t);
            // Fades from 0.8 s to zero at 1.12 s, exactly where the roar ends (0.02 + 1.1); the
            // max stops the gain going negative after that.
            double tail = t > 0.8 ? std::max(0.0, 1 - (t - 0.8) / 0.32) : 1;
            b[i] *= static_cast<float>(flick * tail);
        }
        return b;
    });
    add("flip_tile", [] {
        // a wooden flap turning: clack, flutter, clack
        Buffer b;
        for (double at : {0.0, 0.16}) {
            // Deriving the seed from the time gives the two clacks different noise: 21 for the
            // first and 37 for the second.
            addNoise(b, noise(at, 0.03, 1600, 0, 0.7, 0.03, true, 3, 21 + static_cast<uint64_t>(at * 100)));
            addTone(b, tone(at, 0.06, 520, 380, Wave::Triangle, 0.4, 0.05));
        }
        // The flutter spans 0.02 to 0.16 s, so it ends as the second clack lands.
        mixInto(b, whoosh(0.14, 700, 1800, 0.25, 23), 0.02, 1.0);
        return b;
    });
    add("crusher", [] {
        // the heavy thud of the block landing, with grit and a low rumble
        Buffer b = thud(110, 38, 0.7, 0.9);
        addNoise(b, noise(0, 0.3, 900, 150, 0.7, 0.3, false, 0.7, 24));
        addNoise(b, noise(0, 0.04, 3000, 0, 0.4, 0.04, true, 1, 25));
        addTone(b, tone(0.02, 0.6, 55, 42, Wave::Triangle, 0.35, 0.6));
        return b;
    });
    add("door_button_click", [] {
        Buffer b;
        addNoise(b, noise(0, 0.015, 3500, 0, 0.7, 0.015, true, 2, 26));
        addTone(b, tone(0, 0.05, 700, 500, Wave::Triangle, 0.4, 0.04));
        return b;
    });
    add("door_button_bip", [] {
        Buffer b;
        addTone(b, tone(0, 0.08, 880, 0, Wave::Square, 0.3));
        // A fifth above the first beep (1320 / 880 = 1.5), after a 10 ms gap that keeps the two
        // apart.
        addTone(b, tone(0.09, 0.1, 1320, 0, Wave::Square, 0.3));
        return b;
    });
    add("door_open", [] {
        // machinery: a grinding slide over a motor hum, and a hiss at the end
        Buffer b;
        ToneSpec hum = tone(0, 0.9, 70, 95, Wave::Saw, 0.35);
        hum.attack = 0.05;
        hum.release = 0.15;
        addTone(b, hum);
        NoiseSpec grind = noise(0, 0.9, 700, 1200, 0.35, 0, true, 2, 27);
        grind.attack = 0.05;
        addNoise(b, grind);
        // The hiss overlaps the last 0.2 s of the slide and outlasts it by 0.1 s.
        addNoise(b, noise(0.7, 0.3, 6000, 0, 0.2, 0.3, true, 1.5, 28));
        return b;
    });
    add("door_lock_break", [] {
        Buffer b = metalClang(620, 0.5, 0.35, 29);
        mixInto(b, chime({91, 86, 93}, 0.05, 0.4, 0.12, 1.3), 0.08, 1.0);
        return b;
    });
    add("key", [] {
        Buffer b = chime({93, 98, 101, 105}, 0.045, 0.55, 0.2, 1.3);
        for (int k = 0; k < 5; ++k) addNoise(b, noise(k * 0.05, 0.02, 7000, 0, 0.15, 0.02, true, 3, 30 + k));
        return b;
    });
    add("crossbounce", [] {
        Buffer b = springy(500, 300, 0.25, 22, 0.45);
        mixInto(b, metalClang(1200, 0.2, 0.15, 35), 0, 1.0);
        return b;
    });
    add("knife_out", [] {
        // "shing": a bright sliding ring over a quick whoosh
        Buffer b = whoosh(0.18, 2500, 7000, 0.5, 36);
        ToneSpec ring = tone(0.06, 0.3, 3200, 3600, Wave::Sine, 0.25, 0.28);
        addTone(b, ring);
        addTone(b, tone(0.06, 0.3, 4700, 5200, Wave::Sine, 0.12, 0.2));
        return b;
    });
    add("knife_hit", [] {
        // the blade sticks in the wall: a thunk and a fading twang
        Buffer b = thud(180, 80, 0.18, 0.7);
        addNoise(b, noise(0, 0.03, 2000, 0, 0.5, 0.03, true, 1, 37));
        ToneSpec tw = tone(0.01, 0.4, 520, 0, Wave::Triangle, 0.25, 0.38);
        tw.vibratoHz = 14;
        tw.vibratoDepth = 0.5;
        addTone(b, tw);
        return b;
    });
    add("switch", [] {
        Buffer b;
        addNoise(b, noise(0, 0.02, 2500, 0, 0.6, 0.02, true, 2, 38));
        addTone(b, tone(0.02, 0.1, midi(76), 0, Wave::Pulse25, 0.22, 0.12));
        addTone(b, tone(0.11, 0.16, midi(83), 0, Wave::Pulse25, 0.22, 0.16));
        return b;
    });
    add("dog_land", [] {
        // a soft flop onto the ground and a pat of paws
        Buffer b = thud(160, 70, 0.2, 0.6);
        addNoise(b, noise(0, 0.06, 700, 300, 0.4, 0.06, false, 0.7, 39));
        addNoise(b, noise(0.07, 0.03, 1200, 0, 0.2, 0.03, true, 1, 40));
        return b;
    });
    add("dog_retract", [] {
        // a long rubbery pull: falling pitch with a wobble
        Buffer b = springy(700, 160, 0.75, 12, 0.45);
        mixInto(b, whoosh(0.6, 2000, 500, 0.15, 41), 0.05, 1.0);
        return b;
    });
    add("dog_retract_short", [] { return springy(650, 260, 0.3, 16, 0.45); });
    add("dog_stretch", [] {
        // the springy stretch: rising "boing" with vibrato
        Buffer b = springy(220, 640, 0.45, 14, 0.5);
        return b;
    });
    add("dog_retract_head", [] { return springy(560, 220, 0.32, 20, 0.45); });
    add("checkpoint_activate", [] {
        // a happy little fanfare
        Buffer b;
        const double notes[] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k) {
            // The first three notes last 0.14 s at a 0.11 s spacing, so they overlap slightly; the
            // fourth is held for 0.6 s and is the only one given a vibrato rate.
            ToneSpec t = tone(k * 0.11, k == 3 ? 0.6 : 0.14, midi(notes[k]), 0, Wave::Square, 0.16, k == 3 ? 0.8 : 0);
            t.vibratoHz = k == 3 ? 6 : 0;
            t.vibratoDepth = 0.15;
            addTone(b, t);
            addTone(b, tone(k * 0.11, k == 3 ? 0.6 : 0.14, midi(notes[k] - 12), 0, Wave::Triangle, 0.18, k == 3 ? 0.8 : 0));
        }
        // 0.33 s is the start of the held note (3 * 0.11), so the bell lands with it.
        mixInto(b, chime({96}, 0.1, 0.8, 0.15, 1.0), 0.33, 1.0);
        return reverb(b, 0.4, 0.5, 0.25);
    });
    add("no_shake", [] {
        // "uh-uh": two wobbly falling notes
        Buffer b;
        for (int k = 0; k < 2; ++k) {
            ToneSpec t = tone(k * 0.2, 0.16, k ? 330 : 392, k ? 280 : 350, Wave::Square, 0.25);
            t.vibratoHz = 20;
            t.vibratoDepth = 0.5;
            t.attack = 0.01;
            t.release = 0.05;
            addTone(b, t);
        }
        // Filters the finished mix, softening the buzzy upper harmonics of both square notes.
        lowPass(b, 2500);
        return b;
    });
    add("pipe_enter", [] {
        // a hollow thoonk, then the rush through the tube
        Buffer b;
        addTone(b, tone(0, 0.25, 150, 95, Wave::Sine, 0.6, 0.22));
        Buffer w = whoosh(0.4, 400, 1400, 0.5, 42);
        // tube resonance: a short comb
        size_t d = samplesFor(0.0045);
        // Going forward in place makes this a feedback comb: w[i - d] already holds earlier
        // echoes, so repeats come at 0.6, 0.36, 0.216 and so on, 4.5 ms apart, which rings near
        // 222 Hz. The factor must stay below 1 or the echoes would build up. Starting at d keeps
        // the unsigned index from wrapping. It runs before the mix so that the thoonk is not
        // echoed.
        for (size_t i = d; i < w.size(); ++i) w[i] += 0.6f * w[i - d];
        mixInto(b, w, 0.05, 0.6);
        return b;
    });
    add("finish", [] {
        // victory: a rising run into a held major chord with a bell on top
        Buffer b;
        const double run[] = {67, 69, 71, 72, 74, 76, 77, 79};
        // Steps of 60 ms put the last run note at 0.42 to 0.52 s, so it just overlaps the chord at
        // 0.5 s.
        for (int k = 0; k < 8; ++k) addTone(b, tone(k * 0.06, 0.1, midi(run[k]), 0, Wave::Pulse25, 0.15, 0.2));
        // Each note adds a square voice and a triangle an octave lower, so eight voices sound at
        // once; the low gains keep their sum at 0.84.
        for (double n : {72.0, 76.0, 79.0, 84.0}) {
            ToneSpec t = tone(0.5, 1.4, midi(n), 0, Wave::Square, 0.09, 2.0);
            t.vibratoHz = 5.5;
            t.vibratoDepth = 0.12;
            t.release = 0.5;
            addTone(b, t);
            addTone(b, tone(0.5, 1.4, midi(n - 12), 0, Wave::Triangle, 0.12, 2.0));
        }
        mixInto(b, chime({96, 100}, 0.12, 1.2, 0.15, 1.0), 0.5, 1.0);
        return reverb(b, 0.6, 0.4, 0.3);
    });
}

} // namespace tw::assetgen
