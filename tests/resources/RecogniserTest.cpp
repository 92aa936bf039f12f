// Every spoken line of the pack, heard by an offline speech recogniser
// (pocketsphinx with its US English model): decoded by the game's own mixer,
// brought down to the recogniser's 16 kHz, and scored by how many of the
// line's words come back in their order. Each line must pass the threshold
// and the set as a whole must score high; the same recogniser is shown to
// fail a line played backwards and a line scored against the wrong words,
// so a pass means the words are there to be heard.
#include <gtest/gtest.h>
#include <jansson.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Mixer.h"
#include "tests/support/Scratch.h"

extern char** environ;

namespace {

// Chosen from measurement (the table this test prints): the lines said
// right score 0.55 to 1 (most of them 1, 0.86 on average); a line played
// backwards or heard against another line's words at most 0.25. Half the
// words is the line between.
constexpr double kLineThreshold = 0.5;
constexpr double kSetThreshold = 0.8;  // the mean over every line

struct Line {
    std::string path, speaker, text;
};

std::vector<Line> spokenLines() {
    json_error_t error;
    json_t* root = json_load_file(CLINIC_RESOURCE_MANIFEST, 0, &error);
    std::vector<Line> lines;
    const json_t* sounds = json_object_get(root, "sounds");
    for (size_t i = 0; i < json_array_size(sounds); ++i) {
        const json_t* e = json_array_get(sounds, i);
        const json_t* text = json_object_get(e, "text");
        if (!json_is_string(text)) continue;
        const json_t* speaker = json_object_get(json_object_get(e, "synth"), "speaker");
        lines.push_back({json_string_value(json_object_get(e, "path")),
                         json_is_string(speaker) ? json_string_value(speaker) : "", json_string_value(text)});
    }
    json_decref(root);
    return lines;
}

// Lower case, letters and apostrophes only: "Let's have a look!" -> let's have a look.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            word += char(std::tolower(static_cast<unsigned char>(c)));
        } else if (c == '-' && !word.empty()) {
            words.push_back(word);  // "Clean-up" is two words to the recogniser
            word.clear();
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The share of the line's words heard, in order (longest common subsequence).
double score(const std::vector<std::string>& said, const std::vector<std::string>& heard) {
    if (said.empty()) return 0;
    std::vector<std::vector<int>> best(said.size() + 1, std::vector<int>(heard.size() + 1, 0));
    for (size_t i = 1; i <= said.size(); ++i)
        for (size_t j = 1; j <= heard.size(); ++j)
            best[i][j] = said[i - 1] == heard[j - 1] ? best[i - 1][j - 1] + 1 : std::max(best[i - 1][j], best[i][j - 1]);
    return double(best[said.size()][heard.size()]) / double(said.size());
}

// 16 kHz from the mixer's rate, through a windowed-sinc low-pass at 7.6 kHz.
std::vector<short> to16k(const pack::Pcm& pcm) {
    constexpr int kOut = 16000, kTaps = 48;
    const double step = double(pcm.rate) / kOut, cutoff = 7600.0 / pcm.rate;
    std::vector<short> out;
    for (double pos = 0; pos < double(pcm.samples.size()); pos += step) {
        const long centre = long(pos);
        double sum = 0;
        for (long k = centre - kTaps; k <= centre + kTaps; ++k) {
            if (k < 0 || k >= long(pcm.samples.size())) continue;
            const double x = double(k) - pos;
            const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * x) / (M_PI * x);
            const double window = 0.5 + 0.5 * std::cos(M_PI * x / (kTaps + 1));
            sum += pcm.samples[size_t(k)] * sinc * window;
        }
        out.push_back(short(std::clamp(std::lround(sum), -32768L, 32767L)));
    }
    return out;
}

void writeWav(const std::filesystem::path& file, const std::vector<short>& s) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = std::uint32_t(s.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(16000), u32(32000), u16(2), u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(s.data()), std::streamsize(bytes));
}

