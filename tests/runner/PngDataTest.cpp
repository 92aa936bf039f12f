// The pack check's look inside a PNG: pictures built here byte by byte, so
// that every size and layout the format allows is tried, the interlaced ones
// too, and each kind of damage is named for what it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/PngBytes.h"
#include "tools/PngData.h"

namespace {

using test::deflated;
using test::kPngSignature;
using test::put32;

std::string chunk(const std::string& type, const std::string& data) { return test::pngChunk(type, data); }

// Filtered rows of zeros, `rows` bytes in all, counted by hand from the
// format's rules (for Adam7: each of the seven passes' own width and height).
struct Picture {
    std::uint32_t w, h;
    int depth, colour;  // bit depth and colour type
    bool interlaced;
    std::size_t rows;   // bytes of image data the header calls for
};

std::string pngOf(const Picture& p, std::size_t dataBytes, int idatPieces = 1) {
    std::string png = kPngSignature, header;
    put32(header, p.w);
    put32(header, p.h);
    header += static_cast<char>(p.depth);
    header += static_cast<char>(p.colour);
    header += std::string("\0\0", 2);
    header += static_cast<char>(p.interlaced ? 1 : 0);
    png += chunk("IHDR", header);
    if (p.colour == 3) png += chunk("PLTE", std::string(3, '\0'));
    const std::string z = deflated(std::string(dataBytes, '\0'));
    const std::size_t piece = z.size() / idatPieces + 1;
    for (std::size_t at = 0; at < z.size(); at += piece) png += chunk("IDAT", z.substr(at, piece));
    return png + chunk("IEND", "");
}

// Bytes worked out by hand: a row is 1 filter byte + ceil(width × bits / 8).
const Picture kPictures[] = {
    {1, 1, 8, 6, false, 1 * (1 + 4)},
    {100, 100, 8, 6, false, 100 * (1 + 400)},
    {3, 5, 8, 2, false, 5 * (1 + 9)},
    {7, 2, 1, 0, false, 2 * (1 + 1)},      // 7 one-bit pixels fill one byte
    {9, 2, 1, 0, false, 2 * (1 + 2)},      // 9 spill into a second
    {5, 3, 16, 4, false, 3 * (1 + 20)},
    {10, 4, 4, 3, false, 4 * (1 + 5)},
    // Adam7 on 8 × 8 RGBA: passes of 1×1, 1×1, 2×1, 2×2, 4×2, 4×4, 8×4 pixels.
    {8, 8, 8, 6, true, (1 + 4) + (1 + 4) + (1 + 8) + 2 * (1 + 8) + 2 * (1 + 16) + 4 * (1 + 16) + 4 * (1 + 32)},
    // 1 × 1: only the first pass has a pixel.
    {1, 1, 8, 0, true, 1 + 1},
    // 3 × 2 grey: pass 1 1×1, pass 2 none, pass 3 none (no row 4), pass 4 1×1
    // (column 2), pass 5 none (no row 2), pass 6 1×1 (column 1), pass 7 3×1 (row 1).
    {3, 2, 8, 0, true, (1 + 1) + (1 + 1) + (1 + 1) + (1 + 3)},
};

TEST(PngData, AWholePictureOfAnyLayoutPasses) {
    for (const Picture& p : kPictures) {
        const std::string png = pngOf(p, p.rows);
        EXPECT_EQ(runner::pngDataProblem(png), "") << p.w << "x" << p.h << " interlaced " << p.interlaced;
        EXPECT_EQ(runner::pngDataProblem(pngOf(p, p.rows, 3)), "") << "image data split over chunks";
    }
}

TEST(PngData, ImageDataOfTheWrongSizeIsFound) {
    for (const Picture& p : kPictures) {
        EXPECT_EQ(runner::pngDataProblem(pngOf(p, p.rows - 1)), "has image data cut short") << p.w << "x" << p.h;
        EXPECT_EQ(runner::pngDataProblem(pngOf(p, p.rows + 1)), "has more image data than its size")
            << p.w << "x" << p.h;
    }
}

TEST(PngData, EachDamageIsNamed) {
    const Picture p = kPictures[1];
    const std::string good = pngOf(p, p.rows);
    const std::size_t idat = good.find("IDAT");
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string flipped = good;
    flipped[idat + 10] = static_cast<char>(flipped[idat + 10] ^ 1);
    std::string trailing = good + "junk";
    std::string noData = good.substr(0, idat - 4) + chunk("IEND", "");
    const std::vector<Case> cases = {
        {"a byte flipped", flipped, "has a damaged chunk (IDAT, CRC)"},
        {"cut in its data", good.substr(0, idat + 20), "is cut short"},
        {"bytes after the end", trailing, "has bytes after its end"},
        {"no image data", noData, "has no image data"},
        {"not deflate at all", good.substr(0, idat - 4) + chunk("IDAT", std::string(40, 'x')) + chunk("IEND", ""),
         "has damaged image data (it does not inflate)"},
    };
    for (const Case& c : cases) EXPECT_EQ(runner::pngDataProblem(c.bytes), c.says) << c.name;
}

// Without inflating, a stream of the wrong size passes, and what the chunks
// themselves show is still found.
TEST(PngData, WithoutInflatingOnlyTheChunksAreChecked) {
    const Picture p = kPictures[2];
    EXPECT_EQ(runner::pngDataProblem(pngOf(p, p.rows + 1), false), "");
    std::string flipped = pngOf(p, p.rows);
    const std::size_t idat = flipped.find("IDAT");
    flipped[idat + 6] = static_cast<char>(flipped[idat + 6] ^ 1);
    EXPECT_EQ(runner::pngDataProblem(flipped, false), "has a damaged chunk (IDAT, CRC)");
}

}  // namespace
