// The two music loops, rendered from note data: a title tune and the in-game tune.
#include "tools/assetgen/Families.h"
#include "tools/assetgen/Synth.h"

#include <cmath>
#include <string>

namespace tw::assetgen {

namespace {

// Turns two hand-written tunes into looping stereo clips. addMusicJobs queues one job per tune;
// when a job runs, titleSong or gameSong builds a Song as bars of chords and notes, and render
// plays it bar by bar into one buffer per instrument, pans those into a Mix and passes both sides
// to finishLoop with the loop length. Pitches are MIDI numbers until midiHz converts them, so 69
// gives 440 Hz and 81 gives 880 Hz. The jobs share no state: buffers and noise seed live inside
// one render call.
double midiHz(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

// Times are in beats, so a tune can change speed through bpm alone: 0.5 is half a beat, 0.25 s at
// 120 bpm. A note may ring past its bar, because render writes by absolute time.
struct Note {
    double beat; // from the start of the bar
    int midi;
    double len;  // in beats
};

// One root serves three registers: the bass plays it as it is, the pad 12 semitones up and the
// plucks 24 up. The flag picks a third of 3 or 4 semitones.
struct Chord {
    int root; // midi of the bass root
    bool minor;
};

// chords sets the bar count and render reads melody at the same index, so both lists must have
// equal length. bpm, seed and marimbaLead have no default and must be set before rendering.
struct Song {
    double bpm;
    std::vector<Chord> chords;                 // one per bar (or per half bar when split)
    std::vector<std::vector<Note>> melody;     // one list per bar
    bool splitLastChord = false;               // bars ending a phrase change chord halfway
    uint64_t seed;
    bool marimbaLead;
};

// "C5" style names keep the tunes readable.
int n(const char* s) {
    // Semitones above C, indexed by letter from A. MIDI octaves start at C, which is why A and B
    // hold the highest values.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int i = 0;
    int v = base[s[i] - 'A'];
    ++i;
    if (s[i] == 'b') {
        --v;
        ++i;
    } else if (s[i] == '#') {
        ++v;
        ++i;
    }
    // The octave is a single digit and must follow the optional accidental. "C5" gives 12 * 6 + 0
    // = 72; "Bb2" gives 11 - 1 = 10, then 12 * 3 + 10 = 46.
    int oct = s[i] - '0';
    return 12 * (oct + 1) + v;
}

struct Mix {
    Buffer l, r;
    void add(const Buffer& b, double pan, double gain) { // pan -1 left .. 1 right
        // Constant-power panning: the squares of both gains add up to gain squared, so a part
        // keeps its loudness wherever it sits. Pan 0 gives 0.707 on each side, pan -0.35 about
        // 0.87 left and 0.49 right.
        double gl = gain * std::cos((pan + 1) * 3.14159265 / 4), gr = gain * std::sin((pan + 1) * 3.14159265 / 4);
        ensureLength(l, b.size());
        ensureLength(r, b.size());
        for (size_t i = 0; i < b.size(); ++i) {
            l[i] += static_cast<float>(b[i] * gl);
            r[i] += static_cast<float>(b[i] * gr);
        }
    }
};

void kick(Buffer& b, double t) {
    ToneSpec k;
    k.start = t;
    k.dur = 0.25;
    k.f0 = 130;
    // The drop from 130 to 45 Hz within a quarter second makes the thump; a fixed pitch would
    // sound like a plain tone.
    k.f1 = 45;
    k.glideCurve = 0.4;
    k.gain = 0.9;
    k.decay = 0.3;
    k.attack = 0.001;
    addTone(b, k);
}

void snare(Buffer& b, double t, uint64_t seed) {
    NoiseSpec s;
    s.start = t;
    s.dur = 0.18;
    s.fc0 = 2400;
    s.band = true;
    s.q = 0.8;
    s.gain = 0.55;
    s.decay = 0.16;
    s.seed = seed;
    addNoise(b, s);
    // A short falling tone under the noise gives the drum a pitched body.
    ToneSpec body;
    body.start = t;
    body.dur = 0.1;
    body.f0 = 210;
    body.f1 = 160;
    body.gain = 0.3;
    body.decay = 0.1;
    addTone(b, body);
}

void hat(Buffer& b, double t, double len, double gain, uint64_t seed) {
    NoiseSpec h;
    h.start = t;
    h.dur = len;
    h.fc0 = 9000;
    h.band = true;
    h.q = 1.2;
    h.gain = gain;
    // The decay follows the length, so one parameter turns a tight tick into a more open hat.
    h.decay = len;
    h.seed = seed;
    addNoise(b, h);
}

Clip render(const Song& s) {
    const double beat = 60.0 / s.bpm;
    const int bars = static_cast<int>(s.chords.size());
    const double loopSec = bars * 4 * beat;
    const size_t loopSamples = samplesFor(loopSec);
    Buffer lead, bass, chords, pad, drums, hats, glock;
    // Plucks, snares and hats each take the next seed in playing order. Adding or moving one of
    // them shifts the seeds of everything after it and so changes the rendered noise, though the
    // same song still renders alike each time.
    uint64_t seed = s.seed;
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const Chord c = s.chords[bar];
        const int third = c.minor ? 3 : 4;
        // bass: root on the beat, octave on the off-beat, a walk-up into the next bar
        for (int q = 0; q < 4; ++q) {
            // The last beat goes up a fifth: root 48 plays 48, 48, 48, 55, each answered by its
            // octave half a beat later.
            int note = c.root + (q == 3 ? 7 : 0);
            ToneSpec bt;
            bt.start = t0 + q * beat;
            bt.dur = beat * 0.55;
            bt.f0 = midiHz(note);
            bt.wave = Wave::Triangle;
            bt.gain = 0.55;
            bt.decay = 0.6;
            bt.release = 0.04;
            addTone(bass, bt);
            // Copying the beat note keeps its wave, decay and release; start, length, pitch and
            // gain are then replaced.
            ToneSpec oct = bt;
            oct.start += beat / 2;
            oct.dur = beat * 0.35;
            oct.f0 = midiHz(note + 12);
            oct.gain = 0.3;
            addTone(bass, oct);
        }
        // chords: plucked triads on every off-beat, the bounce of the tune
        for (int q = 0; q < 4; ++q)
            for (int k = 0; k < 3; ++k) {
                // With root 48 and a major third the triad is 72, 76, 79. The strings start 6 ms
                // apart, like a quick strum.
                int note = c.root + 24 + (k == 0 ? 0 : k == 1 ? third : 7);
                addPluck(chords, t0 + (q + 0.5) * beat + k * 0.006, midiHz(note), beat * 0.45, 0.22, 0.6, ++seed);
            }
        // pad: a soft held chord underneath
        for (int k = 0; k < 3; ++k) {
            ToneSpec p;
            p.start = t0;
            p.dur = 4 * beat;
            p.f0 = midiHz(c.root + 12 + (k == 0 ? 0 : k == 1 ? third : 7));
            p.wave = Wave::Triangle;
            p.gain = 0.07;
            p.attack = 0.25;
            p.release = 0.4;
            addTone(pad, p);
        }
        // drums
        for (int q = 0; q < 4; ++q) {
            if (q % 2 == 0) kick(drums, t0 + q * beat);
            if (q % 2 == 1) snare(drums, t0 + q * beat, ++seed);
            // The off-beat hat is longer and louder than the one on the beat, which pushes the
            // rhythm forward.
            for (int e = 0; e < 2; ++e) hat(hats, t0 + (q + e * 0.5) * beat, e ? 0.05 : 0.03, e ? 0.22 : 0.14, ++seed);
        }
        if (bar % 4 == 3) { // a little fill leads into the next phrase
            kick(drums, t0 + 3.5 * beat);
            // Snares at beats 3.25, 3.5 and 3.75 follow the regular one on beat 3. Phrases are
            // four bars long, so the fill falls on their last bar.
            for (int k = 0; k < 3; ++k) snare(drums, t0 + (3 + (k + 1) * 0.25) * beat, ++seed);
        }
        // melody
        for (const Note& m : s.melody[bar]) {
            if (s.marimbaLead) {
                // The floor of 0.35 s lets short notes ring: half a beat at 132 bpm would give
                // only 0.32 s, while a full beat gives 0.64 s.
                addBell(lead, t0 + m.beat * beat, midiHz(m.midi), std::max(0.35, m.len * beat * 1.4), 0.35, 0.5);
            } else {
                ToneSpec t;
                t.start = t0 + m.beat * beat;
                // Stopping at 92 percent of the written length separates repeated notes.
                t.dur = m.len * beat * 0.92;
                t.f0 = midiHz(m.midi);
                t.wave = Wave::Pulse25;
                t.gain = 0.2;
                t.attack = 0.01;
                t.release = 0.05;
                t.vibratoHz = 5.5;
                // Vibrato is kept for notes of a beat or longer; on short ones it would blur the
                // pitch.
                t.vibratoDepth = m.len >= 1 ? 0.12 : 0;
                addTone(lead, t);
                ToneSpec o = t;
                o.wave = Wave::Triangle;
                o.gain = 0.16;
                o.vibratoDepth = 0;
                addTone(lead, o);
            }
            // a glockenspiel doubles the tune in the second half
            if (bar >= bars / 2) addBell(glock, t0 + m.beat * beat, midiHz(m.midi + 12), 0.5, 0.08, 0.6);
        }
    }
    lowPass(lead, 5200);
    lowPass(bass, 1800);
    // Four extra seconds hold notes and reverb that ring on after the last bar. finishLoop also
    // gets loopSamples, so it can tell the loop from this tail.
    const size_t total = loopSamples + samplesFor(4.0);
    for (Buffer* b : {&lead, &bass, &chords, &pad, &drums, &hats, &glock}) ensureLength(*b, total);
    Mix mix;
    mix.add(bass, 0.0, 1.0);
    mix.add(drums, 0.0, 0.8);
    mix.add(hats, 0.35, 0.6);
    mix.add(chords, -0.35, 0.9);
    mix.add(pad, 0.0, 1.0);
    Buffer leadWet = reverb(lead, 0.55, 0.45, 0.35);
    mix.add(leadWet, 0.2, 1.0);
    mix.add(reverb(glock, 0.6, 0.4, 0.4), -0.45, 1.0);
    // Both sides are moved out, so mix must not be used after this.
    return finishLoop(std::move(mix.l), std::move(mix.r), loopSamples);
}

Song titleSong() {
    Song s;
    s.bpm = 120;
    s.seed = 101;
    s.marimbaLead = false;
    const Chord C{n("C3"), false}, G{n("G2"), false}, Am{n("A2"), true}, F{n("F2"), false};
    std::vector<std::vector<Note>> a = {
        {{0, n("E5"), .5}, {.5, n("G5"), .5}, {1, n("C6"), 1}, {2, n("B5"), .5}, {2.5, n("G5"), .5}, {3, n("E5"), 1}},
        {{0, n("D5"), .5}, {.5, n("G5"), .5}, {1, n("B5"), 1}, {2, n("A5"), .5}, {2.5, n("G5"), .5}, {3, n("D5"), 1}},
        {{0, n("C5"), .5}, {.5, n("E5"), .5}, {1, n("A5"), 1}, {2, n("G5"), .5}, {2.5, n("E5"), .5}, {3, n("C5"), 1}},
        {{0, n("F5"), 1}, {1, n("A5"), .5}, {1.5, n("G5"), .5}, {2, n("F5"), .5}, {2.5, n("E5"), .5}, {3, n("D5"), 1}},
    };
    std::vector<std::vector<Note>> b = {
        {{0, n("G5"), 1.5}, {1.5, n("E5"), .5}, {2, n("G5"), .5}, {2.5, n("A5"), .5}, {3, n("G5"), 1}},
        {{0, n("F5"), .5}, {.5, n("E5"), .5}, {1, n("D5"), 1}, {2, n("B4"), 1}, {3, n("D5"), 1}},
        {{0, n("E5"), .5}, {.5, n("F5"), .5}, {1, n("E5"), .5}, {1.5, n("C5"), .5}, {2, n("A4"), 1}, {3, n("C5"), 1}},
        {{0, n("A4"), 1}, {1, n("C5"), 1}, {2, n("D5"), .5}, {2.5, n("E5"), .5}, {3, n("G5"), 1}},
    };
    // Phrases a and b alternate over the same four chords, so a change to the progression must
    // suit both. Sixteen bars at 120 bpm last 32 seconds.
    for (int rep = 0; rep < 4; ++rep) {
        const auto& phrase = (rep % 2 == 0) ? a : b;
        for (int k = 0; k < 4; ++k) {
            s.chords.push_back(k == 0 ? C : k == 1 ? G : k == 2 ? Am : F);
            s.melody.push_back(phrase[k]);
        }
    }
    return s;
}

Song gameSong() {
    Song s;
    s.bpm = 132;
    s.seed = 202;
    s.marimbaLead = true;
    const Chord F{n("F2"), false}, C{n("C3"), false}, Dm{n("D3"), true}, Bb{n("Bb2"), false};
    std::vector<std::vector<Note>> a = {
        {{0, n("C5"), .5}, {.5, n("F5"), .5}, {1, n("A5"), .5}, {1.5, n("F5"), .5}, {2, n("C6"), 1}, {3, n("A5"), .5}, {3.5, n("G5"), .5}},
        {{0, n("E5"), .5}, {.5, n("G5"), .5}, {1, n("C6"), .5}, {1.5, n("G5"), .5}, {2, n("E5"), 1}, {3, n("G5"), .5}, {3.5, n("A5"), .5}},
        {{0, n("F5"), .5}, {.5, n("A5"), .5}, {1, n("D6"), 1}, {2, n("C6"), .5}, {2.5, n("A5"), .5}, {3, n("F5"), 1}},
        {{0, n("D5"), .5}, {.5, n("F5"), .5}, {1, n("Bb5"), .5}, {1.5, n("A5"), .5}, {2, n("G5"), 1}, {3, n("E5"), 1}},
    };
    std::vector<std::vector<Note>> b = {
        {{0, n("A5"), 1}, {1, n("G5"), .5}, {1.5, n("F5"), .5}, {2, n("A5"), .5}, {2.5, n("C6"), .5}, {3, n("F6"), 1}},
        {{0, n("E6"), 1}, {1, n("D6"), .5}, {1.5, n("C6"), .5}, {2, n("G5"), 1}, {3, n("E5"), 1}},
        {{0, n("D5"), .5}, {.5, n("E5"), .5}, {1, n("F5"), .5}, {1.5, n("A5"), .5}, {2, n("D6"), .5}, {2.5, n("C6"), .5}, {3, n("A5"), 1}},
        {{0, n("Bb5"), 1}, {1, n("A5"), .5}, {1.5, n("G5"), .5}, {2, n("F5"), 1}, {3, n("C5"), 1}},
    };
    // a lighter interlude: the tune answers itself in the low register
    std::vector<std::vector<Note>> c = {
        {{0, n("F4"), 1}, {1.5, n("A4"), .5}, {2, n("C5"), 1}},
        {{0, n("E4"), 1}, {1.5, n("G4"), .5}, {2, n("C5"), 1}},
        {{0, n("D4"), 1}, {1.5, n("F4"), .5}, {2, n("A4"), 1}},
        {{0, n("D4"), .5}, {.5, n("F4"), .5}, {1, n("Bb4"), 1}, {2, n("A4"), 1}, {3, n("C5"), 1}},
    };
    // Six phrases make 24 bars, about 43.6 seconds at 132 bpm. The interlude c covers bars 12 to
    // 15, just where render brings in the glockenspiel. The pointers refer to locals, and the bars
    // are copied into the song before they go.
    const std::vector<std::vector<Note>>* order[] = {&a, &b, &a, &c, &b, &a};
    for (auto* phrase : order)
        for (int k = 0; k < 4; ++k) {
            s.chords.push_back(k == 0 ? F : k == 1 ? C : k == 2 ? Dm : Bb);
            s.melody.push_back((*phrase)[k]);
        }
    return s;
}

} // namespace

// The songs are built inside the jobs, so queueing costs little. render gives the clip no name;
// the resource name is held by the job.
void addMusicJobs(std::vector<ClipJob>& jobs) {
    jobs.push_back({"music/music_intro", [] { return render(titleSong()); }});
    jobs.push_back({"music/music_game", [] { return render(gameSong()); }});
}

} // namespace tw::assetgen