// What the recogniser hears in each WAV (by name, in the folder), in one run
// of its batch decoder so its model is loaded once.
std::map<std::string, std::string> recognise(const std::filesystem::path& dir, const std::vector<std::string>& names) {
    {
        std::ofstream ctl(dir / "lines.ctl");
        for (const auto& n : names) ctl << n << "\n";
    }
    const std::string cepdir = dir.string(), ctl = (dir / "lines.ctl").string(), hyp = (dir / "lines.hyp").string(),
                      log = (dir / "recogniser.log").string();
    std::vector<std::string> args{"pocketsphinx_batch", "-adcin", "yes", "-adchdr", "44", "-cepdir", cepdir,
                                  "-cepext", ".wav", "-ctl", ctl, "-hyp", hyp, "-logfn", log};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    std::map<std::string, std::string> heard;
    if (posix_spawnp(&pid, "pocketsphinx_batch", nullptr, nullptr, argv.data(), environ) != 0) return heard;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Each line: the words heard, then "(name score)".
    std::ifstream in(hyp);
    for (std::string line; std::getline(in, line);) {
        const auto open = line.rfind('(');
        if (open == std::string::npos) continue;
        std::istringstream tail(line.substr(open + 1));
        std::string name;
        tail >> name;
        heard[name] = line.substr(0, open);
    }
    return heard;
}

class RecogniserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchDir("recogniser");
        lines_ = spokenLines();
        pack::Mixer mixer;
        ASSERT_EQ(mixer.error(), "");
        std::vector<std::string> names;
        for (size_t i = 0; i < lines_.size(); ++i) {
            auto pcm = mixer.decode(std::string(CLINIC_RESOURCE_DIR) + "/" + lines_[i].path);
            ASSERT_TRUE(pcm) << lines_[i].path;
            lengths_.push_back(pcm->seconds());
            auto s = to16k(*pcm);
            writeWav(scratch_->path() / ("line" + std::to_string(i) + ".wav"), s);
            std::reverse(s.begin(), s.end());
            writeWav(scratch_->path() / ("backwards" + std::to_string(i) + ".wav"), s);
            names.push_back("line" + std::to_string(i));
        }
        heard_ = recognise(scratch_->path(), names);
    }
    // The lines played backwards, heard only by the test that needs them
    // (the recogniser takes most of this suite's time).
    static void hearBackwards() {
        std::vector<std::string> names;
        for (size_t i = 0; i < lines_.size(); ++i) names.push_back("backwards" + std::to_string(i));
        heard_.merge(recognise(scratch_->path(), names));
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static std::vector<std::string> heard(const std::string& name) {
        auto it = heard_.find(name);
        return it == heard_.end() ? std::vector<std::string>{} : wordsOf(it->second);
    }

    static inline ScratchDir* scratch_ = nullptr;
    static inline std::vector<Line> lines_;
    static inline std::vector<double> lengths_;
    static inline std::map<std::string, std::string> heard_;
};

TEST_F(RecogniserTest, EveryLineIsUnderstoodAndTheWholeSetScoresHigh) {
    ASSERT_FALSE(lines_.empty());
    ASSERT_FALSE(heard_.empty()) << "pocketsphinx_batch (Debian: pocketsphinx, pocketsphinx-en-us) gave nothing";
    double total = 0;
    std::printf("%-26s %-7s %6s %6s  words | heard\n", "line", "speaker", "length", "score");
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string name = "line" + std::to_string(i);
        const double s = score(wordsOf(lines_[i].text), heard(name));
        total += s;
        std::printf("%-26s %-7s %5.2fs %6.2f  %s | %s\n", lines_[i].path.c_str(), lines_[i].speaker.c_str(),
                    lengths_[i], s, lines_[i].text.c_str(), heard_[name].c_str());
        EXPECT_GE(s, kLineThreshold) << lines_[i].path << ": \"" << lines_[i].text << "\" was heard as \""
                                     << heard_[name] << "\"";
    }
    const double mean = total / double(lines_.size());
    std::printf("mean score over %zu lines: %.3f\n", lines_.size(), mean);
    EXPECT_GE(mean, kSetThreshold);
}

