#include "engine/backends/sdl/TurnedPicture.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <pixman.h>

namespace engine::sdl {

namespace {

constexpr std::uint32_t kRb = 0x00ff00ffu;  // red and blue, or alpha and green shifted down

// x · a / 255 for each channel, rounded as pixman rounds: (t + t / 256) / 256
// with t = x · a + 128, two channels a multiply.
inline std::uint32_t times(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & kRb) * a + 0x00800080u;
    rb = (((rb >> 8) & kRb) + rb) >> 8 & kRb;
    std::uint32_t ag = ((x >> 8) & kRb) * a + 0x00800080u;
    ag = (((ag >> 8) & kRb) + ag) & ~kRb;
    return rb | ag;
}

// Each channel of x times the same channel of a, over 255.
inline std::uint32_t timesEach(std::uint32_t x, std::uint32_t a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t t = ((x >> shift) & 0xff) * ((a >> shift) & 0xff) + 0x80;
        out |= (((t >> 8) + t) >> 8) << shift;
    }
    return out;
}

// x + y for each channel, held at 255.
inline std::uint32_t addClamped(std::uint32_t x, std::uint32_t y) {
    std::uint32_t rb = (x & kRb) + (y & kRb);
    rb |= 0x01000100u - ((rb >> 8) & kRb);
    std::uint32_t ag = ((x >> 8) & kRb) + ((y >> 8) & kRb);
    ag |= 0x01000100u - ((ag >> 8) & kRb);
    return (rb & kRb) | ((ag & kRb) << 8);
}

// The four neighbours mixed by their 7-bit distances: each channel the
// weighted sum (weights summing to 65536) over 65536, rounded down. Two
// channels ride in each 64-bit sum, 24 bits apart.
inline std::uint32_t bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, std::uint32_t dx,
                              std::uint32_t dy) {
    dx <<= 1;
    dy <<= 1;
    const std::uint64_t wbr = dx * dy, wtr = dx * (256 - dy), wbl = (256 - dx) * dy, wtl = (256 - dx) * (256 - dy);
    // Alpha and blue.
    std::uint64_t f = (tl & 0xff0000ffu) * wtl + (tr & 0xff0000ffu) * wtr + (bl & 0xff0000ffu) * wbl +
                      (br & 0xff0000ffu) * wbr;
    std::uint64_t r = f & 0x0000ff0000ff0000ull;
    // Red and green.
    auto spread = [](std::uint64_t p) { return ((p << 16) & 0x000000ff00000000ull) | (p & 0x0000ff00ull); };
    f = spread(tl) * wtl + spread(tr) * wtr + spread(bl) * wbl + spread(br) * wbr;
    r |= ((f >> 16) & 0x000000ff00000000ull) | (f & 0xff000000ull);
    return static_cast<std::uint32_t>(r >> 16);
}

// The offsets k from `start` where start + k · step lies in [lo, hi),
// narrowed into [from, to) (real numbers; rounded outwards by the caller).
inline void within(double start, double step, double lo, double hi, double& from, double& to) {
    if (step == 0) {
        if (start < lo || start >= hi) to = from;
        return;
    }
    double a = (lo - start) / step, b = (hi - start) / step;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}


#if defined(__SSE2__)
// The same sums four channels at a time, in 16-bit lanes: down first, then
// across; nothing is rounded before the last step, so every channel is
// the very one above: the weighted sum over 16384 with 7-bit weights.
inline __m128i bilinearLanes(__m128i top, __m128i bottom, int dx, int dy) {
    const __m128i down = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(128 - dy))),
                                       _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(dy))));
    // Left and right neighbour of each channel side by side, weighed and summed in one.
    const __m128i pairs = _mm_unpacklo_epi16(down, _mm_srli_si128(down, 8));
    const __m128i sums = _mm_madd_epi16(pairs, _mm_set1_epi32(dx << 16 | (128 - dx)));
    const __m128i channels = _mm_srli_epi32(sums, 14);
    return _mm_packs_epi32(channels, channels);  // four 16-bit channels, twice
}

// x · a / 255 in each 16-bit lane, rounded as above.
inline __m128i timesLanes(__m128i x, __m128i a) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x0101));
}

inline __m128i lanesOf(std::uint32_t p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128()); }
inline std::uint32_t pixelOf(__m128i lanes) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}
inline __m128i alphaLanes(__m128i lanes) { return _mm_shufflelo_epi16(lanes, 0xff); }
#endif

}  // namespace

std::optional<FixedAffine> outputToPicture(const Placement& p) {
    const double det = p.acrossX * p.downY - p.downX * p.acrossY;
    if (std::abs(det) < 1e-12) return std::nullopt;
    pixman_f_transform inverse{};
    inverse.m[0][0] = p.downY / det;
    inverse.m[0][1] = -p.downX / det;
    inverse.m[0][2] = -(p.downY * p.originX - p.downX * p.originY) / det;
    inverse.m[1][0] = -p.acrossY / det;
    inverse.m[1][1] = p.acrossX / det;
    inverse.m[1][2] = -(-p.acrossY * p.originX + p.acrossX * p.originY) / det;
    inverse.m[2][2] = 1;
    pixman_transform fixed;
    if (!pixman_transform_from_pixman_f_transform(&fixed, &inverse)) return std::nullopt;
    FixedAffine out;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) out.m[row][col] = fixed.matrix[row][col];
    return out;
}

