#include "Sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace respack {

namespace {

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

double num(const json_t* o, const char* key, double fallback) {
    const json_t* v = json_object_get(o, key);
    return json_is_number(v) ? json_number_value(v) : fallback;
}

std::string text(const json_t* o, const char* key, const std::string& fallback) {
    const json_t* v = json_object_get(o, key);
    return json_is_string(v) ? json_string_value(v) : fallback;
}

int64_t sampleAt(double seconds) { return int64_t(std::llround(seconds * kSampleRate)); }
size_t samplesFor(double seconds) { return size_t(seconds * kSampleRate); }

// Rises from 0 to 1 over `width` with no corner at either end.
double rise(double t, double width) {
    if (t <= 0) return 0;
    if (t >= width) return 1;
    const double s = std::sin(M_PI / 2 * t / width);
    return s * s;
}

// A buffer that notes are mixed into. A looping buffer wraps what runs past
// its end round to its start, so the waveform is continuous across the seam;
// a one-shot buffer grows to hold whatever rings on, so nothing is cut off.
class Track {
public:
    static Track loop(size_t samples) { return Track(samples, true); }
    static Track oneShot() { return Track(0, false); }
    void add(int64_t i, double v) {
        if (loop_) {
            const int64_t n = int64_t(pcm_.size());
            pcm_[size_t(((i % n) + n) % n)] += float(v);
            return;
        }
        if (i < 0) return;
        if (size_t(i) >= pcm_.size()) pcm_.resize(size_t(i) + 1, 0.f);
        pcm_[size_t(i)] += float(v);
    }
    std::vector<float>& pcm() { return pcm_; }

private:
    Track(size_t samples, bool loop) : pcm_(samples, 0.f), loop_(loop) {}
    std::vector<float> pcm_;
    bool loop_;
};

// Deterministic white noise: the pack is the same on every build.
class Noise {
public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) / double(1ULL << 53) * 2.0 - 1.0;
    }

private:
    uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

