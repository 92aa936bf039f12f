#pragma once
// The monkey: random play, one script line at a time, made from a seed and
// from what the running scene shows. Most touches land on what the node tree
// says can be pressed (enabled buttons) or picked up (visible pictures), so
// every scene is reached; the rest is noise: touches anywhere, rubs,
// cancels, the app sent away and back, sound switches flipped, and host
// lines of every kind — the right answer, other names, broken JSON, deep
// nesting, very long texts, bytes that are not UTF-8.
//
// The same seed over the same scenes makes the same lines, so a fault at
// event N replays from the seed and N alone.
#include <cstdint>
#include <string>

namespace engine {
class Node;
}

namespace runner {

class Monkey {
public:
    explicit Monkey(std::uint64_t seed);

    // The next script line for this scene (the one shown, or being faded to).
    std::string next(const engine::Node* scene);

    bool fingerDown() const { return down_; }
    bool inBackground() const { return background_; }

    // A host line's text of one of the kinds above (without "host ").
    std::string hostText();

private:
    std::uint64_t bits();
    // 0 … n-1.
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : bits() % n; }
    double unit() { return static_cast<double>(bits() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

    std::uint64_t state_;
    bool down_ = false;
    bool background_ = false;
    float lastX_ = 320, lastY_ = 480;
};

}  // namespace runner
