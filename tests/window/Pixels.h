#pragma once
// Two frames compared pixel by pixel, as a person comparing two screenshots
// would: how far apart the worst pixel is (the largest difference in any of
// its colour channels), where it is, and how many pixels are further apart
// than a tolerance; and a PNG read back to be compared so.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/render/Render.h"
#include "tests/support/PngPixels.h"

struct FrameDifference {
    bool sameSize = false;
    int worst = 0;             // 0 … 255
    int worstX = 0, worstY = 0;  // output pixels, y down
    std::size_t pixels = 0;    // in the frame
    std::size_t beyond = 0;    // pixels further apart than the tolerance
    int tolerance = 0;
    std::string describe() const {
        std::ostringstream s;
        if (!sameSize) return "the frames differ in size";
        s << "worst pixel " << worst << " at (" << worstX << ", " << worstY << "); " << beyond << " of " << pixels
          << " pixels beyond " << tolerance;
        return s.str();
    }
};

inline FrameDifference compareFrames(const engine::Image& a, const engine::Image& b, int tolerance) {
    FrameDifference d;
    d.tolerance = tolerance;
    d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() &&
                 a.rgba.size() == static_cast<std::size_t>(a.width) * a.height * 4;
    if (!d.sameSize) return d;
    d.pixels = static_cast<std::size_t>(a.width) * a.height;
    for (std::size_t i = 0; i < d.pixels; ++i) {
        int far = 0;
        for (int c = 0; c < 3; ++c) {
            const int off = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
            if (off > far) far = off;
        }
        if (far > tolerance) ++d.beyond;
        if (far > d.worst) {
            d.worst = far;
            d.worstX = static_cast<int>(i % static_cast<std::size_t>(a.width));
            d.worstY = static_cast<int>(i / static_cast<std::size_t>(a.width));
        }
    }
    return d;
}

// A PNG as RGBA rows, top first.
inline bool loadPng(const std::filesystem::path& file, engine::Image& out) {
    return test::rgbaOf(IMG_Load(file.string().c_str()), out);
}
