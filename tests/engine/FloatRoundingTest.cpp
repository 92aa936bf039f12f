// Replays give the same bytes on every processor only if every product is
// rounded before it is added, as written: a fused multiply-add (which arm64
// always has, and x86-64 when built for FMA) rounds once, and moves a node's
// box or a particle by a float step. The build forbids fusing; this case
// tells the two apart, so a build that fuses fails here.
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Read through volatile so that the compiler cannot work the sum out itself.
float readAtRunTime(float value) {
    volatile float v = value;
    return v;
}

TEST(FloatRounding, AProductIsRoundedBeforeItIsAdded) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the last term is half a float step
    // at 1, so the rounded product is 1 + 2^-11 (ties to even) and the sum
    // 2^-11; fused, the 2^-24 survives.
    const float x = readAtRunTime(1.0f + 0x1p-12f);
    const float minusOne = readAtRunTime(-1.0f);
    const float sum = x * x + minusOne;
    EXPECT_EQ(sum, 0x1p-11f);
    // The case does tell the two apart.
    EXPECT_EQ(std::fma(x, x, minusOne), 0x1p-11f + 0x1p-24f);
}

}  // namespace
