// sfxgen: the game's sound effects, synthesised from oscillators, noise and envelopes.
// Writes one 16-bit mono WAV per effect into the folder given on the command line.
// Every effect is short (under 1.5 s) and built from a few notes so that they stay
// distinct when several overlap in a busy run. The two music loops (the hall's and a run's)
// come from the same oscillators, arranged in bars over a chord progression.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Turns lists of Note values into sample buffers and saves them as WAV files. Effects and Loops
// hold the material, Render mixes one note at a time into a growing buffer, and WriteWav scales
// the finished buffer and writes it. Effects go straight from their notes to the file with a
// little silence added, while loops pass through RenderLoop, which lays out the bars and wraps the
// overhang to the start. Volumes are therefore relative within one file, since the final scaling
// depends on the loudest sample. Noise comes from a generator that is started afresh for each file
// and shared by its notes, so the order of notes matters to the result.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One note: an oscillator with a pitch slide, an attack/decay envelope and optional vibrato.
struct Note {
    // Must not be negative, because Render converts it to an unsigned sample index. Designated
    // initialisers elsewhere name these fields in declaration order, as C++ requires, so moving a
    // field breaks them.
    double start = 0;     // seconds into the effect
    double length = 0.1;  // seconds, including the release
    // Must be above 0 when freqEnd is set, since the slide divides by it. Noise notes pass 1
    // because the pitch has no influence on their sound.
    double freq = 440;    // Hz at the start
    double freqEnd = 0;   // Hz at the end (0: no slide)
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double attack = 0.005;
    // May be longer than the note: a length of 0.03 with the default 0.05 starts at 0.03 / 0.05 =
    // 0.6 of full level and falls from there.
    double release = 0.05;  // the tail fades over this span
    double vibratoHz = 0;
    double vibratoDepth = 0;  // fraction of the frequency
    double duty = 0.5;        // square waves only
    // Render applies the filter to any wave, not just noise; the run's saw bass uses it at 700 Hz.
    double lowpass = 0;       // noise: one-pole low-pass cutoff in Hz (0: none)
    // Cutoff at the end of the note, reached by a geometric glide. 0 keeps the cutoff fixed, and
    // it has no effect while lowpass is 0.
    double lowpassEnd = 0;
};

// Deterministic noise so the build produces the same files every time.
struct Lcg {
    uint32_t state = 0x1234567u;
    // Returns a value from -1 up to but not including 1. The state wraps at 32 bits, and the shift
    // keeps the upper 24, as the low bits of such a generator repeat quickly. A shifted value of 0
    // gives -1 and 2^23 gives 0.
    double Next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24) * 2.0 - 1.0;
    }
};

// Multiplies attack ramp, release ramp and decay. With the default note (length 0.1, release
// 0.05), t = 0.075 leaves a tail of 0.025, so the release is at 0.5, the decay at exp(-1.125) =
// 0.32 and the result about 0.16.
double Envelope(const Note& n, double t) {
    if (t < 0 || t > n.length) return 0;
    // A zero attack or release skips the division and means full level at once.
    double a = n.attack > 0 ? std::min(1.0, t / n.attack) : 1.0;
    double tail = n.length - t;
    double r = n.release > 0 ? std::min(1.0, tail / n.release) : 1.0;
    // A gentle exponential decay across the note keeps blips from sounding like organ tones.
    double decay = std::exp(-1.5 * t / std::max(0.01, n.length));
    return a * r * decay;
}

