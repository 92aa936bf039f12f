// The pack's sounds as the game's mixer hears them: effects that start and
// end in silence (no click), a tune that loops with neither gap nor click,
// every effect heard over the loudest part of the music, and a spray soft
// enough to come twice a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mixer.h"
#include "Pack.h"

namespace {

// The one sound the game plays as music; every other is an effect.
constexpr const char* kMusic = "sounds/bg.mp3";
constexpr const char* kSpray = "sounds/mouthT/water-bottle-spray.mp3";

std::vector<std::string> effects() {
    std::vector<std::string> paths;
    for (const auto& path : pack::readManifest(CLINIC_RESOURCE_MANIFEST).sounds)
        if (path != kMusic) paths.push_back(path);
    return paths;
}

double dbfs(double level) { return 20 * std::log10(std::max(level, 1e-3) / 32768.0); }

int peakOf(const std::vector<short>& s, std::size_t from, std::size_t count) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(s.size(), from + count); ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// The largest RMS over any 50 ms (stepped by 5 ms): how loud the loudest
// moment is, which for a short knock says more than its single highest sample.
double loudest(const std::vector<short>& s, int rate) {
    const std::size_t window = std::size_t(rate) / 20, stride = std::size_t(rate) / 200;
    double best = 0;
    for (std::size_t from = 0; from == 0 || from + window <= s.size(); from += stride) {
        double sum = 0;
        const std::size_t to = std::min(s.size(), from + window);
        for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
        best = std::max(best, std::sqrt(sum / double(window)));
        if (to == s.size()) break;
    }
    return best;
}

// The frequency of the sine whose sample-to-sample steps are, for its level,
// as large as this sound's: about 1 kHz for a soft puff, a quarter of the
// sample rate for white noise.
double meanFrequency(const std::vector<short>& s, int rate) {
    double level = 0, steps = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        level += double(s[i]) * s[i];
        steps += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    if (level <= 0) return 0;
    return rate / M_PI * std::asin(std::min(1.0, std::sqrt(steps / level) / 2));
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mixer.error(), ""); }
    pack::Pcm decoded(const std::string& path) {
        auto pcm = mixer.decode(pack::packFile(path));
        if (!pcm || pcm->samples.empty()) ADD_FAILURE() << path << " does not decode through the mixer";
        return pcm ? *pcm : pack::Pcm{};
    }
    pack::Mixer mixer;
};

}  // namespace

// An effect that starts or stops away from zero is heard as a click: each
// begins and ends below -40 dB of full scale, in its first millisecond (an
// attack may follow at once) and its last five (it has faded out).
TEST_F(SoundTest, EveryEffectStartsAndEndsInNearSilence) {
    struct Edge {
        const char* name;
        double ms;
        bool atEnd;
    };
    const Edge edges[] = {{"first millisecond", 1, false}, {"last 5 milliseconds", 5, true}};
    for (const auto& path : effects()) {
        const pack::Pcm pcm = decoded(path);
        if (pcm.samples.empty()) continue;
        for (const Edge& e : edges) {
            const auto count = std::size_t(e.ms * pcm.rate / 1000);
            ASSERT_GT(pcm.samples.size(), count) << path;
            const int peak = peakOf(pcm.samples, e.atEnd ? pcm.samples.size() - count : 0, count);
            EXPECT_LE(dbfs(peak), -40.0) << path << ": its " << e.name << " reaches " << peak;
        }
    }
}

