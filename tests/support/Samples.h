#pragma once
// Motion sampled on the manual clock: each case reads one value of one node
// at one moment (seconds after the clock's zero, a whole number of frames)
// and compares it with where the closed-form curve puts it. The cases are
// played in time order on one clock, so a scene is built once for all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends/headless/Headless.h"

struct Sample {
    std::string what;              // "title y", "tree 2 angle" …
    double at;                     // seconds after zero
    std::function<double()> read;  // the value now
    double expected;
    double tolerance;
};

// Steps the clock from frame `zero` (a count of frames already played since
// zero) through every sample's moment and checks each there.
inline void expectSamples(std::vector<Sample> samples, std::uint64_t played = 0) {
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.at < b.at; });
    for (const Sample& s : samples) {
        const auto frame = static_cast<std::uint64_t>(std::llround(s.at * 60));
        ASSERT_NEAR(static_cast<double>(frame) / 60, s.at, 1e-9) << s.what << ": sample on a whole frame";
        ASSERT_GE(frame, played) << s.what;
        engine::headless::Clock::stepFrames(frame - played);
        played = frame;
        EXPECT_NEAR(s.read(), s.expected, s.tolerance) << s.what << " at " << s.at << " s";
    }
}
