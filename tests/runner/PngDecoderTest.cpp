// The fast reader of the pack's pictures: every filter a PNG writer may
// choose, in RGB and RGBA, comes out as SDL_image reads the same bytes; any
// other kind of file, and any damaged one, is refused whole, so that
// SDL_image gives its own verdict.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/core/render/PngDecoder.h"
#include "engine/core/base/Ref.h"
#include "engine/core/render/Texture.h"
#include "tests/support/PngPixels.h"
#include "tests/support/PngRows.h"
#include "tests/support/Scratch.h"
#include "tools/PngData.h"

using namespace engine;

namespace {

using Collected = test::CollectedRows;

struct Written {
    int colourType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    int filters = PNG_ALL_FILTERS;
    int interlace = PNG_INTERLACE_NONE;
    bool transparentColour = false;  // a tRNS chunk
    bool gamma = false;              // a gAMA chunk
};

// A picture whose pixels change from one to the next in every channel, with
// runs and steps enough that each filter is worth choosing somewhere.
std::vector<std::uint8_t> pngFile(int w, int h, const Written& how) {
    const int channels = how.colourType == PNG_COLOR_TYPE_RGBA         ? 4
                         : how.colourType == PNG_COLOR_TYPE_RGB        ? 3
                         : how.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
    const int bytes = how.bitDepth / 8;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * channels * bytes);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i / 7) % 50 < 25 ? i * 13 / 5 : (i % 3) * 90);
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, how.bitDepth, how.colourType, how.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (how.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(256);
        for (int i = 0; i < 256; ++i)
            palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 3)};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    png_color_16 key{0, 26, 52, 78, 0};
    if (how.transparentColour) png_set_tRNS(png, info, nullptr, 0, &key);
    if (how.gamma) png_set_gAMA(png, info, 0.8);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, how.filters);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y)
            png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * w * channels * bytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool sdlImageReads(const std::vector<std::uint8_t>& file, Image& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    return test::rgbaOf(rw ? IMG_LoadPNG_RW(rw) : nullptr, out) && (SDL_RWclose(rw), true);
}

struct Kind {
    const char* name;
    int colourType;
    int filters;
};

class PngDecoderReads : public ::testing::TestWithParam<Kind> {};

TEST_P(PngDecoderReads, WhatSdlImageReads) {
    const Kind& k = GetParam();
    // Odd sizes: rows that are not a whole number of words.
    const std::vector<std::uint8_t> file = pngFile(37, 23, {.colourType = k.colourType, .filters = k.filters});
    ASSERT_FALSE(file.empty());
    Image want;
    ASSERT_TRUE(sdlImageReads(file, want)) << IMG_GetError();
    Collected got;
    ASSERT_TRUE(engine::readPlainPng(file, got));
    EXPECT_EQ(got.rowsSeen, 23);
    EXPECT_EQ(got.image.width, want.width);
    EXPECT_EQ(got.image.height, want.height);
    EXPECT_TRUE(got.image.rgba == want.rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PngDecoderReads,
    ::testing::Values(Kind{"RgbaNone", PNG_COLOR_TYPE_RGBA, PNG_FILTER_NONE},
                      Kind{"RgbaSub", PNG_COLOR_TYPE_RGBA, PNG_FILTER_SUB},
                      Kind{"RgbaUp", PNG_COLOR_TYPE_RGBA, PNG_FILTER_UP},
                      Kind{"RgbaAverage", PNG_COLOR_TYPE_RGBA, PNG_FILTER_AVG},
                      Kind{"RgbaPaeth", PNG_COLOR_TYPE_RGBA, PNG_FILTER_PAETH},
                      Kind{"RgbaMixed", PNG_COLOR_TYPE_RGBA, PNG_ALL_FILTERS},
                      Kind{"RgbSub", PNG_COLOR_TYPE_RGB, PNG_FILTER_SUB},
                      Kind{"RgbAverage", PNG_COLOR_TYPE_RGB, PNG_FILTER_AVG},
                      Kind{"RgbPaeth", PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH},
                      Kind{"RgbMixed", PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS}),
    [](const ::testing::TestParamInfo<Kind>& p) { return std::string(p.param.name); });

// Every picture of the pack: passed by the pack check, and read by our
// reader (which must take them all: they are what it is for) byte for byte
// as SDL_image reads it.
TEST(PngDecoder, ReadsEveryPictureOfThePackAsSdlImageDoes) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(CLINIC_RESOURCE_DIR))
        if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
    ASSERT_GE(files.size(), 100u) << "the pack is not built";
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(runner::pngDataProblem(std::string(file.begin(), file.end())), "") << path;
        Image want;
        ASSERT_TRUE(sdlImageReads(file, want)) << path;
        Collected got;
        ASSERT_TRUE(engine::readPlainPng(file, got)) << path;
        EXPECT_EQ(got.image.width, want.width) << path;
        EXPECT_EQ(got.image.height, want.height) << path;
        EXPECT_TRUE(got.image.rgba == want.rgba) << path;
    }
}