// Adds the note to whatever the buffer holds, so notes may overlap and come in any order of start
// time. The buffer grows to the end of the latest note, with new samples starting at 0.
void Render(std::vector<float>& out, const Note& n, Lcg& rng) {
    size_t first = size_t(n.start * kRate);
    size_t count = size_t(n.length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.f);
    // Phase in cycles, advanced sample by sample. Computing it directly from the current frequency
    // and time would give the wrong pitch during a slide or vibrato.
    double phase = 0;
    double filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double k = n.length > 0 ? t / n.length : 0;
        // The slide is geometric, covering equal musical intervals in equal times: from 1500 to
        // 900 Hz the halfway point is about 1162 Hz, not 1200.
        double f = n.freqEnd > 0 ? n.freq * std::pow(n.freqEnd / n.freq, k) : n.freq;
        // Depth is a fraction of the current pitch: 0.05 at 1000 Hz swings between 950 and 1050.
        if (n.vibratoHz > 0) f *= 1.0 + n.vibratoDepth * std::sin(2 * kPi * n.vibratoHz * t);
        phase += f / kRate;
        // Keeps the phase in 0 to 1, the range the square, triangle and saw formulas below rely
        // on.
        phase -= std::floor(phase);
        double s = 0;
        switch (n.wave) {
            case Wave::Sine:
                s = std::sin(2 * kPi * phase);
                break;
            case Wave::Square:
                // High for the first duty part of the cycle, so 0.25 gives a narrow pulse. The
                // level of 0.6 holds this bright wave below the sine's peak.
                s = phase < n.duty ? 0.6 : -0.6;
                break;
            case Wave::Triangle:
                // Falls from 1 at phase 0 to -1 at 0.5 and climbs back. The note thus begins at
                // the crest, and the attack ramp hides that jump.
                s = 4 * std::abs(phase - 0.5) - 1;
                break;
            case Wave::Saw:
                s = (2 * phase - 1) * 0.7;
                break;
            case Wave::Noise:
                // Draws one number per sample, so lengthening an earlier noise note changes the
                // noise of the later ones in the same file.
                s = rng.Next();
                break;
        }
        if (n.lowpass > 0) {
            double cut = n.lowpassEnd > 0 ? n.lowpass * std::pow(n.lowpassEnd / n.lowpass, k) : n.lowpass;
            // Coefficient of the one-pole filter for this cutoff: 700 Hz gives about 0.095, so the
            // output moves a tenth of the way to the input per sample. It is worked out again for
            // each sample because the cutoff may glide.
            double alpha = 1 - std::exp(-2 * kPi * cut / kRate);
            filtered += alpha * (s - filtered);
            s = filtered;
        }
        out[first + i] += float(s * n.volume * Envelope(n, t));
    }
}

// Equal temperament around note 69 at 440 Hz: 12 steps double the frequency, so 57 is 220 Hz and
// 72 about 523 Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Takes the samples by value because the fades below alter them. Returns false if the file cannot
// be opened or the stream has failed by the end.
bool WriteWav(const std::filesystem::path& path, std::vector<float> samples, bool fadeEdges = true) {
    // Normalise to a common peak so every effect plays at a similar loudness.
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // A peak of 1.6 gives a gain of 0.5. Silence keeps a gain of 1 instead of dividing by zero.
    float gain = peak > 0 ? 0.8f / peak : 1.f;
    // A short fade-in and fade-out avoids clicks at the ends.
    // (A music loop runs on into its own start: no fades there.)
    const size_t edge = fadeEdges ? std::min<size_t>(64, samples.size() / 2) : 0;
    for (size_t i = 0; i < edge; ++i) {
        // Starts at 0, so the first and last samples become exactly silent.
        float w = float(i) / edge;
        samples[i] *= w;
        samples[samples.size() - 1 - i] *= w;
    }
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    // Both helpers write the bytes as they lie in memory. WAV fields are little-endian, so the
    // tool has to run on a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
    // data.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // Size of the format fields that follow, 16 bytes. Their order is fixed by the WAV format:
    // encoding, channels, sample rate, bytes per second, bytes per frame, bits per sample.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (float s : samples) {
        // The scaled peak of 0.8 lands near 26214, and the clamp guards the 16-bit range before
        // the narrowing cast.
        int v = int(std::lround(std::clamp(s * gain, -1.f, 1.f) * 32767));
        u16(uint16_t(int16_t(v)));
    }
    return bool(f);
}

// The name becomes the file name without its extension. The notes are a function, so they are
// built when main reaches the effect.
struct Effect {
    const char* name;
    std::function<std::vector<Note>()> notes;
};

// Spaces the notes by step and fades each over its second half. A length above step makes
// neighbours overlap, and a step of 0 sounds them all together as a chord.
std::vector<Note> Arpeggio(const std::vector<int>& midi, double step, double length, Wave wave,
                           double volume) {
    std::vector<Note> notes;
    for (size_t i = 0; i < midi.size(); ++i) {
        Note n;
        n.start = i * step;
        n.length = length;
        n.freq = Midi(midi[i]);
        n.wave = wave;
        n.volume = volume;
        n.release = length * 0.5;
        notes.push_back(n);
    }
    return notes;
}