TEST_F(RecogniserTest, FailsALinePlayedBackwardsAndALineScoredAgainstTheWrongWords) {
    ASSERT_FALSE(heard_.empty());
    hearBackwards();
    double worstBackwards = 0, worstWrong = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto said = wordsOf(lines_[i].text);
        const double backwards = score(said, heard("backwards" + std::to_string(i)));
        EXPECT_LT(backwards, kLineThreshold) << lines_[i].path << " backwards: " << heard_["backwards" + std::to_string(i)];
        worstBackwards = std::max(worstBackwards, backwards);
        // Another line's sound against this line's words: the line whose
        // words have least in common with these ("Tap the next piece!" and
        // "Tap the third piece!" share most of theirs, and a recogniser that
        // hears either right is right to find them alike).
        size_t other = i;
        double overlap = 2;
        for (size_t j = 0; j < lines_.size(); ++j) {
            const double o = score(said, wordsOf(lines_[j].text));
            if (j != i && o < overlap) overlap = o, other = j;
        }
        const double wrong = score(said, heard("line" + std::to_string(other)));
        EXPECT_LT(wrong, kLineThreshold) << lines_[i].path << " against " << lines_[other].path;
        worstWrong = std::max(worstWrong, wrong);
    }
    std::printf("highest score of a line played backwards: %.2f; of a line against the wrong words: %.2f\n",
                worstBackwards, worstWrong);
}

// The pitch a voice speaks at: the median, over its voiced 40 ms stretches,
// of the lag (2 to 12.5 ms: 80 to 500 Hz) at which the sound best repeats.
double medianPitch(const pack::Pcm& pcm) {
    const long n = pcm.rate / 25, minLag = pcm.rate / 500, maxLag = pcm.rate / 80;
    const auto& x = pcm.samples;
    std::vector<double> pitches;
    for (long at = 0; at + n + maxLag < long(x.size()); at += n) {
        double energy = 0;
        for (long i = 0; i < n; ++i) energy += double(x[size_t(at + i)]) * x[size_t(at + i)];
        if (energy / double(n) < 1000.0 * 1000.0) continue;  // quiet: between words
        double best = 0;
        long bestLag = 0;
        for (long lag = minLag; lag <= maxLag; ++lag) {
            double c = 0, e = 0;
            for (long i = 0; i < n; i += 2) {  // every other sample is plenty for a voice's pitch
                c += double(x[size_t(at + i)]) * x[size_t(at + i + lag)];
                e += double(x[size_t(at + i + lag)]) * x[size_t(at + i + lag)];
            }
            const double r = 2 * c / std::sqrt(energy * 2 * e + 1e-9);
            if (r > best) best = r, bestLag = lag;
        }
        if (best > 0.6) pitches.push_back(double(pcm.rate) / double(bestLag));  // voiced
    }
    if (pitches.empty()) return 0;
    std::nth_element(pitches.begin(), pitches.begin() + long(pitches.size() / 2), pitches.end());
    return pitches[pitches.size() / 2];
}

TEST(SpeakerTest, TheGirlSpeaksClearlyHigherThanTheDoctorWhoseVoiceIsAlwaysTheSame) {
    pack::Mixer mixer;
    ASSERT_EQ(mixer.error(), "");
    std::map<std::string, std::vector<double>> pitches;
    for (const Line& line : spokenLines()) {
        auto pcm = mixer.decode(std::string(CLINIC_RESOURCE_DIR) + "/" + line.path);
        ASSERT_TRUE(pcm) << line.path;
        pitches[line.speaker].push_back(medianPitch(*pcm));
    }
    ASSERT_EQ(pitches.size(), 2u) << "the doctor and the girl, and nobody else";
    const auto [doctorLow, doctorHigh] = std::minmax_element(pitches["doctor"].begin(), pitches["doctor"].end());
    const auto [girlLow, girlHigh] = std::minmax_element(pitches["girl"].begin(), pitches["girl"].end());
    std::printf("doctor: %.0f to %.0f Hz over %zu lines; girl: %.0f to %.0f Hz over %zu lines\n", *doctorLow,
                *doctorHigh, pitches["doctor"].size(), *girlLow, *girlHigh, pitches["girl"].size());
    // Every one of the girl's lines is above every one of the doctor's, by
    // more than three semitones; the doctor's own lines keep within four.
    EXPECT_GT(*girlLow, *doctorHigh * 1.19);
    EXPECT_LT(*doctorHigh / *doctorLow, 1.26);
}

}  // namespace