// Looping, the mixer goes from the tune's last sample straight on to its
// first: what it plays across the seam is the decoded tune's end and then its
// start, sample for sample, with nothing missing and nothing put between; and
// the tune's own ends are music, not the encoder's delay or padding left in
// as silence (the music never rests there for a millisecond).
TEST_F(SoundTest, TheTuneLoopsInTheMixerWithNoGap) {
    const pack::Pcm tune = decoded(kMusic);
    EXPECT_GE(tune.seconds(), 60.0) << "a minute of a level would hear the loop more than once";
    ASSERT_GT(tune.seconds(), 2.0);
    const long n = long(tune.samples.size());

    long run = 0, longest = 0;
    for (long i = -tune.rate / 20; i < tune.rate / 20; ++i) {
        run = std::abs(tune.samples[std::size_t((i + n) % n)]) <= 8 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(longest, tune.rate / 1000) << "a silence of " << longest << " samples at the seam";
    const double before = 0.5, after = 0.5;
    auto played = mixer.playLooped(pack::packFile(kMusic), tune.seconds() - before, before + after + 0.5);
    ASSERT_TRUE(played);
    const std::vector<short>& got = played->samples;

    // Where the music began in what was caught (the mixer was silent before),
    // and which sample of the tune that is.
    std::size_t k0 = 0;
    while (k0 < got.size() && got[k0] == 0) ++k0;
    k0 += 256;
    constexpr int kSlack = 16;  // a rounding of the decoder after a seek, -66 dB
    constexpr std::size_t kMatch = 512;
    ASSERT_LT(k0 + kMatch, got.size());
    long at = -1;
    for (long o = n - long(2 * before * tune.rate); o < n && at < 0; ++o) {
        bool same = true;
        for (std::size_t j = 0; j < kMatch && same; ++j)
            same = std::abs(got[k0 + j] - tune.samples[std::size_t((o + long(j)) % n)]) <= kSlack;
        if (same) at = o;
    }
    ASSERT_GE(at, 0) << "what the mixer played is nowhere near the tune's end";
    const long pastSeam = at + long(got.size() - k0) - n;
    ASSERT_GE(pastSeam, long(after * tune.rate / 2)) << "the capture did not run past the seam";

    long firstOff = -1;
    int worst = 0;
    for (std::size_t k = k0; k < got.size(); ++k) {
        const int d = std::abs(got[k] - tune.samples[std::size_t((at + long(k - k0)) % n)]);
        worst = std::max(worst, d);
        if (d > kSlack && firstOff < 0) firstOff = at + long(k - k0) - n;
    }
    EXPECT_EQ(firstOff, -1) << "the mixer leaves the tune " << firstOff << " samples from the seam (after it when "
                            << "positive); worst difference " << worst;
}

// The tune itself runs on across the seam: the step from its last sample to
// its first, and the bend there, are no larger than the music's own in the
// 20 ms either side.
TEST_F(SoundTest, TheTuneHasNoClickWhereItWrapsRound) {
    const pack::Pcm tune = decoded(kMusic);
    const std::size_t n = tune.samples.size();
    ASSERT_GT(n, std::size_t(tune.rate));
    auto at = [&](long i) { return double(tune.samples[std::size_t(((i % long(n)) + long(n)) % long(n))]); };
    auto step = [&](long i) { return std::abs(at(i + 1) - at(i)); };
    auto bend = [&](long i) { return std::abs(at(i + 1) - 2 * at(i) + at(i - 1)); };
    const long side = tune.rate / 50;
    double ownStep = 0, ownBend = 0;
    for (long i = 3; i < side; ++i) {
        ownStep = std::max({ownStep, step(i), step(-i - 1)});
        ownBend = std::max({ownBend, bend(i), bend(-i)});
    }
    const double seamStep = step(-1), seamBend = std::max(bend(-1), bend(0));
    EXPECT_LE(seamStep, ownStep) << "last " << at(-1) << ", first " << at(0);
    EXPECT_LE(seamBend, ownBend);
    EXPECT_LT(seamStep, 32768 / 50);
}

// Every effect is heard over the music: its loudest moment stands at least
// 6 dB (twice the level) above the music's loudest.
TEST_F(SoundTest, EveryEffectIsHeardAboveTheLoudestPartOfTheMusic) {
    const pack::Pcm tune = decoded(kMusic);
    ASSERT_FALSE(tune.samples.empty());
    const double music = dbfs(loudest(tune.samples, tune.rate));
    for (const auto& path : effects()) {
        const pack::Pcm pcm = decoded(path);
        if (pcm.samples.empty()) continue;
        const double effect = dbfs(loudest(pcm.samples, pcm.rate));
        EXPECT_GE(effect - music, 6.0) << path << " at " << effect << " dB over the music's " << music << " dB";
    }
}

// The mixer adds an effect to the music and clips the sum: at their highest
// together they stay within full scale.
TEST_F(SoundTest, NoEffectClipsOverTheMusic) {
    const pack::Pcm tune = decoded(kMusic);
    const int music = peakOf(tune.samples, 0, tune.samples.size());
    for (const auto& path : effects()) {
        const pack::Pcm pcm = decoded(path);
        EXPECT_LE(peakOf(pcm.samples, 0, pcm.samples.size()) + music, 32767) << path;
    }
}

// The spray comes with every 30th stroke, twice a second in a brisk brushing:
// a soft puff whose sound sits low, not a hiss across the whole band (white
// noise would measure 11 kHz here).
TEST_F(SoundTest, TheSprayIsASoftPuff) {
    const pack::Pcm spray = decoded(kSpray);
    ASSERT_FALSE(spray.samples.empty());
    EXPECT_LE(meanFrequency(spray.samples, spray.rate), 3000.0);
}