std::vector<Effect> Effects() {
    return {
        {"Click",
         [] {
             // A fall from 1500 to 900 Hz within 50 ms is heard as a tap rather than a tone.
             Note n{.length = 0.05, .freq = 1500, .freqEnd = 900, .wave = Wave::Triangle, .release = 0.03};
             return std::vector<Note>{n};
         }},
        {"Win",
         [] {
             // Square and triangle play the same notes at the same times, the triangle giving body
             // to the thinner square.
             auto notes = Arpeggio({72, 76, 79, 84}, 0.11, 0.18, Wave::Square, 0.3);
             auto soft = Arpeggio({72, 76, 79, 84}, 0.11, 0.2, Wave::Triangle, 0.4);
             notes.insert(notes.end(), soft.begin(), soft.end());
             for (int m : {72, 76, 79, 84}) {
                 // Starts at 0.48, while the last arpeggio note (0.33 to 0.51) is still fading, so
                 // the held chord joins on without a gap.
                 notes.push_back(Note{.start = 0.48,
                                      .length = 0.5,
                                      .freq = Midi(m),
                                      .wave = Wave::Triangle,
                                      .volume = 0.3,
                                      .release = 0.35,
                                      .vibratoHz = 6,
                                      .vibratoDepth = 0.004});
             }
             return notes;
         }},
        {"Lose",
         [] {
             std::vector<Note> notes;
             // A falling minor triad: G, E flat, C.
             int seq[] = {67, 63, 60};
             for (int i = 0; i < 3; ++i) {
                 // Notes last 0.24 against a spacing of 0.22 and so overlap slightly. The third is
                 // held for 0.55 and sags to 85 percent of its pitch; a freqEnd of 0 leaves the
                 // others steady.
                 notes.push_back(Note{.start = i * 0.22,
                                      .length = i == 2 ? 0.55 : 0.24,
                                      .freq = Midi(seq[i]),
                                      .freqEnd = i == 2 ? Midi(seq[i]) * 0.85 : 0,
                                      .wave = Wave::Saw,
                                      .volume = 0.35,
                                      .release = 0.15});
                 // An octave below, without the sag, so the bent last note rubs against a steady
                 // one.
                 notes.push_back(Note{.start = i * 0.22,
                                      .length = i == 2 ? 0.55 : 0.24,
                                      .freq = Midi(seq[i] - 12),
                                      .wave = Wave::Triangle,
                                      .volume = 0.4,
                                      .release = 0.15});
             }
             return notes;
         }},
        {"ReviveVar",
         [] {
             std::vector<Note> notes;
             // Both voices climb two octaves and end together at 0.6 s, the second having started
             // 0.05 later with a length of 0.55.
             notes.push_back(Note{.length = 0.6,
                                  .freq = 300,
                                  .freqEnd = 1200,
                                  .wave = Wave::Sine,
                                  .volume = 0.5,
                                  .attack = 0.05,
                                  .release = 0.2,
                                  .vibratoHz = 12,
                                  .vibratoDepth = 0.02});
             notes.push_back(Note{.start = 0.05,
                                  .length = 0.55,
                                  .freq = 450,
                                  .freqEnd = 1800,
                                  .wave = Wave::Triangle,
                                  .volume = 0.25,
                                  .attack = 0.05,
                                  .release = 0.2});
             return notes;
         }},
        {"LevelUp",
         [] {
             auto notes = Arpeggio({72, 76, 79, 84, 88}, 0.07, 0.16, Wave::Square, 0.3);
             for (Note& n : notes) n.duty = 0.25;
             // Begins at 0.35, where a sixth step of 0.07 would fall, so the high note completes
             // the run.
             notes.push_back(Note{.start = 0.35,
                                  .length = 0.3,
                                  .freq = Midi(96),
                                  .wave = Wave::Sine,
                                  .volume = 0.25,
                                  .release = 0.25,
                                  .vibratoHz = 20,
                                  .vibratoDepth = 0.01});
             return notes;
         }},
        {"Purchase",
         [] {
             std::vector<Note> notes;
             for (auto [start, m] : {std::pair{0.0, 88}, std::pair{0.09, 95}}) {
                 notes.push_back(Note{.start = start,
                                      .length = 0.3,
                                      .freq = Midi(m),
                                      .wave = Wave::Sine,
                                      .volume = 0.5,
                                      .release = 0.25});
                 // An inharmonic partial gives the bell-like "ka-ching".
                 notes.push_back(Note{.start = start,
                                      .length = 0.2,
                                      .freq = Midi(m) * 2.76,
                                      .wave = Wave::Sine,
                                      .volume = 0.15,
                                      .release = 0.15});
             }
             // A 30 ms burst of noise marks the first strike.
             notes.push_back(
                 Note{.length = 0.03, .freq = 1, .wave = Wave::Noise, .volume = 0.2, .lowpass = 6000});
             return notes;
         }},
        {"SkillUpgradeVar",
         [] {
             auto notes = Arpeggio({69, 73, 76, 81}, 0.08, 0.2, Wave::Square, 0.28);
             for (Note& n : notes) n.duty = 0.125;
             // With a step of 0 both pad notes start at once and last 0.45, just past the end of
             // the arpeggio at 0.24 + 0.2.
             auto pad = Arpeggio({57, 64}, 0.0, 0.45, Wave::Triangle, 0.3);
             notes.insert(notes.end(), pad.begin(), pad.end());
             return notes;
         }},
        {"BossWarningVar",
         [] {
             std::vector<Note> notes;
             // Six blasts alternate between 240 and 180 Hz, with a sine an octave below. A length
             // of 0.19 in a 0.2 grid leaves a 10 ms gap between them.
             for (int i = 0; i < 6; ++i) {
                 notes.push_back(Note{.start = i * 0.2,
                                      .length = 0.19,
                                      .freq = i % 2 ? 180.0 : 240.0,
                                      .wave = Wave::Square,
                                      .volume = 0.35,
                                      .attack = 0.01,
                                      .release = 0.04});
                 notes.push_back(Note{.start = i * 0.2,
                                      .length = 0.19,
                                      .freq = i % 2 ? 90.0 : 120.0,
                                      .wave = Wave::Sine,
                                      .volume = 0.4,
                                      .attack = 0.01,
                                      .release = 0.04});
             }
             return notes;
         }},
        // The bosses' strikes as they land: a fireball's whoosh and crackle, a knife's ringing
        // slash, a lightning crack with a low rumble, the thump of a split ring appearing.
        {"BossFireball",
         [] {
             // The cutoff glides from 2500 to 400 Hz, passing 1000 Hz halfway, so the noise
             // darkens as it fades; the falling sine adds weight beneath.
             return std::vector<Note>{Note{.length = 0.45,
                                           .freq = 1,
                                           .wave = Wave::Noise,
                                           .volume = 0.6,
                                           .release = 0.3,
                                           .lowpass = 2500,
                                           .lowpassEnd = 400},
                                      Note{.length = 0.35,
                                           .freq = 160,
                                           .freqEnd = 60,
                                           .wave = Wave::Sine,
                                           .volume = 0.5,
                                           .release = 0.2}};
         }},
        {"BossKnife",
         [] {
             // The noise swish leads and the falling high tone enters 0.03 s later.
             return std::vector<Note>{Note{.length = 0.18,
                                           .freq = 1,
                                           .wave = Wave::Noise,
                                           .volume = 0.5,
                                           .release = 0.12,
                                           .lowpass = 9000,
                                           .lowpassEnd = 3000},
                                      Note{.start = 0.03,
                                           .length = 0.3,
                                           .freq = 2600,
                                           .freqEnd = 1900,
                                           .wave = Wave::Triangle,
                                           .volume = 0.25,
                                           .release = 0.25}};
         }},
        {"BossLightning",
         [] {
             // The crack is unfiltered noise with a 1 ms attack. The rumble starts before the
             // crack has ended, which ties the two into one sound.
             return std::vector<Note>{Note{.length = 0.12,
                                           .freq = 1,
                                           .wave = Wave::Noise,
                                           .volume = 0.9,
                                           .attack = 0.001,
                                           .release = 0.08},
                                      Note{.start = 0.05,
                                           .length = 0.6,
                                           .freq = 1,
                                           .wave = Wave::Noise,
                                           .volume = 0.5,
                                           .release = 0.45,
                                           .lowpass = 600,
                                           .lowpassEnd = 120},
                                      Note{.length = 0.5,
                                           .freq = 70,
                                           .freqEnd = 40,
                                           .wave = Wave::Sine,
                                           .volume = 0.5,
                                           .release = 0.35}};
         }},
        {"BossSplit",
         [] {
             // The square drops an octave while the triangle, entering 0.1 s later, rises by a
             // fifth.
             return std::vector<Note>{Note{.length = 0.3,
                                           .freq = 110,
                                           .freqEnd = 55,
                                           .wave = Wave::Square,
                                           .volume = 0.3,
                                           .release = 0.2,
                                           .duty = 0.25},
                                      Note{.start = 0.1,
                                           .length = 0.3,
                                           .freq = 220,
                                           .freqEnd = 330,
                                           .wave = Wave::Triangle,
                                           .volume = 0.3,
                                           .release = 0.2}};
         }},
        {"TNT",
         [] {
             std::vector<Note> notes;
             // The 2 ms attack gives the blast a hard edge; the cutoff then falls from 4000 to 200
             // Hz over a sine sinking to 35 Hz.
             notes.push_back(Note{.length = 0.7,
                                  .freq = 1,
                                  .wave = Wave::Noise,
                                  .volume = 0.9,
                                  .attack = 0.002,
                                  .release = 0.5,
                                  .lowpass = 4000,
                                  .lowpassEnd = 200});
             notes.push_back(Note{.length = 0.5,
                                  .freq = 90,
                                  .freqEnd = 35,
                                  .wave = Wave::Sine,
                                  .volume = 0.9,
                                  .attack = 0.002,
                                  .release = 0.3});
             return notes;
         }},
        {"Coin",
         [] {
             // Two notes a fourth apart, the second starting exactly where the first ends.
             return std::vector<Note>{
                 Note{
                     .length = 0.07, .freq = Midi(83), .wave = Wave::Square, .volume = 0.35, .release = 0.01},
                 Note{.start = 0.07,
                      .length = 0.2,
                      .freq = Midi(88),
                      .wave = Wave::Square,
                      .volume = 0.35,
                      .release = 0.15},
             };
         }},
        {"HealthPickup",
         [] {
             auto notes = Arpeggio({79, 84, 88}, 0.08, 0.2, Wave::Sine, 0.5);
             // The same three notes an octave lower at half the volume.
             auto warm = Arpeggio({67, 72, 76}, 0.08, 0.2, Wave::Triangle, 0.25);
             notes.insert(notes.end(), warm.begin(), warm.end());
             return notes;
         }},
        {"MagnetPickup",
         [] {
             // The second note starts at 0.2 s and 1000 Hz, where the first stops, so the pitch
             // rises and falls in one sweep.
             return std::vector<Note>{
                 Note{.length = 0.2,
                      .freq = 400,
                      .freqEnd = 1000,
                      .wave = Wave::Sine,
                      .volume = 0.5,
                      .release = 0.02,
                      .vibratoHz = 30,
                      .vibratoDepth = 0.05},
                 Note{.start = 0.2,
                      .length = 0.22,
                      .freq = 1000,
                      .freqEnd = 600,
                      .wave = Wave::Sine,
                      .volume = 0.5,
                      .release = 0.15,
                      .vibratoHz = 30,
                      .vibratoDepth = 0.05},
             };
         }},
    };
}

