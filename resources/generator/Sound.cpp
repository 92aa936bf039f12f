#include "Sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace respack {

namespace {

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

double num(const json_t* o, const char* key, double fallback) {
    const json_t* v = json_object_get(o, key);
    return json_is_number(v) ? json_number_value(v) : fallback;
}

// A buffer that notes are mixed into. A looping buffer wraps what runs past
// its end round to its start, so the waveform is continuous across the seam.
class Track {
public:
    Track(size_t samples, bool loop) : pcm_(samples, 0.f), loop_(loop) {}
    void add(int64_t i, double v) {
        if (loop_) {
            int64_t n = int64_t(pcm_.size());
            pcm_[size_t(((i % n) + n) % n)] += float(v);
        } else if (i >= 0 && size_t(i) < pcm_.size()) {
            pcm_[size_t(i)] += float(v);
        }
    }
    std::vector<float>& pcm() { return pcm_; }

private:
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

// Attack-then-exponential-decay envelope with a short release so that no
// note ends in a click.
double envelope(double t, double attack, double decay, double length) {
    if (t < 0 || t > length) return 0;
    double a = t < attack ? t / attack : 1.0;
    double d = std::exp(-(t - std::min(t, attack)) / decay);
    double tail = std::min(1.0, (length - t) / 0.02);
    return a * d * tail;
}

enum class Voice { Bell, Pluck, Pad, Bass };

// One pitched note of an instrument, mixed in at `start` seconds.
void note(Track& track, Voice voice, double start, double midi, double length, double gain) {
    const double hz = midiToHz(midi);
    struct Partial { double ratio, amp; };
    std::vector<Partial> partials;
    double attack = 0.004, decay = 0.35, tail = length;
    switch (voice) {
        case Voice::Bell:
            partials = {{1, 1}, {2.0, 0.45}, {3.01, 0.22}, {4.17, 0.12}, {5.43, 0.06}};
            decay = 0.55;
            tail = length + 1.2;
            break;
        case Voice::Pluck:  // a soft marimba
            partials = {{1, 1}, {2, 0.25}, {4, 0.08}};
            decay = 0.22;
            tail = length + 0.35;
            break;
        case Voice::Pad:
            partials = {{1, 1}, {2, 0.18}, {3, 0.07}};
            attack = 0.06;
            decay = 1.6;
            tail = length + 0.25;
            break;
        case Voice::Bass:
            partials = {{1, 1}, {2, 0.3}};
            attack = 0.008;
            decay = 0.5;
            tail = length + 0.15;
            break;
    }
    const int64_t first = int64_t(std::llround(start * kSampleRate));
    const int64_t count = int64_t(tail * kSampleRate);
    for (int64_t i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        double e = envelope(t, attack, decay, tail);
        double s = 0;
        for (const auto& p : partials) s += p.amp * std::sin(2 * M_PI * hz * p.ratio * t) * std::exp(-t * (p.ratio - 1) * 1.5);
        track.add(first + i, gain * e * s);
    }
}

// Filtered noise burst: `lowCut`/`highCut` in Hz shape it from a rumble to a hiss.
void noiseBurst(Track& track, Noise& noise, double start, double length, double attack, double decay, double lowCut,
                double highCut, double gain) {
    const double aHigh = std::exp(-2 * M_PI * highCut / kSampleRate);
    const double aLow = std::exp(-2 * M_PI * lowCut / kSampleRate);
    double lp = 0, lpSlow = 0;
    const int64_t first = int64_t(std::llround(start * kSampleRate));
    const int64_t count = int64_t(length * kSampleRate);
    for (int64_t i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        double x = noise.next();
        lp = (1 - aHigh) * x + aHigh * lp;               // remove what is above highCut
        lpSlow = (1 - aLow) * lp + aLow * lpSlow;         // and what is below lowCut
        track.add(first + i, gain * envelope(t, attack, decay, length) * (lp - lpSlow));
    }
}

// A pitch sweep from `fromHz` to `toHz`: the bubbly part of a pop.
void sweep(Track& track, double start, double length, double fromHz, double toHz, double gain) {
    double phase = 0;
    const int64_t first = int64_t(std::llround(start * kSampleRate));
    const int64_t count = int64_t(length * kSampleRate);
    for (int64_t i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        double hz = fromHz * std::pow(toHz / fromHz, t / length);
        phase += 2 * M_PI * hz / kSampleRate;
        track.add(first + i, gain * envelope(t, 0.003, length * 0.5, length) * std::sin(phase));
    }
}

void normalise(std::vector<float>& pcm, double peak) {
    float top = 0;
    for (float v : pcm) top = std::max(top, std::abs(v));
    if (top <= 0) return;
    float k = float(peak / top);
    for (float& v : pcm) v *= k;
}

size_t samplesFor(double seconds) { return size_t(seconds * kSampleRate); }

using Instrument = std::vector<float> (*)(const json_t*);

std::vector<float> click(const json_t* r) {
    Track t(samplesFor(0.09), false);
    Noise n;
    note(t, Voice::Pluck, 0, num(r, "midi", 90), 0.02, 1.0);
    noiseBurst(t, n, 0, 0.012, 0.0005, 0.004, 2000, 9000, 0.6);
    return t.pcm();
}

std::vector<float> chime(const json_t* r) {
    const json_t* notes = json_object_get(r, "notes");
    double step = num(r, "step", 0.09);
    Track t(samplesFor(step * double(json_array_size(notes)) + 1.6), false);
    for (size_t i = 0; i < json_array_size(notes); ++i)
        note(t, Voice::Bell, step * double(i), json_number_value(json_array_get(notes, i)), 0.2, 1.0 - 0.08 * double(i));
    return t.pcm();
}

std::vector<float> shutter(const json_t*) {
    Track t(samplesFor(0.32), false);
    Noise n;
    noiseBurst(t, n, 0.00, 0.05, 0.001, 0.012, 1500, 7000, 1.0);   // the blade opening
    sweep(t, 0.0, 0.04, 180, 90, 0.5);                               // a soft body thump
    noiseBurst(t, n, 0.11, 0.07, 0.001, 0.018, 1200, 6000, 0.9);   // and closing
    sweep(t, 0.11, 0.05, 160, 80, 0.45);
    return t.pcm();
}

std::vector<float> pop(const json_t* r) {
    Track t(samplesFor(0.26), false);
    Noise n;
    sweep(t, 0, 0.16, num(r, "from", 1100), num(r, "to", 240), 1.0);
    noiseBurst(t, n, 0, 0.015, 0.0005, 0.005, 800, 6000, 0.5);
    note(t, Voice::Pluck, 0.05, num(r, "midi", 84), 0.05, 0.3);
    return t.pcm();
}

std::vector<float> hiss(const json_t* r) {
    double length = num(r, "seconds", 0.6);
    Track t(samplesFor(length + 0.05), false);
    Noise n;
    // Two quick puffs of a trigger spray, high and airy.
    noiseBurst(t, n, 0, length * 0.45, 0.02, 0.25, 3500, 14000, 1.0);
    noiseBurst(t, n, length * 0.5, length * 0.5, 0.02, 0.22, 3500, 14000, 0.85);
    return t.pcm();
}

std::vector<float> snip(const json_t* r) {
    int snips = int(num(r, "snips", 2));
    Track t(samplesFor(0.12 * snips + 0.12), false);
    Noise n;
    for (int i = 0; i < snips; ++i) {
        double at = 0.12 * i;
        noiseBurst(t, n, at, 0.03, 0.0008, 0.008, 2500, 12000, 1.0);
        note(t, Voice::Pluck, at, 100 + i, 0.02, 0.35);  // the ring of the blades
    }
    return t.pcm();
}

// Notes given as [beat, midi, beats] at `tempo` beats a minute.
std::vector<float> jingle(const json_t* r) {
    double beat = 60.0 / num(r, "tempo", 132);
    const json_t* notes = json_object_get(r, "notes");
    double end = 0;
    for (size_t i = 0; i < json_array_size(notes); ++i) {
        const json_t* n = json_array_get(notes, i);
        end = std::max(end, (json_number_value(json_array_get(n, 0)) + json_number_value(json_array_get(n, 2))) * beat);
    }
    Track t(samplesFor(end + 1.4), false);
    for (size_t i = 0; i < json_array_size(notes); ++i) {
        const json_t* n = json_array_get(notes, i);
        double at = json_number_value(json_array_get(n, 0)) * beat;
        double midi = json_number_value(json_array_get(n, 1));
        double len = json_number_value(json_array_get(n, 2)) * beat;
        note(t, Voice::Pluck, at, midi, len, 0.8);
        note(t, Voice::Bell, at, midi + 12, len * 0.5, 0.18);  // sparkle an octave up
    }
    return t.pcm();
}

std::vector<int> triad(const std::string& name) {
    static const std::map<char, int> roots{{'C', 60}, {'D', 62}, {'E', 64}, {'F', 65}, {'G', 67}, {'A', 69}, {'B', 71}};
    auto it = roots.find(name.empty() ? 'C' : name[0]);
    int root = it == roots.end() ? 60 : it->second;
    bool minor = name.size() > 1 && name[1] == 'm';
    if (root > 64) root -= 12;  // keep the chords in one comfortable range
    return {root, root + (minor ? 3 : 4), root + 7};
}

// The background tune: bars of chords with a bass, a melody in eighth notes
// (0 rests, -1 holds the previous note) and a soft shaker. The length is a
// whole number of bars AND of MP3 frames, and every note that rings past the
// end wraps round to the start, so the loop has no seam.
std::vector<float> tune(const json_t* r) {
    const size_t barSamples = size_t(num(r, "barSamples", 88320));
    const json_t* chords = json_object_get(r, "chords");
    const json_t* melody = json_object_get(r, "melody");
    const size_t bars = json_array_size(chords);
    if ((barSamples * bars) % kFrameSamples != 0)
        throw std::runtime_error("tune length is not a whole number of MP3 frames");
    Track t(barSamples * bars, true);
    Noise n;
    const double bar = double(barSamples) / kSampleRate, beat = bar / 4, eighth = beat / 2;
    for (size_t b = 0; b < bars; ++b) {
        double at = double(b) * bar;
        auto chord = triad(json_string_value(json_array_get(chords, b)));
        for (int half = 0; half < 2; ++half)
            for (int m : chord) note(t, Voice::Pad, at + half * 2 * beat, m, 2 * beat * 0.9, 0.11);
        note(t, Voice::Bass, at, chord[0] - 24, beat * 1.5, 0.5);
        note(t, Voice::Bass, at + 2 * beat, chord[0] - 17, beat * 1.5, 0.4);  // the fifth
        for (int e = 0; e < 8; ++e)
            noiseBurst(t, n, at + e * eighth, 0.05, 0.002, 0.015, 5000, 15000, e % 2 ? 0.10 : 0.05);
    }
    const size_t steps = json_array_size(melody);
    for (size_t i = 0; i < steps; ++i) {
        double m = json_number_value(json_array_get(melody, i));
        if (m <= 0) continue;
        size_t held = 1;
        while (i + held < steps && json_number_value(json_array_get(melody, i + held)) < 0) ++held;
        note(t, Voice::Pluck, double(i) * eighth, m, double(held) * eighth, 0.42);
    }
    return t.pcm();
}

const std::map<std::string, Instrument>& instruments() {
    static const std::map<std::string, Instrument> table{
        {"click", click}, {"chime", chime}, {"shutter", shutter}, {"pop", pop},
        {"hiss", hiss},   {"snip", snip},   {"jingle", jingle},   {"tune", tune},
    };
    return table;
}

}  // namespace

std::vector<float> synthesise(const json_t* recipe) {
    const json_t* fn = json_object_get(recipe, "fn");
    auto it = instruments().find(json_is_string(fn) ? json_string_value(fn) : "");
    if (it == instruments().end()) throw std::runtime_error("unknown instrument");
    std::vector<float> pcm = it->second(recipe);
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