void drawTurnedPicture(const PixelsView& picture, const FixedAffine& t, const TargetView& target, int x0, int y0,
                       int x1, int y1, const TurnedBlend& blend) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, target.width);
    y1 = std::min(y1, target.height);
    if (x1 <= x0 || y1 <= y0 || picture.width <= 0 || picture.height <= 0 || !picture.pixels) return;
    const int w = picture.width, h = picture.height, stride = picture.stride;
    const std::uint32_t* src = picture.pixels;
    const std::int32_t ux = t.m[0][0], vx = t.m[1][0];
    // A sample reaches the picture while its top-left neighbour is within
    // one pixel of it: its position minus half a pixel in [-1, size).
    constexpr double kOne = 65536.0;
    const double uLo = -kOne / 2 - 1, uHi = w * kOne + kOne / 2 + 1;
    const double vLo = -kOne / 2 - 1, vHi = h * kOne + kOne / 2 + 1;
    const std::uint32_t maskAlpha = blend.mask >> 24;
    const bool unmasked = blend.mask == 0xffffffffu;
    // A neighbour that may lie outside the picture (clear there).
    auto at = [&](int col, int row) {
        return col >= 0 && col < w && row >= 0 && row < h ? src[static_cast<std::ptrdiff_t>(row) * stride + col] : 0u;
    };
#if defined(__SSE2__)
    const bool vector = !blend.perChannel && !blend.portable;
    const __m128i maskLanes = _mm_set1_epi16(static_cast<short>(maskAlpha));
#endif

    for (int y = y0; y < y1; ++y) {
        // The row's first pixel centre (x0 + ½, y + ½) mapped as pixman
        // maps it: whole parts exactly, the halves rounded once.
        auto mapped = [&](int row) {
            const std::int64_t whole = std::int64_t{t.m[row][0]} * x0 + std::int64_t{t.m[row][1]} * y + t.m[row][2];
            const std::int64_t halves = (std::int64_t{t.m[row][0]} + t.m[row][1]) * 0x8000;
            return static_cast<std::int32_t>(whole + ((halves + 0x8000) >> 16));
        };
        const std::int32_t uRow = mapped(0), vRow = mapped(1);
        double from = 0, to = x1 - x0;
        within(uRow, ux, uLo, uHi, from, to);
        within(vRow, vx, vLo, vHi, from, to);
        if (to <= from) continue;
        // A pixel more each way than the real numbers say: the test per
        // pixel below is the exact one.
        const int kFrom = std::max(0, static_cast<int>(std::floor(from)) - 1);
        const int kTo = std::min(x1 - x0, static_cast<int>(std::ceil(to)) + 1);
        std::int32_t u = uRow + ux * kFrom, v = vRow + vx * kFrom;
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + x0;
        for (int k = kFrom; k < kTo; ++k, u += ux, v += vx) {
            const std::int32_t su = u - 0x8000, sv = v - 0x8000;
            const int px = su >> 16, py = sv >> 16;
#if defined(__SSE2__)
            if (vector) {
                __m128i top, bottom;
                if (static_cast<unsigned>(px) < static_cast<unsigned>(w - 1) &&
                    static_cast<unsigned>(py) < static_cast<unsigned>(h - 1)) {
                    const std::uint32_t* p = src + static_cast<std::ptrdiff_t>(py) * stride + px;
                    top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
                    bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride));
                } else {
                    if (px < -1 || px >= w || py < -1 || py >= h) continue;
                    top = _mm_set_epi32(0, 0, static_cast<int>(at(px + 1, py)), static_cast<int>(at(px, py)));
                    bottom = _mm_set_epi32(0, 0, static_cast<int>(at(px + 1, py + 1)), static_cast<int>(at(px, py + 1)));
                }
                const __m128i zero = _mm_setzero_si128();
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(top, bottom), zero)) == 0xffff) continue;
                __m128i s16 = bilinearLanes(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero),
                                            (su >> 9) & 0x7f, (sv >> 9) & 0x7f);
                if (!unmasked) s16 = timesLanes(s16, maskLanes);
                std::uint32_t& d = out[k];
                const __m128i d16 = lanesOf(d);
                // Added, or laid over: what is there kept by what the picture leaves clear.
                d = pixelOf(_mm_add_epi16(
                    s16, blend.additive ? d16 : timesLanes(d16, _mm_sub_epi16(_mm_set1_epi16(255), alphaLanes(s16)))));
                continue;
            }
#endif
            std::uint32_t tl, tr, bl, br;
            if (static_cast<unsigned>(px) < static_cast<unsigned>(w - 1) &&
                static_cast<unsigned>(py) < static_cast<unsigned>(h - 1)) {
                const std::uint32_t* p = src + static_cast<std::ptrdiff_t>(py) * stride + px;
                tl = p[0];
                tr = p[1];
                bl = p[stride];
                br = p[stride + 1];
            } else {
                if (px < -1 || px >= w || py < -1 || py >= h) continue;
                tl = at(px, py);
                tr = at(px + 1, py);
                bl = at(px, py + 1);
                br = at(px + 1, py + 1);
            }
            if ((tl | tr | bl | br) == 0) continue;  // clear here: nothing changes
            std::uint32_t s = bilinear(tl, tr, bl, br, (su >> 9) & 0x7f, (sv >> 9) & 0x7f);
            std::uint32_t& d = out[k];
            if (blend.perChannel) {
                // Each channel through its own part of the mask; laid over,
                // what is there shows through by the mask times the alpha.
                const std::uint32_t m = blend.mask;
                const std::uint32_t sa = s >> 24;
                s = timesEach(s, m);
                d = blend.additive ? addClamped(s, d) : addClamped(s, timesEach(d, ~times(m, sa)));
                continue;
            }
            if (!unmasked) s = times(s, maskAlpha);
            if (blend.additive) {
                d = addClamped(s, d);
                continue;
            }
            const std::uint32_t sa = s >> 24;
            if (sa == 0xff) d = s;
            else if (s) d = addClamped(s, times(d, 255 - sa));
        }
    }
}

}  // namespace engine::sdl
