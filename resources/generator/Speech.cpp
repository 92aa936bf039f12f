#include "Speech.h"

#include "Sound.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace respack {

namespace {

// Festival's voice, as its Scheme knows it.
constexpr const char* kFestivalVoice = "voice_cmu_us_slt_arctic_hts";

struct Speaker {
    double pitch;  // 1 is the voice as Festival made it
};
const std::map<std::string, Speaker>& speakers() {
    // The girl is a child: her voice (pitch and the ring of it alike) up by
    // about four and a half semitones, at the doctor's pace.
    static const std::map<std::string, Speaker> table{{"doctor", {1.0}}, {"girl", {1.35}}};
    return table;
}

constexpr double kPeak = 0.7;          // loud like the effects, below clipping
constexpr double kEdgeSeconds = 0.04;  // silence kept before and after the words
constexpr double kFadeSeconds = 0.01;

std::string hexHash(const std::string& s) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Runs text2wave on the words (given as a file, never through a shell) and
// returns the WAV it wrote.
std::string festival(const std::string& words, const SpeechSettings& settings, const fs::path& scratch) {
    const fs::path textFile = scratch.string() + ".txt", wavFile = scratch.string() + ".wav";
    {
        std::ofstream out(textFile, std::ios::binary);
        out << words << "\n";
        if (!out) throw std::runtime_error("cannot write " + textFile.string());
    }
    const std::string eval = std::string("(") + kFestivalVoice + ")";
    std::vector<std::string> args{settings.text2wave, "-eval", eval, "-o", wavFile.string(), textFile.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, settings.text2wave.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot run " + settings.text2wave);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("lost " + settings.text2wave);
    std::ifstream in(wavFile, std::ios::binary);
    std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    fs::remove(textFile, ignored);
    fs::remove(wavFile, ignored);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || wav.empty())
        throw std::runtime_error("Festival could not say \"" + words + "\" (is festvox-us-slt-hts installed?)");
    return wav;
}

// Festival's WAV, or the one kept from an earlier build for the same words.
std::string festivalWav(const std::string& words, const SpeechSettings& settings) {
    const std::string key = hexHash(std::string(kFestivalVoice) + "\n" + words);
    const std::string unique = key + "-" + std::to_string(::getpid()) + "-" +
                               std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    if (settings.cacheDir.empty()) return festival(words, settings, fs::temp_directory_path() / ("respack-" + unique));
    const fs::path kept = fs::path(settings.cacheDir) / (key + ".wav");
    std::ifstream in(kept, std::ios::binary);
    if (in) return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::create_directories(settings.cacheDir);
    const std::string wav = festival(words, settings, fs::path(settings.cacheDir) / unique);
    // Written beside and renamed, so a build stopped half way keeps no half file.
    const fs::path part = fs::path(settings.cacheDir) / (unique + ".part");
    {
        std::ofstream out(part, std::ios::binary);
        out.write(wav.data(), std::streamsize(wav.size()));
        if (!out) throw std::runtime_error("cannot write " + part.string());
    }
    fs::rename(part, kept);
    return wav;
}

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

// The 16-bit mono PCM of a WAV, and its rate.
std::vector<float> decodeWav(const std::string& b, int& rate) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("Festival wrote no WAV");
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = le(b, at + 4, 4), body = at + 8;
        if (body + size > b.size()) break;
        if (id == "fmt ") {
            channels = int(le(b, body + 2, 2));
            rate = int(le(b, body + 4, 4));
            bits = int(le(b, body + 14, 2));
        } else if (id == "data") {
            if (channels != 1 || bits != 16) throw std::runtime_error("Festival's WAV is not 16-bit mono");
            std::vector<float> pcm(size / 2);
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = float(std::int16_t(le(b, body + 2 * i, 2))) / 32768.0f;
            return pcm;
        }
        at = body + size + (size & 1);
    }
    throw std::runtime_error("Festival's WAV has no sound");
}