TEST(PngDecoder, LeavesOtherKindsOfFileToSdlImage) {
    const struct {
        const char* what;
        Written how;
    } cases[] = {
        {"a palette", {.colourType = PNG_COLOR_TYPE_PALETTE}},
        {"grey", {.colourType = PNG_COLOR_TYPE_GRAY}},
        {"grey with alpha", {.colourType = PNG_COLOR_TYPE_GRAY_ALPHA}},
        {"16 bits a channel", {.bitDepth = 16}},
        {"interlaced", {.interlace = PNG_INTERLACE_ADAM7}},
        {"a transparent colour", {.colourType = PNG_COLOR_TYPE_RGB, .transparentColour = true}},
        {"a gamma", {.gamma = true}},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> file = pngFile(16, 9, c.how);
        ASSERT_FALSE(file.empty()) << c.what;
        Image readable;
        ASSERT_TRUE(sdlImageReads(file, readable)) << c.what << ": SDL_image reads it";
        Collected got;
        EXPECT_FALSE(engine::readPlainPng(file, got)) << c.what;
    }
}

// Such a picture in a scene is still drawn: the renderer's reader hands it
// to SDL_image (opened only then) and gets SDL_image's pixels.
TEST(PngDecoder, OtherKindsOfPictureAreReadThroughSdlImage) {
    ScratchDir dir("png-decoder-other");
    const struct {
        const char* what;
        Written how;
    } cases[] = {
        {"a palette", {.colourType = PNG_COLOR_TYPE_PALETTE}},
        {"grey with alpha", {.colourType = PNG_COLOR_TYPE_GRAY_ALPHA}},
        {"interlaced", {.interlace = PNG_INTERLACE_ADAM7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> file = pngFile(16, 9, c.how);
        Image want;
        ASSERT_TRUE(sdlImageReads(file, want));
        const std::string path = (dir.path() / (std::string(c.what) + ".png")).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));
        const RefPtr<Texture> picture(Texture::createFromFile(c.what, path));
        AutoreleasePool::drain();  // no frame runs here to let go of the pool's reference
        ASSERT_TRUE(picture);
        const sdl::DecodedPicture got(*picture);
        ASSERT_EQ(got.width, 16);
        ASSERT_EQ(got.height, 9);
        ASSERT_NE(got.argb, nullptr);
        for (int y = 0; y < 9; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(got.argb->pixels) +
                                                                     y * got.argb->pitch);
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t* p = want.rgba.data() + (static_cast<std::size_t>(y) * 16 + x) * 4;
                const std::uint32_t argb = std::uint32_t{p[3]} << 24 | p[0] << 16 | p[1] << 8 | p[2];
                ASSERT_EQ(row[x], argb) << "at " << x << "," << y;
            }
        }
    }
}