// A two-pole filter after the usual audio cookbook formulas: twelve decibels
// an octave, so a cut-off really takes the edge off noise where a one-pole
// filter leaves it bright.
class Biquad {
public:
    static Biquad lowPass(double hz, double q = M_SQRT1_2) { return make(hz, q, false); }
    static Biquad highPass(double hz, double q = M_SQRT1_2) { return make(hz, q, true); }
    double operator()(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    static Biquad make(double hz, double q, bool high) {
        const double w = 2 * M_PI * std::min(hz, 0.45 * kSampleRate) / kSampleRate;
        const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        Biquad f;
        f.b1_ = (high ? -(1 + c) : 1 - c) / a0;
        f.b0_ = f.b2_ = (high ? (1 + c) : 1 - c) / 2 / a0;
        f.a1_ = -2 * c / a0;
        f.a2_ = (1 - alpha) / a0;
        return f;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// How an instrument sounds: its partials (as ratios of the note's pitch, each
// with its own extra damping a second), a smooth attack, an exponential decay
// while the note is held and a release after it. `vibrato` is a depth
// (fraction of the pitch) that fades in after the attack; `chorus` doubles
// every partial slightly sharp, which warms a held chord.
struct Partial {
    double ratio, amp, damp;
};
struct Timbre {
    std::vector<Partial> partials;
    double attack, decay, release;
    double vibrato = 0, chorus = 0;
};

const Timbre& timbre(const std::string& name) {
    static const std::map<std::string, Timbre> table{
        // Soft mallets on wooden bars: the bar's two-octave and tenth
        // overtones die away almost at once, the note itself rings a little.
        {"marimba", {{{1, 1, 0}, {4, 0.16, 9}, {9.9, 0.035, 24}}, 0.003, 0.38, 0.40}},
        // A toy glockenspiel: inharmonic steel, long ring, used quietly.
        {"glock", {{{1, 1, 0}, {2.76, 0.22, 3}, {5.40, 0.08, 7}, {8.93, 0.03, 12}}, 0.002, 0.65, 0.9}},
        {"bell", {{{1, 1, 0}, {2.0, 0.45, 1.5}, {3.01, 0.22, 3}, {4.17, 0.12, 4.8}, {5.43, 0.06, 6.6}}, 0.004, 0.55, 1.2}},
        // A breathy sine with a little vibrato, held for as long as written.
        {"flute", {{{1, 1, 0}, {2, 0.14, 0}, {3, 0.045, 0}}, 0.07, 8.0, 0.18, 0.0035}},
        {"pad", {{{1, 1, 0}, {2, 0.22, 0.3}, {3, 0.08, 0.6}, {4, 0.03, 1}}, 0.22, 3.0, 0.45, 0, 0.0025}},
        {"bass", {{{1, 1, 0}, {2, 0.32, 1.5}, {3, 0.08, 3}}, 0.012, 0.7, 0.14}},
        // The short ring of a wooden button and of steel blades.
        {"wood", {{{1, 1, 0}, {2.71, 0.3, 30}, {5.2, 0.1, 60}}, 0.0015, 0.035, 0.03}},
        {"steel", {{{1, 1, 0}, {1.47, 0.6, 10}, {2.09, 0.35, 20}, {2.93, 0.2, 30}}, 0.001, 0.03, 0.03}},
    };
    auto it = table.find(name);
    if (it == table.end()) throw std::runtime_error("unknown voice \"" + name + "\"");
    return it->second;
}

// One note, mixed in at `start` seconds, held `length` seconds and then let go.
void note(Track& track, const Timbre& tb, double start, double midi, double length, double gain) {
    const double hz = midiToHz(midi);
    const double total = length + tb.release;
    const int copies = tb.chorus > 0 ? 2 : 1;
    std::vector<double> phase(tb.partials.size() * size_t(copies), 0.0);
    const int64_t first = sampleAt(start), count = sampleAt(total);
    for (int64_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const double let = t > length ? 1 - rise(t - length, tb.release) : 1;
        const double env = rise(t, tb.attack) * std::exp(-t / tb.decay) * let;
        const double bend = 1 + tb.vibrato * std::sin(2 * M_PI * 5.0 * t) * rise(t - 0.2, 0.3);
        double s = 0;
        for (size_t k = 0; k < tb.partials.size(); ++k) {
            const Partial& p = tb.partials[k];
            const double a = p.amp * std::exp(-t * p.damp) / copies;
            for (int c = 0; c < copies; ++c) {
                double& ph = phase[k * size_t(copies) + size_t(c)];
                ph += 2 * M_PI * hz * p.ratio * bend * (1 + c * tb.chorus) / kSampleRate;
                s += a * std::sin(ph);
            }
        }
        track.add(first + i, gain * env * s);
    }
}

// Attack, exponential decay, and a smooth fade over the last 20 ms so that a
// burst ends at silence.
double envelope(double t, double attack, double decay, double length) {
    if (t < 0 || t > length) return 0;
    return rise(t, attack) * std::exp(-(t - std::min(t, attack)) / decay) * rise(length - t, std::min(0.02, length / 2));
}

// Noise between `lowCut` and `highCut` Hz: from a soft puff to a hiss.
void noiseBurst(Track& track, Noise& noise, double start, double length, double attack, double decay, double lowCut,
                double highCut, double gain) {
    Biquad high = Biquad::highPass(lowCut), low = Biquad::lowPass(highCut), low2 = Biquad::lowPass(highCut);
    const int64_t first = sampleAt(start), count = sampleAt(length);
    for (int64_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        track.add(first + i, gain * envelope(t, attack, decay, length) * low2(low(high(noise.next()))));
    }
}

// A pitch sweep from `fromHz` to `toHz`: the bubbly part of a pop.
void sweep(Track& track, double start, double length, double fromHz, double toHz, double gain) {
    double phase = 0;
    const int64_t first = sampleAt(start), count = sampleAt(length);
    for (int64_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const double hz = fromHz * std::pow(toHz / fromHz, t / length);
        phase += 2 * M_PI * hz / kSampleRate;
        track.add(first + i, gain * envelope(t, 0.003, length * 0.5, length) * std::sin(phase));
    }
}

void normalise(std::vector<float>& pcm, double peak) {
    float top = 0;
    for (float v : pcm) top = std::max(top, std::abs(v));
    if (top <= 0) return;
    const float k = float(peak / top);
    for (float& v : pcm) v *= k;
}

// An effect starts from silence and comes back to it: a sound that begins or
// ends far from zero is heard as a click. What rings on below -80 dB of the
// peak is cut, the last 15 ms fade out, and a moment of silence stands at
// either end: 8 ms before the sound, which is where the MP3 coder spreads
// the faint noise that comes before a sharp attack (and far below anything a
// tap could feel as late), and 5 ms after it.
constexpr double kLeadSeconds = 0.008;
void settle(std::vector<float>& pcm) {
    float top = 0;
    for (float v : pcm) top = std::max(top, std::abs(v));
    size_t end = pcm.size();
    while (end > 0 && std::abs(pcm[end - 1]) < top * 1e-4f) --end;
    pcm.resize(end);
    const size_t fadeOut = std::min(samplesFor(0.015), pcm.size() / 4), fadeIn = std::min(samplesFor(0.001), pcm.size() / 4);
    for (size_t i = 0; i < fadeOut; ++i) pcm[pcm.size() - 1 - i] *= float(rise(double(i) / double(fadeOut), 1.0));
    for (size_t i = 0; i < fadeIn; ++i) pcm[i] *= float(rise(double(i) / double(fadeIn), 1.0));
    pcm.insert(pcm.begin(), samplesFor(kLeadSeconds), 0.f);
    pcm.insert(pcm.end(), samplesFor(0.005), 0.f);
}

// A small room round the tune: parallel damped combs, then allpasses (the
// classic recipe; no library in the distribution does this for a buffer
// without pulling in a whole audio framework). It runs over the loop twice and
// keeps the second pass, so the ring of the last bars is already in the first
// ones and the loop stays seamless.
void addRoom(std::vector<float>& pcm, double wet) {
    struct Line {
        std::vector<double> buf;
        size_t at = 0;
        double store = 0;
        double& here() { return buf[at]; }
        void step() { at = (at + 1) % buf.size(); }
    };
    std::vector<Line> combs, allpasses;
    for (int d : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) combs.push_back({std::vector<double>(size_t(d)), 0, 0});
    for (int d : {556, 441, 341, 225}) allpasses.push_back({std::vector<double>(size_t(d)), 0, 0});
    const double feedback = 0.80, damp = 0.35;
    std::vector<float> out(pcm.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < pcm.size(); ++i) {
            const double x = pcm[i] * 0.015;
            double y = 0;
            for (Line& c : combs) {
                const double o = c.here();
                c.store = o * (1 - damp) + c.store * damp;
                c.here() = x + c.store * feedback;
                c.step();
                y += o;
            }
            for (Line& a : allpasses) {
                const double b = a.here();
                a.here() = y + b * 0.5;
                a.step();
                y = b - y;
            }
            if (pass == 1) out[i] = float(pcm[i] + wet * y);
        }
    pcm.swap(out);
}

using Instrument = std::vector<float> (*)(const json_t*);

std::vector<float> click(const json_t* r) {
    Track t = Track::oneShot();
    Noise n;
    note(t, timbre("wood"), 0, num(r, "midi", 91), 0.03, 1.0);
    noiseBurst(t, n, 0, 0.014, 0.0008, 0.003, 1800, 6000, 0.35);  // the knock of the finger on the button
    return t.pcm();
}

std::vector<float> chime(const json_t* r) {
    const json_t* notes = json_object_get(r, "notes");
    const double step = num(r, "step", 0.09);
    Track t = Track::oneShot();
    for (size_t i = 0; i < json_array_size(notes); ++i)
        note(t, timbre("bell"), step * double(i), json_number_value(json_array_get(notes, i)), 0.2,
             1.0 - 0.08 * double(i));
    return t.pcm();
}

// A little camera: the blades open with a tick, and close a moment later with
// a fuller clack. Each is a crack of mid-band noise, the short ring of the
// metal and a knock of the body, all in the band a phone's speaker plays, so
// the shutter stands out over the music.
std::vector<float> shutter(const json_t* r) {
    Track t = Track::oneShot();
    Noise n;
    const double gap = num(r, "gap", 0.09);
    auto clack = [&](double at, double gain, double ringMidi, double bodyHz) {
        noiseBurst(t, n, at, 0.07, 0.0015, 0.02, 1200, 6000, gain);
        note(t, timbre("steel"), at, ringMidi, 0.04, 0.5 * gain);
        sweep(t, at, 0.08, bodyHz, bodyHz * 0.7, 0.55 * gain);
    };
    clack(0.0, 0.8, 93, 520);
    clack(gap, 1.0, 89, 400);
    // Rounded off at the top, as a small speaker would, so that the clacks
    // are loud for their peak rather than one needle of a peak.
    std::vector<float>& pcm = t.pcm();
    float top = 0;
    for (float v : pcm) top = std::max(top, std::abs(v));
    const double drive = num(r, "drive", 1);
    if (top > 0 && drive > 1)
        for (float& v : pcm) v = float(std::tanh(drive * v / top));
    return pcm;
}

std::vector<float> pop(const json_t* r) {
    Track t = Track::oneShot();
    Noise n;
    sweep(t, 0, 0.16, num(r, "from", 1100), num(r, "to", 240), 1.0);
    noiseBurst(t, n, 0, 0.015, 0.0005, 0.005, 800, 4000, 0.4);
    note(t, timbre("marimba"), 0.05, num(r, "midi", 84), 0.05, 0.3);
    return t.pcm();
}

// One soft puff of a trigger spray: noise with its top rolled off well below
// the hiss of the air, so that it reads as a gentle "pff" even twice a second
// for a minute.
std::vector<float> hiss(const json_t* r) {
    const double length = num(r, "seconds", 0.3);
    Track t = Track::oneShot();
    Noise n;
    noiseBurst(t, n, 0, length, 0.03, length * 0.45, num(r, "low", 500), num(r, "high", 2600), 1.0);
    return t.pcm();
}

std::vector<float> snip(const json_t* r) {
    const int snips = int(num(r, "snips", 2));
    Track t = Track::oneShot();
    Noise n;
    for (int i = 0; i < snips; ++i) {
        const double at = 0.12 * i;
        noiseBurst(t, n, at, 0.05, 0.0015, 0.015, 2200, 7000, 1.0);
        note(t, timbre("steel"), at, 98 + i, 0.04, 0.5);  // the ring of the blades
    }
    return t.pcm();
}

// Notes given as [beat, midi, beats] at `tempo` beats a minute.
std::vector<float> jingle(const json_t* r) {
    const double beat = 60.0 / num(r, "tempo", 132);
    const json_t* notes = json_object_get(r, "notes");
    Track t = Track::oneShot();
    for (size_t i = 0; i < json_array_size(notes); ++i) {
        const json_t* n = json_array_get(notes, i);
        const double at = json_number_value(json_array_get(n, 0)) * beat;
        const double midi = json_number_value(json_array_get(n, 1));
        const double len = json_number_value(json_array_get(n, 2)) * beat;
        note(t, timbre("marimba"), at, midi, len, 0.8);
        note(t, timbre("bell"), at, midi + 12, len * 0.5, 0.18);  // sparkle an octave up
    }
    return t.pcm();
}

// ---- The background tune ------------------------------------------------

// "C5", "F#4", "Bb3" as MIDI numbers (C4 is 60).
int pitchOf(const std::string& name) {
    static const std::map<char, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    auto it = name.empty() ? letters.end() : letters.find(name[0]);
    if (it == letters.end()) throw std::runtime_error("not a note: \"" + name + "\"");
    size_t at = 1;
    int pc = it->second;
    if (at < name.size() && name[at] == '#') ++pc, ++at;
    else if (at < name.size() && name[at] == 'b') --pc, ++at;
    if (at >= name.size()) throw std::runtime_error("note without an octave: \"" + name + "\"");
    return 12 * (std::stoi(name.substr(at)) + 1) + pc;
}

// A melody step: a note ("E5" or a MIDI number), "-" (or -1) holds the one
// before, "." (or 0) is a rest.
constexpr int kHold = -1, kRest = 0;
int stepOf(const json_t* v) {
    if (json_is_number(v)) return int(json_number_value(v));
    const std::string s = json_is_string(v) ? json_string_value(v) : "";
    if (s == "-") return kHold;
    if (s == ".") return kRest;
    return pitchOf(s);
}

// "C", "Am", "Dm7", "G7", "Fmaj7", "Gsus4", "C6", "C/E": the pitch classes
// above the root, and the bass note's pitch class.
struct Chord {
    int root = 0, bass = 0;
    std::vector<int> tones;  // semitones above the root, the root first
};
Chord chordOf(const std::string& name) {
    Chord c;
    const size_t slash = name.find('/');
    const std::string head = name.substr(0, slash);
    c.root = pitchOf(head.substr(0, head.size() > 1 && (head[1] == '#' || head[1] == 'b') ? 2 : 1) + "4") % 12;
    std::string kind = head.substr(head.size() > 1 && (head[1] == '#' || head[1] == 'b') ? 2 : 1);
    static const std::map<std::string, std::vector<int>> kinds{
        {"", {0, 4, 7}},        {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},     {"6", {0, 4, 7, 9}},  {"add9", {0, 4, 7, 14}},
    };
    auto it = kinds.find(kind);
    if (it == kinds.end()) throw std::runtime_error("unknown chord \"" + name + "\"");
    c.tones = it->second;
    c.bass = slash == std::string::npos ? c.root : pitchOf(name.substr(slash + 1) + "4") % 12;
    return c;
}

// The chord's tones, each put in the octave from `low` up: a close voicing
// that moves little from chord to chord.
std::vector<int> voiced(const Chord& c, int low) {
    std::vector<int> notes;
    for (int t : c.tones) notes.push_back(low + (((c.root + t - low) % 12) + 12) % 12);
    std::sort(notes.begin(), notes.end());
    return notes;
}

// A bar's chords: one name, or several separated by spaces that share the bar.
std::vector<Chord> barChords(const std::string& names) {
    std::vector<Chord> chords;
    std::istringstream in(names);
    for (std::string name; in >> name;) chords.push_back(chordOf(name));
    if (chords.empty()) throw std::runtime_error("a bar without a chord");
    return chords;
}

struct Mix {
    double lead = 0.40, doubling = 0.12, pad = 0.075, arp = 0.11, bass = 0.34, shaker = 0.06;
};

// One section of the tune: its chords (a bar each), a melody in eighth notes
// and which parts play. Starts at `at` seconds; returns the bars it took.
size_t section(Track& t, Noise& n, const json_t* s, double at, double bar, const std::vector<int>& scale) {
    const Mix mix;
    const double beat = bar / 4, eighth = beat / 2;
    const json_t* chords = json_object_get(s, "chords");
    const json_t* parts = json_object_get(s, "parts");
    const size_t bars = json_array_size(chords);
    if (bars == 0) throw std::runtime_error("a section without chords");
    const double padGain = num(parts, "pad", 0), arpGain = num(parts, "arp", 0), shaker = num(parts, "shaker", 0);
    const int arpRate = int(num(parts, "arpRate", 8));
    const std::string bassStyle = text(parts, "bass", "root-fifth");

    for (size_t b = 0; b < bars; ++b) {
        const double start = at + double(b) * bar;
        const std::vector<Chord> inBar = barChords(json_string_value(json_array_get(chords, b)));
        const double share = bar / double(inBar.size());
        const Chord next = barChords(json_string_value(json_array_get(chords, (b + 1) % bars))).front();
        for (size_t k = 0; k < inBar.size(); ++k) {
            const Chord& c = inBar[k];
            const double from = start + double(k) * share;
            if (padGain > 0)
                for (int m : voiced(c, 55)) note(t, timbre("pad"), from, m, share * 0.92, mix.pad * padGain);
            if (arpGain > 0) {
                const std::vector<int> tones = voiced(c, 60);
                const double step = bar / arpRate;
                const int steps = int(std::lround(share / step));
                for (int i = 0; i < steps; ++i) {
                    // up and down the chord: 1 3 5 3 1 3 5 3 …
                    const size_t cycle = 2 * (tones.size() - 1);
                    const size_t pos = size_t(i) % cycle, idx = pos < tones.size() ? pos : cycle - pos;
                    note(t, timbre("marimba"), from + i * step, tones[idx], step, mix.arp * arpGain * (i % 2 ? 0.8 : 1));
                }
            }
            const int root = 36 + c.bass;  // C2 … B2
            if (bassStyle == "long") {
                note(t, timbre("bass"), from, root, share * 0.95, mix.bass);
            } else if (bassStyle == "walk" && inBar.size() == 1) {
                // root, third, fifth, then the scale step below the next root
                const int third = root + c.tones[1], fifth = root + 7;
                const int target = 36 + next.bass;
                int lead = target - 1;
                if (std::find(scale.begin(), scale.end(), ((lead % 12) + 12) % 12) == scale.end()) --lead;
                const int walk[] = {root, third, fifth, lead};
                for (int q = 0; q < 4; ++q) note(t, timbre("bass"), from + q * beat, walk[q], beat * 0.85, mix.bass * (q ? 0.75 : 1));
            } else {  // root on the first beat of the chord, the fifth half-way
                note(t, timbre("bass"), from, root, share * 0.4, mix.bass);
                note(t, timbre("bass"), from + share / 2, root + 7, share * 0.4, mix.bass * 0.8);
            }
        }
        if (shaker > 0)
            for (int e = 0; e < 8; ++e)
                noiseBurst(t, n, start + e * eighth, 0.045, 0.002, 0.012, 3500, 8000, mix.shaker * shaker * (e % 2 ? 1.0 : 0.5));
    }

    auto line = [&](const json_t* steps, const std::string& voice, double gain, int transpose) {
        const size_t count = json_array_size(steps);
        for (size_t i = 0; i < count; ++i) {
            const int m = stepOf(json_array_get(steps, i));
            if (m <= 0) continue;
            size_t held = 1;
            while (i + held < count && stepOf(json_array_get(steps, i + held)) == kHold) ++held;
            // a lighter touch off the beat, as a player would
            const double accent = i % 8 == 0 ? 1.0 : i % 2 == 0 ? 0.9 : 0.8;
            note(t, timbre(voice), at + double(i) * eighth, m + transpose, double(held) * eighth, gain * accent);
        }
    };
    const json_t* melody = json_object_get(s, "melody");
    if (json_array_size(melody) > bars * 8) throw std::runtime_error("a melody longer than its section");
    line(melody, text(parts, "lead", "marimba"), mix.lead * num(parts, "leadGain", 1), 0);
    if (json_object_get(parts, "double"))
        line(melody, text(parts, "double", "glock"), mix.doubling * num(parts, "doubleGain", 1), 12);
    return bars;
}

// The background tune: sections (a few bars of chords each, a melody in
// eighth notes and the parts that play) strung together by "form". Every bar
// is `barSamples` long; the whole is a whole number of MP3 frames, every note
// and the room's ring that run past the end wrap round to the start, so the
// loop has no seam.
std::vector<float> tune(const json_t* r) {
    const size_t barSamples = size_t(num(r, "barSamples", 105984));
    const json_t* sections = json_object_get(r, "sections");
    const json_t* form = json_object_get(r, "form");
    size_t bars = 0;
    for (size_t i = 0; i < json_array_size(form); ++i) {
        const json_t* s = json_object_get(sections, json_string_value(json_array_get(form, i)));
        if (!s) throw std::runtime_error("the tune's form names a section it does not have");
        bars += json_array_size(json_object_get(s, "chords"));
    }
    if (bars == 0) throw std::runtime_error("a tune without bars");
    if ((barSamples * bars) % kFrameSamples != 0)
        throw std::runtime_error("tune length is not a whole number of MP3 frames");
    std::vector<int> scale;
    for (int pc : {0, 2, 4, 5, 7, 9, 11}) scale.push_back((pc + int(num(r, "key", 0))) % 12);

    Track t = Track::loop(barSamples * bars);
    Noise n;
    const double bar = double(barSamples) / kSampleRate;
    size_t at = 0;
    for (size_t i = 0; i < json_array_size(form); ++i)
        at += section(t, n, json_object_get(sections, json_string_value(json_array_get(form, i))), double(at) * bar, bar,
                      scale);
    addRoom(t.pcm(), num(r, "room", 0.3));
    return t.pcm();
}

struct Kind {
    Instrument make;
    bool loops;
};

const std::map<std::string, Kind>& instruments() {
    static const std::map<std::string, Kind> table{
        {"click", {click, false}}, {"chime", {chime, false}}, {"shutter", {shutter, false}}, {"pop", {pop, false}},
        {"hiss", {hiss, false}},   {"snip", {snip, false}},   {"jingle", {jingle, false}},   {"tune", {tune, true}},
    };
    return table;
}

}  // namespace

std::vector<float> synthesise(const json_t* recipe) {
    const json_t* fn = json_object_get(recipe, "fn");
    auto it = instruments().find(json_is_string(fn) ? json_string_value(fn) : "");
    if (it == instruments().end()) throw std::runtime_error("unknown instrument");
    std::vector<float> pcm = it->second.make(recipe);
    if (!it->second.loops) settle(pcm);
    normalise(pcm, num(recipe, "peak", 0.8));

    return pcm;
}

void writeMp3(const std::string& file, const std::vector<float>& pcm, int kbps) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf) throw std::runtime_error("LAME would not start");
    lame_set_num_channels(gf.get(), 1);
    lame_set_in_samplerate(gf.get(), kSampleRate);
    lame_set_out_samplerate(gf.get(), kSampleRate);
    lame_set_mode(gf.get(), MONO);
    lame_set_brate(gf.get(), kbps);
    lame_set_quality(gf.get(), 2);
    lame_set_bWriteVbrTag(gf.get(), 1);  // the info tag carries delay and padding
    if (lame_init_params(gf.get()) < 0) throw std::runtime_error("LAME refused its settings");

    std::vector<unsigned char> out;
    std::vector<unsigned char> chunk(size_t(1.25 * 8192 + 7200));
    const size_t step = 8192;
    for (size_t at = 0; at < pcm.size(); at += step) {
        int n = int(std::min(step, pcm.size() - at));
        int got = lame_encode_buffer_ieee_float(gf.get(), pcm.data() + at, pcm.data() + at, n, chunk.data(),
                                                int(chunk.size()));
        if (got < 0) throw std::runtime_error("LAME failed to encode " + file);
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    int got = lame_encode_flush(gf.get(), chunk.data(), int(chunk.size()));
    if (got < 0) throw std::runtime_error("LAME failed to flush " + file);
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);

    // LAME left room for the info frame at the start; fill it in now that
    // the totals are known.
    std::vector<unsigned char> tag(4096);
    size_t tagSize = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag.begin(), tag.begin() + long(tagSize), out.begin());

    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file);
    size_t written = std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    if (written != out.size()) throw std::runtime_error("short write on " + file);
}

}  // namespace respack