// --- music loops ---
//
// A loop is bars of four beats over a chord progression, built from a few voices that each turn
// the bar's chord into notes. Notes ringing past the end are folded onto the start, so the loop
// plays on without a seam.

struct Chord {
    int root;                // MIDI note of the bass
    // Any number of tones above 0 works, because the arpeggios wrap their index by the size of
    // this list.
    std::vector<int> tones;  // MIDI notes of the chord, low to high
};

struct Loop {
    const char* name;
    double bpm;
    std::vector<Chord> bars;
    // Appends one bar's notes. barStart and beat are in seconds, and notes may ring past the bar.
    std::function<void(std::vector<Note>&, const Chord&, double barStart, double beat)> bar;
};

// Appends a single hit at the given second. Kinds other than 0 and 1 give the hat.
void Drum(std::vector<Note>& notes, double at, int kind) {
    switch (kind) {
        case 0:  // kick
            // The quick fall from 120 to 45 Hz makes a sine sound like a struck drum.
            notes.push_back(Note{.start = at,
                                 .length = 0.18,
                                 .freq = 120,
                                 .freqEnd = 45,
                                 .wave = Wave::Sine,
                                 .volume = 0.7,
                                 .attack = 0.002,
                                 .release = 0.08});
            break;
        case 1:  // snare
            notes.push_back(Note{.start = at,
                                 .length = 0.14,
                                 .freq = 1,
                                 .wave = Wave::Noise,
                                 .volume = 0.22,
                                 .attack = 0.001,
                                 .release = 0.1,
                                 .lowpass = 5000,
                                 .lowpassEnd = 1500});
            break;
        default:  // closed hat
            notes.push_back(Note{.start = at,
                                 .length = 0.035,
                                 .freq = 1,
                                 .wave = Wave::Noise,
                                 .volume = 0.06,
                                 .attack = 0.001,
                                 .release = 0.02,
                                 .lowpass = 11000});
            break;
    }
}

