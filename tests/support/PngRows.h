#pragma once
// What the picture reader hands on, gathered as the engine's RGBA rows (top
// first), to hold against what SDL_image reads.
#include <cstdint>
#include <cstring>

#include "engine/core/render/PngDecoder.h"
#include "engine/core/render/Render.h"

namespace test {

struct CollectedRows : engine::PngRows {
    engine::Image image;
    int rowsSeen = 0;
    bool inOrder = true;  // each row once, top to bottom, inside the picture, RGB or RGBA
    bool begin(int width, int height) override {
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
        return true;
    }
    void row(int y, const std::uint8_t* pixels, int channels) override {
        if (y != rowsSeen || y >= image.height || (channels != 3 && channels != 4)) {
            inOrder = false;
            return;
        }
        ++rowsSeen;
        std::uint8_t* out = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
        for (int x = 0; x < image.width; ++x, pixels += channels, out += 4) {
            std::memcpy(out, pixels, 3);
            out[3] = channels == 4 ? pixels[3] : 255;
        }
    }
};

}  // namespace test