// A chunk's CRC made right again after its bytes were changed.
void recrc(std::vector<std::uint8_t>& file, std::size_t chunkAt) {
    const std::uint32_t length = std::uint32_t{file[chunkAt]} << 24 | file[chunkAt + 1] << 16 |
                                 file[chunkAt + 2] << 8 | file[chunkAt + 3];
    const uLong crc = crc32(0, file.data() + chunkAt + 4, length + 4);
    for (int i = 0; i < 4; ++i) file[chunkAt + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

TEST(PngDecoder, RefusesADamagedFileWhole) {
    const std::vector<std::uint8_t> good = pngFile(20, 12, {});
    Collected sound;
    ASSERT_TRUE(engine::readPlainPng(good, sound));
    constexpr std::size_t kIhdr = 8;  // the header chunk, right after the signature
    constexpr std::size_t kIdat = kIhdr + 12 + 13;
    ASSERT_EQ(std::memcmp(&good[kIdat + 4], "IDAT", 4), 0);

    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.emplace_back(good.begin(), good.begin() + static_cast<long>(good.size() / 2));  // cut short
    damaged.push_back(good);
    damaged.back()[kIdat + 20] ^= 0x40;  // a bit flipped in the image data
    damaged.push_back(damaged.back());
    recrc(damaged.back(), kIdat);  // the same, its chunk's CRC made to match: zlib's check fails
    damaged.push_back(good);
    damaged.back()[1] = 'Q';  // not a PNG signature
    damaged.push_back(good);
    damaged.back()[kIhdr + 8 + 7] = 13;  // taller than its rows: the data runs out
    recrc(damaged.back(), kIhdr);
    damaged.push_back(good);
    damaged.back()[kIhdr + 8 + 3] = 0;  // no width
    damaged.back()[kIhdr + 8 + 2] = 0;
    damaged.back()[kIhdr + 8 + 1] = 0;
    damaged.back()[kIhdr + 8] = 0;
    recrc(damaged.back(), kIhdr);
    damaged.push_back(good);
    damaged.back()[kIhdr + 8 + 2] = 0x3f;  // 16,148 × 16,140 promised by a few hundred bytes
    damaged.back()[kIhdr + 8 + 6] = 0x3f;
    recrc(damaged.back(), kIhdr);
    damaged.push_back(good);
    damaged.back()[kIdat] = 0x7f;  // a chunk longer than the file
    damaged.push_back({});

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        Collected got;
        EXPECT_FALSE(engine::readPlainPng(damaged[i], got)) << "case " << i;
    }
}

// A filter byte no PNG may hold (5 and up), in an otherwise sound file.
TEST(PngDecoder, RefusesAnUnknownFilter) {
    const int w = 3, h = 4;
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back(y == 2 ? 5 : 0);
        for (int x = 0; x < w * 4; ++x) rows.push_back(static_cast<std::uint8_t>(x * y));
    }
    uLongf size = compressBound(rows.size());
    std::vector<std::uint8_t> deflated(size);
    ASSERT_EQ(compress(deflated.data(), &size, rows.data(), rows.size()), Z_OK);
    deflated.resize(size);
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        const std::size_t at = file.size();
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(data.size() >> (24 - 8 * i)));
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        file.insert(file.end(), 4, 0);
        recrc(file, at);
    };
    chunk("IHDR", {0, 0, 0, w, 0, 0, 0, h, 8, 6, 0, 0, 0});
    chunk("IDAT", deflated);
    chunk("IEND", {});
    Collected got;
    EXPECT_FALSE(engine::readPlainPng(file, got));
    rows[static_cast<std::size_t>(2) * (w * 4 + 1)] = 4;  // the same file with a real filter reads
    size = compressBound(rows.size());
    deflated.assign(size, 0);
    ASSERT_EQ(compress(deflated.data(), &size, rows.data(), rows.size()), Z_OK);
    deflated.resize(size);
    file.resize(8);
    chunk("IHDR", {0, 0, 0, w, 0, 0, 0, h, 8, 6, 0, 0, 0});
    chunk("IDAT", deflated);
    chunk("IEND", {});
    EXPECT_TRUE(engine::readPlainPng(file, got));
}

}  // namespace