std::vector<Loop> Loops() {
    return {
        // The hall: unhurried, a soft arpeggio over a warm pad, C major.
        {"MusicHall",
         92,
         {{48, {60, 64, 67}},
          {45, {57, 60, 64}},
          {41, {57, 60, 65}},
          {43, {55, 59, 62}},
          {48, {60, 64, 67}},
          {45, {57, 60, 64}},
          {38, {57, 62, 65}},
          {43, {55, 59, 62, 65}}},
         [](std::vector<Note>& notes, const Chord& chord, double at, double beat) {
             // Held for 4.2 beats, so each chord overlaps the next by a fifth of a beat. In the
             // last bar that overhang is what RenderLoop folds back to the start.
             for (int tone : chord.tones)
                 notes.push_back(Note{.start = at,
                                      .length = beat * 4.2,
                                      .freq = Midi(tone),
                                      .wave = Wave::Triangle,
                                      .volume = 0.09,
                                      .attack = 0.25,
                                      .release = 0.6});
             // Bass on the first and third beats, counted from 0.
             for (int b : {0, 2})
                 notes.push_back(Note{.start = at + b * beat,
                                      .length = beat * 1.6,
                                      .freq = Midi(chord.root),
                                      .wave = Wave::Sine,
                                      .volume = 0.35,
                                      .attack = 0.01,
                                      .release = 0.3});
             for (int step = 0; step < 8; ++step) {
                 // Eight eighth notes walk up the chord, the last four an octave higher. For {60,
                 // 64, 67} this gives 60, 64, 67, 60, 76, 79, 72, 76; the four-note chord in the
                 // last bar runs through twice.
                 const int tone = chord.tones[size_t(step) % chord.tones.size()] + (step >= 4 ? 12 : 0);
                 notes.push_back(Note{.start = at + step * beat / 2,
                                      .length = beat * 0.45,
                                      .freq = Midi(tone + 12),
                                      .wave = Wave::Square,
                                      .volume = 0.05,
                                      .attack = 0.004,
                                      .release = 0.12,
                                      .duty = 0.25});
                 // Odd steps are the off-beats.
                 if (step % 2 == 1) Drum(notes, at + step * beat / 2, 2);
             }
         }},
        // A run: driving drums, an eighth-note bass and a quick arpeggio, A minor.
        {"MusicRun",
         128,
         {{45, {57, 60, 64}},
          {41, {57, 60, 65}},
          {48, {55, 60, 64}},
          {43, {55, 59, 62}},
          {45, {57, 60, 64}},
          {41, {57, 60, 65}},
          {43, {55, 59, 62}},
          {40, {56, 59, 64}}},
         [](std::vector<Note>& notes, const Chord& chord, double at, double beat) {
             for (int b = 0; b < 4; ++b) {
                 // Kick on all four beats, snare on the second and fourth, hat halfway between
                 // beats.
                 Drum(notes, at + b * beat, 0);
                 if (b % 2 == 1) Drum(notes, at + b * beat, 1);
                 Drum(notes, at + b * beat + beat / 2, 2);
             }
             // Eighth notes on the root, jumping up an octave on the fourth and eighth.
             for (int step = 0; step < 8; ++step)
                 notes.push_back(Note{.start = at + step * beat / 2,
                                      .length = beat * 0.45,
                                      .freq = Midi(chord.root + (step % 4 == 3 ? 12 : 0)),
                                      .wave = Wave::Saw,
                                      .volume = 0.3,
                                      .attack = 0.003,
                                      .release = 0.06,
                                      .lowpass = 700});
             for (int step = 0; step < 16; ++step) {
                 // With three tones, step * 2 visits them as 0, 2, 1, 0. Adding step / 4 restarts
                 // that pattern on each beat: step 4 gives 8 + 1 = 9, which is tone 0 again. The
                 // chords of this loop all have three tones.
                 const int tone = chord.tones[size_t(step * 2 + step / 4) % chord.tones.size()];
                 notes.push_back(Note{.start = at + step * beat / 4,
                                      .length = beat * 0.22,
                                      .freq = Midi(tone + 12),
                                      .wave = Wave::Square,
                                      .volume = 0.045,
                                      .attack = 0.002,
                                      .release = 0.05,
                                      .duty = 0.3});
             }
             // The pad lasts exactly one bar, its filter at 1500 Hz keeping the saw behind the
             // other voices.
             for (int tone : chord.tones)
                 notes.push_back(Note{.start = at,
                                      .length = beat * 4,
                                      .freq = Midi(tone),
                                      .wave = Wave::Saw,
                                      .volume = 0.05,
                                      .attack = 0.05,
                                      .release = 0.3,
                                      .lowpass = 1500});
         }},
    };
}

