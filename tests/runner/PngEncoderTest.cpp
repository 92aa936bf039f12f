// The frame's PNG files, read back by SDL_image as any viewer would: the
// same pixels whatever the image's shape, however many strips it was
// deflated in, opaque frames as RGB and see-through pictures with alpha.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/PngEncoder.h"
#include "tests/support/PngPixels.h"

using namespace engine;

namespace {

// Pixels that change from one to the next in every channel, so that a row
// put in the wrong place, a strip lost or a filter undone wrongly shows.
Image pattern(int w, int h, bool opaque) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 5);
            p[3] = opaque ? 255 : static_cast<std::uint8_t>(x + y * 11);
        }
    return image;
}

// What SDL_image reads from the bytes, and whether it found alpha there.
bool decode(const std::vector<std::uint8_t>& png, Image& out, bool& alpha) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* read = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    alpha = read && SDL_ISPIXELFORMAT_ALPHA(read->format->format);
    return test::rgbaOf(read, out);
}

struct Shape {
    const char* name;
    int width, height;
    bool opaque;
    unsigned threads;
};

class PngEncoderTest : public ::testing::TestWithParam<Shape> {};

TEST_P(PngEncoderTest, ReadsBackAsTheSamePixels) {
    const Shape& s = GetParam();
    const Image image = pattern(s.width, s.height, s.opaque);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(sdl::encodePng(image, png, s.threads));
    Image back;
    bool alpha = false;
    ASSERT_TRUE(decode(png, back, alpha)) << IMG_GetError();
    EXPECT_EQ(back.width, s.width);
    EXPECT_EQ(back.height, s.height);
    EXPECT_EQ(alpha, !s.opaque) << "an opaque frame is written without alpha";
    EXPECT_TRUE(back.rgba == image.rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PngEncoderTest,
    ::testing::Values(Shape{"OnePixel", 1, 1, true, 0}, Shape{"OneRow", 333, 1, false, 0},
                      // The screen, in one strip and in eight.
                      Shape{"ScreenOneThread", 640, 960, true, 1}, Shape{"ScreenEightThreads", 640, 960, true, 8},
                      Shape{"SeeThroughInStrips", 97, 700, false, 8},
                      // Rows that do not share out evenly between the strips.
                      Shape{"UnevenStrips", 5, 451, true, 7}),
    [](const ::testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

// One pixel that lets a little through, wherever it is, and the picture
// keeps its alpha; with every alpha 255 it goes without.
TEST(PngEncoder, KeepsAlphaForASinglePixelThatLetsThrough) {
    const int w = 640, h = 960;
    for (const int at : {0, w * h / 2 + 3, w * h - 1}) {
        SCOPED_TRACE(at);
        Image image = pattern(w, h, true);
        image.rgba[static_cast<std::size_t>(at) * 4 + 3] = 254;
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(sdl::encodePng(image, png));
        Image back;
        bool alpha = false;
        ASSERT_TRUE(decode(png, back, alpha)) << IMG_GetError();
        EXPECT_TRUE(alpha);
        EXPECT_TRUE(back.rgba == image.rgba);
    }
}

TEST(PngEncoder, RefusesAnImageWhosePixelsDoNotMatchItsSize) {
    Image image = pattern(4, 4, true);
    image.rgba.pop_back();
    std::vector<std::uint8_t> png = {1, 2, 3};
    EXPECT_FALSE(sdl::encodePng(image, png));
    EXPECT_EQ(png, (std::vector<std::uint8_t>{1, 2, 3})) << "left as it was";
    Image empty;
    EXPECT_FALSE(sdl::encodePng(empty, png));
}

}  // namespace
