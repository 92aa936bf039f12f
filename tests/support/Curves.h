#pragma once
// The curves our timed moves follow, written out from their textbook
// definitions so that a test can say where a node must be at any moment
// without asking the engine. Times and values are plain numbers in [0, 1].
namespace curve {

// The ball dropped on the floor: it lands at 1/2.75 of the time and bounces
// three times, each bounce a parabola a quarter the height of the one before
// (heights 1 − 0.75, 1 − 0.9375, 1 − 0.984375).
inline double bounceOut(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        const double u = t - 1.5 / d;
        return n * u * u + 0.75;
    }
    if (t < 2.5 / d) {
        const double u = t - 2.25 / d;
        return n * u * u + 0.9375;
    }
    const double u = t - 2.625 / d;
    return n * u * u + 0.984375;
}
// The same played backwards: small hops first, the big rise at the end.
inline double bounceIn(double t) { return 1 - bounceOut(1 - t); }
// Bounce-in over the first half, bounce-out over the second.
inline double bounceInOut(double t) { return t < 0.5 ? bounceIn(2 * t) / 2 : bounceOut(2 * t - 1) / 2 + 0.5; }

inline double lerp(double from, double to, double t) { return from + (to - from) * t; }

// Progress through one step of a sequence: the step runs from `start` to
// `start + length` (seconds of the sequence), `s` is where the sequence is.
inline double within(double s, double start, double length) {
    const double p = (s - start) / length;
    return p < 0 ? 0 : p > 1 ? 1 : p;
}

}  // namespace curve

namespace curve {

// scaleUpDown(node, t, s1, s2) at `time` seconds after it started on a node
// of scale `from`: wait t, scale to s1 over t, wait t, scale to s2 over t,
// the whole 4t cycle eased with bounce-in-out, over and over.
inline double scaleUpDownAt(double time, double t, double s1, double s2, double from) {
    const double cycle = 4 * t;
    const double rounds = static_cast<double>(static_cast<long long>(time / cycle));
    const double start = rounds > 0 ? s2 : from;
    const double s = cycle * bounceInOut((time - rounds * cycle) / cycle);
    if (s < t) return start;
    if (s < 2 * t) return lerp(start, s1, within(s, t, t));
    if (s < 3 * t) return s1;
    return lerp(s1, s2, within(s, 3 * t, t));
}

}  // namespace curve