// Renders all bars into one buffer cut to the exact loop length. The loop needs at least one bar,
// as the folding divides by that length.
std::vector<float> RenderLoop(const Loop& loop) {
    const double beat = 60.0 / loop.bpm;
    // Rounded once for the whole loop, so errors do not add up per bar: 8 bars at 128 bpm are 32
    // beats of 0.46875 s, or 15 s and 661500 samples.
    const size_t length = size_t(std::lround(loop.bars.size() * 4 * beat * kRate));
    std::vector<Note> notes;
    for (size_t i = 0; i < loop.bars.size(); ++i) loop.bar(notes, loop.bars[i], double(i) * 4 * beat, beat);
    std::vector<float> samples;
    Lcg rng;
    for (const Note& n : notes) Render(samples, n, rng);
    // Grows the buffer if the last note ends early, so a rest at the end keeps its time.
    samples.resize(std::max(samples.size(), length), 0.f);
    // Adds the overhang to the opening samples instead of cutting it off. The modulo copes with a
    // tail longer than the loop, and the target lies below length, so no sample is folded twice.
    for (size_t i = length; i < samples.size(); ++i) samples[i % length] += samples[i];
    samples.resize(length);
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen <output folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int written = 0;
    for (const Effect& e : Effects()) {
        std::vector<float> samples;
        // A new generator per effect keeps a file's noise the same when other effects are added or
        // reordered.
        Lcg rng;
        for (const Note& n : e.notes()) Render(samples, n, rng);
        // 882 samples, more than the 64 of the closing fade in WriteWav, so that fade falls on
        // silence and leaves the last note alone.
        samples.resize(samples.size() + kRate / 50, 0.f);  // 20 ms of silence as a tail
        // The first failed file ends the run with code 1; those already written stay in the
        // folder. A folder that could not be created is noticed here too.
        if (!WriteWav(dir / (std::string(e.name) + ".wav"), samples)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", e.name);
            return 1;
        }
        ++written;
    }
    for (const Loop& loop : Loops()) {
        // Passes false for the edge fades, which would otherwise leave a dip each time the loop
        // restarts.
        if (!WriteWav(dir / (std::string(loop.name) + ".wav"), RenderLoop(loop), false)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", loop.name);
            return 1;
        }
        ++written;
    }
    std::printf("sfxgen: %d effects and music loops in %s\n", written, dir.string().c_str());
    return 0;
}
