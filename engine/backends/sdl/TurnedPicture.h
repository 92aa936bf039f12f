#pragma once
// A picture drawn turned (or mirrored, or skewed: any affine placement)
// straight into the frame, filtered: each output pixel takes the bilinear
// mix of the four picture pixels about the point it maps back to, and
// nothing outside the picture, so a turned edge fades over a pixel instead
// of stepping. Pixels are premultiplied ARGB, one 32-bit word each, alpha
// on top (pixman's a8r8g8b8, SDL's ARGB8888).
//
// It gives, bit for bit, what pixman's bilinear affine composite gives
// (same fixed-point mapping, 7-bit weights, same rounding of every blend),
// only quicker: pixman walks the whole bounding box through its general
// path (fetch, combine, store for every pixel); this walks each row only
// over the stretch the picture can reach and leaves alone the pixels where
// all four neighbours are clear.
#include <cstdint>
#include <optional>

namespace engine::sdl {

struct PixelsView {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // in pixels
};

struct TargetView {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // in pixels
};

// From an output pixel's position to the picture's, in 16.16 fixed point:
// (u, v) = m · (x, y, 1), sampled at pixel centres, as pixman's transform.
struct FixedAffine {
    std::int32_t m[2][3];
};

// The mapping for a picture whose pixel (u, v), v down from its top, lands
// at origin + u · across + v · down on the output: inverted and rounded to
// 16.16 once, as pixman rounds a transform. None when the picture is seen
// edge-on or lands too far off for 16.16.
struct Placement {
    double originX, originY, acrossX, acrossY, downX, downY;
};
std::optional<FixedAffine> outputToPicture(const Placement& placement);

// How the picture goes onto what is there: laid over it, or added to it
// (light). Through `mask` (a8r8g8b8, not premultiplied further): its alpha
// alone scales the picture, or with `perChannel` each channel its own
// (a tint of additive light). A mask of 0xffffffff changes nothing.
struct TurnedBlend {
    bool additive = false;
    std::uint32_t mask = 0xffffffffu;
    bool perChannel = false;
    // The plain C++ kernel even where a vector one is built (to test it).
    bool portable = false;
};

// Draws `picture` placed by `toPicture` into the target's pixels of the box
// [x0, x1) × [y0, y1) (clipped to the target).
void drawTurnedPicture(const PixelsView& picture, const FixedAffine& toPicture, const TargetView& target, int x0,
                       int y0, int x1, int y1, const TurnedBlend& blend);

}  // namespace engine::sdl
