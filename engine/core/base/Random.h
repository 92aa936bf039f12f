#pragma once
// The engine's one random source (particles). Seeded, and independent of the
// standard library's distributions, so a replay draws the same numbers on
// every machine.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    float minus1to1() { return static_cast<float>(unit() * 2.0 - 1.0); }

private:
    std::uint64_t s_[4];
};

}  // namespace engine