// Reads the sound at `speed` times its pace and resamples it from `from` to
// the pack's rate (cubic interpolation; a raised voice stays below Nyquist).
std::vector<float> resample(const std::vector<float>& in, int from, double speed, int to = kSampleRate) {
    const double step = speed * from / to;
    std::vector<float> out;
    auto at = [&](long i) { return i < 0 || i >= long(in.size()) ? 0.0 : double(in[std::size_t(i)]); };
    for (double pos = 0; pos < double(in.size()); pos += step) {
        const long i = long(pos);
        const double t = pos - double(i);
        const double y0 = at(i - 1), y1 = at(i), y2 = at(i + 1), y3 = at(i + 2);
        // Catmull-Rom
        out.push_back(float(y1 + 0.5 * t * (y2 - y0 + t * (2 * y0 - 5 * y1 + 4 * y2 - y3 + t * (3 * (y1 - y2) + y3 - y0)))));
    }
    return out;
}

// Makes the sound `factor` times as long at the same pitch: overlapping
// windows of it laid out further apart, each taken where it best continues
// the one before (waveform-similarity overlap-add), so the voice neither
// warbles nor clicks.
std::vector<float> stretch(const std::vector<float>& in, double factor) {
    const long n = long(0.03 * kSampleRate), outHop = n / 2, search = long(0.008 * kSampleRate);
    const double inHop = double(outHop) / factor;
    std::vector<double> window(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) window[size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
    const long size = long(in.size());
    std::vector<double> out(size_t(double(size) * factor) + size_t(2 * n), 0.0), weight(out.size(), 0.0);
    long previous = 0;
    for (long k = 0;; ++k) {
        const long nominal = std::lround(double(k) * inHop);
        if (nominal + n + search >= size) break;
        long taken = nominal;
        if (k > 0) {
            // Where the last window's sound would have gone on.
            const long natural = previous + outHop;
            double best = -1e300;
            for (long d = -search; d <= search; ++d) {
                const long at = nominal + d;
                if (at < 0 || natural + n > size) continue;
                double c = 0;
                for (long i = 0; i < n; i += 2) c += double(in[size_t(at + i)]) * in[size_t(natural + i)];
                if (c > best) best = c, taken = at;
            }
        }
        const long to = k * outHop;
        for (long i = 0; i < n; ++i) {
            out[size_t(to + i)] += double(in[size_t(taken + i)]) * window[size_t(i)];
            weight[size_t(to + i)] += window[size_t(i)];
        }
        previous = taken;
    }
    std::vector<float> result;
    for (size_t i = 0; i < out.size(); ++i) {
        if (weight[i] < 1e-3) {
            if (i > size_t(n)) break;  // past the last window
            result.push_back(0.0f);
            continue;
        }
        result.push_back(float(out[i] / weight[i]));
    }
    return result;
}

// Raises the voice's pitch by `factor` and leaves the shape of its sound
// (the formants, what makes the words words) where it was: each short stretch
// of the sound is split by linear prediction into its spectral envelope and
// the buzz under it; only the buzz is raised (sped up, then stretched back to
// its length), and the envelope is laid over it again.
std::vector<float> raisePitch(const std::vector<float>& x, int rate, double factor) {
    constexpr int kOrder = 36;
    const long hop = rate / 100, frame = 2 * hop;  // 10 ms steps of 20 ms frames
    const long size = long(x.size());
    const long frames = size / hop + 1;
    // The envelope of each step: LPC coefficients by autocorrelation and Levinson-Durbin.
    std::vector<std::array<double, kOrder + 1>> lpc(static_cast<size_t>(frames));
    for (long f = 0; f < frames; ++f) {
        const long start = f * hop - hop / 2;
        std::array<double, kOrder + 1> r{};
        for (int lag = 0; lag <= kOrder; ++lag)
            for (long i = lag; i < frame; ++i) {
                const long a = start + i, b = start + i - lag;
                if (a < 0 || a >= size || b < 0) continue;
                const double wa = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(frame));
                const double wb = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - lag) / double(frame));
                r[size_t(lag)] += x[size_t(a)] * wa * x[size_t(b)] * wb;
            }
        auto& a = lpc[size_t(f)];
        a.fill(0);
        a[0] = 1;
        if (r[0] <= 1e-9) continue;
        r[0] *= 1.0001;  // a touch of white noise keeps the filter well-behaved
        double err = r[0];
        for (int i = 1; i <= kOrder; ++i) {
            double acc = r[size_t(i)];
            for (int j = 1; j < i; ++j) acc += a[size_t(j)] * r[size_t(i - j)];
            const double k = -acc / err;
            std::array<double, kOrder + 1> prev = a;
            for (int j = 1; j < i; ++j) a[size_t(j)] = prev[size_t(j)] + k * prev[size_t(i - j)];
            a[size_t(i)] = k;
            err *= 1 - k * k;
            if (err <= 0) break;
        }
    }
    auto coefficients = [&](long n) -> const std::array<double, kOrder + 1>& {
        return lpc[size_t(std::clamp(n / hop, 0L, frames - 1))];
    };
    // The buzz: what the envelope does not predict.
    std::vector<float> residual(x.size());
    for (long n = 0; n < size; ++n) {
        const auto& a = coefficients(n);
        double e = x[size_t(n)];
        for (int k = 1; k <= kOrder && k <= n; ++k) e += a[size_t(k)] * x[size_t(n - k)];
        residual[size_t(n)] = float(e);
    }
    std::vector<float> raised = stretch(resample(residual, rate, factor, rate), factor);
    raised.resize(x.size(), 0.0f);
    // The envelope laid over the raised buzz.
    std::vector<float> y(x.size());
    for (long n = 0; n < size; ++n) {
        const auto& a = coefficients(n);
        double v = raised[size_t(n)];
        for (int k = 1; k <= kOrder && k <= n; ++k) v -= a[size_t(k)] * y[size_t(n - k)];
        y[size_t(n)] = float(v);
    }
    return y;
}

