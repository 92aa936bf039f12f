// One walk over a PNG's chunks serves the pack check and the picture reader:
// a damaged file is refused by both, the pack check naming what is wrong as
// it always has and the reader handing the file to SDL_image, whose verdict
// the game then takes. Files built here byte by byte, each damaged in one
// way by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/render/PngDecoder.h"
#include "engine/core/render/PngChunks.h"
#include "tests/support/PngBytes.h"
#include "tools/PngData.h"

namespace {

using test::deflated;
using test::kPngSignature;
using test::put32;

std::string chunk(const std::string& type, const std::string& data) { return test::pngChunk(type, data); }

std::string header(std::uint32_t w, std::uint32_t h, int colourType = 6) {
    std::string d;
    put32(d, w);
    put32(d, h);
    d += static_cast<char>(8);
    d += static_cast<char>(colourType);
    d += std::string(3, '\0');
    return chunk("IHDR", d);
}

// `h` rows of `w` RGBA pixels, each row led by filter 0 (none), in a pattern
// that shows if rows come out of place.
std::string rows(std::uint32_t w, std::uint32_t h) {
    std::string raw;
    for (std::uint32_t y = 0; y < h; ++y) {
        raw += '\0';
        for (std::uint32_t i = 0; i < w * 4; ++i) raw += static_cast<char>(y * 31 + i * 7);
    }
    return raw;
}

constexpr std::uint32_t kW = 9, kH = 6;

// The file's image data, and its chunks after the header, from the parts.
std::string png(const std::string& head, const std::string& body) {
    return kPngSignature + head + body + chunk("IEND", "");
}
std::string image(const std::string& raw) { return chunk("IDAT", deflated(raw)); }

// What the reader hands on, counted.
struct Rows : engine::PngRows {
    int seen = 0;
    std::string pixels;
    bool begin(int, int) override { return true; }
    void row(int, const std::uint8_t* p, int channels) override {
        ++seen;
        pixels.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(kW) * channels);
    }
};

bool readerReads(const std::string& file) {
    Rows got;
    return engine::readPlainPng(std::vector<std::uint8_t>(file.begin(), file.end()), got);
}

TEST(PngChunks, AWholeFileIsPassedByTheCheckAndReadByTheReader) {
    const std::string raw = rows(kW, kH);
    const std::string z = deflated(raw);
    for (const std::string& file :
         {png(header(kW, kH), chunk("IDAT", z)),
          // the image data over three chunks, and chunks that change no pixel around it
          png(header(kW, kH), chunk("pHYs", std::string(9, '\1')) + chunk("IDAT", z.substr(0, 5)) +
                                  chunk("IDAT", z.substr(5, 7)) + chunk("IDAT", z.substr(12)) +
                                  chunk("tEXt", "note"))}) {
        EXPECT_EQ(runner::pngDataProblem(file), "");
        Rows got;
        ASSERT_TRUE(engine::readPlainPng(std::vector<std::uint8_t>(file.begin(), file.end()), got));
        EXPECT_EQ(got.seen, static_cast<int>(kH));
        std::string want;
        for (std::uint32_t y = 0; y < kH; ++y) want += raw.substr(y * (1 + kW * 4) + 1, kW * 4);
        EXPECT_EQ(got.pixels, want);
    }
}

TEST(PngChunks, EachDamageIsNamedByTheCheckAndLeftToTheFallbackByTheReader) {
    const std::string raw = rows(kW, kH);
    const std::string good = png(header(kW, kH), image(raw));
    const std::size_t idat = good.find("IDAT") - 4;  // where the image data's chunk starts
    auto flipped = [&](std::size_t at) {
        std::string f = good;
        f[at] = static_cast<char>(f[at] ^ 0x10);
        return f;
    };
    std::string z = deflated(raw);
    std::string badCheck = z;
    badCheck.back() = static_cast<char>(badCheck.back() ^ 1);  // the stream's Adler-32
    std::string lengthPastEnd = good;
    lengthPastEnd[idat] = 0x7f;
    const struct {
        const char* what;
        std::string file;
        std::string says;
    } cases[] = {
        {"cut in its image data", good.substr(0, idat + 20), "is cut short"},
        {"cut before its end", good.substr(0, good.size() - 12), "is cut short"},
        {"only a signature", kPngSignature + "IHDR", "is cut short"},
        {"a chunk longer than the file", lengthPastEnd, "is cut short"},
        {"a byte of image data changed", flipped(idat + 12), "has a damaged chunk (IDAT, CRC)"},
        {"a byte of the header changed", flipped(8 + 8 + 2), "has a damaged chunk (IHDR, CRC)"},
        {"a CRC changed", flipped(idat + 8 + z.size() + 1), "has a damaged chunk (IDAT, CRC)"},
        // named by its four bytes as they are
        {"a damaged chunk whose type holds zeros",
         png(header(kW, kH), image(raw) + std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12)),
         std::string("has a damaged chunk (\0\0\0\0, CRC)", 31)},
        {"image data that is not deflate", png(header(kW, kH), chunk("IDAT", std::string(40, 'x'))),
         "has damaged image data (it does not inflate)"},
        {"image data whose check fails", png(header(kW, kH), chunk("IDAT", badCheck)),
         "has damaged image data (it does not inflate)"},
        {"a stream cut short", png(header(kW, kH), chunk("IDAT", z.substr(0, z.size() / 2))),
         "has image data cut short"},
        {"a row too few", png(header(kW, kH), image(rows(kW, kH - 1))), "has image data cut short"},
        {"a row too many", png(header(kW, kH), image(rows(kW, kH + 1))), "has more image data than its size"},
        {"a header a pixel wider", png(header(kW + 1, kH), image(raw)), "has image data cut short"},
        {"a header a pixel narrower", png(header(kW - 1, kH), image(raw)), "has more image data than its size"},
        {"a header of 16384 rows", png(header(kW, 16384), image(raw)), "has image data cut short"},
        {"no header first", kPngSignature + chunk("IDAT", z) + header(kW, kH) + chunk("IEND", ""), "is not a PNG"},
        {"a colour type PNG does not have", png(header(kW, kH, 5), image(raw)),
         "has a header PNG does not know (colour type or bit depth)"},
        {"no image data", png(header(kW, kH), chunk("tEXt", "note")), "has no image data"},
        {"image data split by another chunk",
         png(header(kW, kH), chunk("IDAT", z.substr(0, 9)) + chunk("tEXt", "note") + chunk("IDAT", z.substr(9))),
         "has its image data split by another chunk"},
        // The first fault in the file is the one named: data that does not
        // inflate, before a later chunk whose CRC is wrong.
        {"bad data, then a bad CRC",
         png(header(kW, kH), chunk("IDAT", std::string(40, 'x'))).substr(0, 8 + 25 + 52) +
             std::string("\0\0\0\0tIME\0\0\0\0", 12) + chunk("IEND", ""),
         "has damaged image data (it does not inflate)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runner::pngDataProblem(c.file), c.says) << c.what;
        EXPECT_FALSE(readerReads(c.file)) << c.what << ": the reader must leave it to SDL_image";
    }
}

