/*
 * Spreads one 64-bit seed over four state words, then advances that state once per draw, so equal
 * seeds give equal sequences.
 */
#include "engine/core/base/Random.h"

namespace engine {

// xoshiro256** seeded through splitmix64.
void Random::reseed(std::uint64_t seed) {
    // The four inputs differ, so the words do too: even seed 0 cannot leave them all zero, a state
    // next() would never get out of.
    for (auto& word : s_) {
        std::uint64_t z = (seed += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        word = z ^ (z >> 31);
    }
}

std::uint64_t Random::next() {
    auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

}  // namespace engine