// Cuts what comes before and after the words but a breath of silence, sets
// the loudest sample to kPeak and fades the edges so the line starts and ends
// without a click.
void tidy(std::vector<float>& pcm) {
    float peak = 0;
    for (float s : pcm) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) throw std::runtime_error("Festival said nothing");
    const float quiet = peak * 0.02f;
    std::size_t first = 0, last = pcm.size();
    while (first < pcm.size() && std::fabs(pcm[first]) < quiet) ++first;
    while (last > first && std::fabs(pcm[last - 1]) < quiet) --last;
    const std::size_t edge = std::size_t(kEdgeSeconds * kSampleRate);
    first = first > edge ? first - edge : 0;
    last = std::min(pcm.size(), last + edge);
    pcm = std::vector<float>(pcm.begin() + long(first), pcm.begin() + long(last));
    const float gain = float(kPeak / peak);
    const std::size_t fade = std::size_t(kFadeSeconds * kSampleRate);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const std::size_t fromEdge = std::min(i, pcm.size() - 1 - i);
        const float ramp = fromEdge < fade ? float(fromEdge) / float(fade) : 1.0f;
        pcm[i] *= gain * ramp;
    }
}

}  // namespace

std::vector<float> speak(const std::string& words, const std::string& speaker, const SpeechSettings& settings) {
    auto who = speakers().find(speaker);
    if (who == speakers().end()) throw std::runtime_error("no speaker named \"" + speaker + "\"");
    if (words.empty()) throw std::runtime_error("a spoken line has no words");
    int rate = 0;
    const std::vector<float> festivalPcm = decodeWav(festivalWav(words, settings), rate);
    if (rate <= 0) throw std::runtime_error("Festival's WAV has no rate");
    std::vector<float> pcm = resample(
        who->second.pitch == 1.0 ? festivalPcm : raisePitch(festivalPcm, rate, who->second.pitch), rate, 1.0);
    tidy(pcm);
    return pcm;
}

}  // namespace respack