// Bytes after IEND: the pack check refuses them (a file the pack did not
// make), while the reader, like SDL_image, reads the picture that is there.
TEST(PngChunks, BytesAfterTheEndAreThePackChecksToRefuse) {
    const std::string file = png(header(kW, kH), image(rows(kW, kH))) + "junk";
    EXPECT_EQ(runner::pngDataProblem(file), "has bytes after its end");
    EXPECT_TRUE(readerReads(file));
}

// The walk itself, as both callers use it: every chunk after the header is
// shown, IEND last, with the header read; the image data's place is where
// its chunks lie; a look that says stop ends the walk there.
TEST(PngChunks, TheWalkShowsEachChunkAfterTheHeaderAndStopsWhereItIsTold) {
    const std::string z = deflated(rows(kW, kH));
    const std::string file =
        png(header(kW, kH), chunk("tEXt", "note") + chunk("IDAT", z.substr(0, 4)) + chunk("IDAT", z.substr(4)));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    std::vector<std::string> seen;
    std::uint32_t widthSeen = 0;
    const engine::PngWalk walk =
        engine::walkPngChunks(bytes, file.size(), [&](const engine::PngHeader& h, const engine::PngChunk& c) {
            seen.emplace_back(reinterpret_cast<const char*>(c.type), 4);
            widthSeen = h.width;
            return true;
        });
    ASSERT_TRUE(walk.whole());
    EXPECT_EQ(seen, (std::vector<std::string>{"tEXt", "IDAT", "IDAT", "IEND"}));
    EXPECT_EQ(widthSeen, kW);
    EXPECT_EQ(walk.end, file.size());
    // Signature, IHDR (25 bytes), tEXt (12 + 4), then the first IDAT's data past its length and type.
    const std::size_t firstData = 8 + 25 + 16 + 8;
    ASSERT_EQ(walk.imageData.size(), 2u);
    EXPECT_EQ(walk.imageData[0], std::make_pair(firstData, std::size_t{4}));
    EXPECT_EQ(walk.imageData[1], std::make_pair(firstData + 4 + 4 + 8, z.size() - 4));
    // RGBA rows of 9 pixels, each led by its filter byte.
    EXPECT_EQ(walk.header.imageDataSize(), std::uint64_t{kH} * (1 + kW * 4));
    std::string inflated(static_cast<std::size_t>(walk.header.imageDataSize()), '\0');
    EXPECT_TRUE(engine::inflatePngData(bytes, walk, reinterpret_cast<std::uint8_t*>(inflated.data()), inflated.size()));
    EXPECT_EQ(inflated, rows(kW, kH));
    // One byte too much room is not the promised size.
    std::string roomier(inflated.size() + 1, '\0');
    EXPECT_FALSE(engine::inflatePngData(bytes, walk, reinterpret_cast<std::uint8_t*>(roomier.data()), roomier.size()));

    seen.clear();
    const engine::PngWalk stopped =
        engine::walkPngChunks(bytes, file.size(), [&](const engine::PngHeader&, const engine::PngChunk& c) {
            seen.emplace_back(reinterpret_cast<const char*>(c.type), 4);
            return !c.is("IDAT");
        });
    EXPECT_EQ(stopped.fault, engine::PngFault::Refused);
    EXPECT_EQ(seen, (std::vector<std::string>{"tEXt", "IDAT"}));
    EXPECT_TRUE(stopped.imageData.empty());
}

}  // namespace
