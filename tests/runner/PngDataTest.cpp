// The pack check's look inside a PNG: pictures built here byte by byte, so
// that every size and layout the format allows is tried, the interlaced ones
// too, and each kind of damage is named for what it is.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/PngData.h"

namespace {

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}

std::string chunk(const std::string& type, const std::string& data) {
    std::string c;
    put32(c, static_cast<std::uint32_t>(data.size()));
    c += type + data;
    const std::string typed = type + data;
    put32(c, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    return c;
}

std::string deflated(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    out.resize(size);
    return out;
}

// Filtered rows of zeros, `rows` bytes in all, counted by hand from the
// format's rules (for Adam7: each of the seven passes' own width and height).
struct Picture {
    std::uint32_t w, h;
    int depth, colour;  // bit depth and colour type
    bool interlaced;
    std::size_t rows;   // bytes of image data the header calls for
};

std::string pngOf(const Picture& p, std::size_t dataBytes, int idatPieces = 1) {
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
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

// The fingerprint stands for the content: unchanged, it is the same; any
// change (and every change shows in some chunk's CRC) makes another.
TEST(PngData, TheFingerprintFollowsTheContent) {
    const Picture p = kPictures[2];
    std::uint64_t a = 0, b = 0, c = 0;
    ASSERT_EQ(runner::pngDataProblem(pngOf(p, p.rows), false, &a), "");
    ASSERT_EQ(runner::pngDataProblem(pngOf(p, p.rows), false, &b), "");
    Picture other = p;
    other.w = 4;
    ASSERT_EQ(runner::pngDataProblem(pngOf(other, 5 * (1 + 12)), false, &c), "");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Without inflating, a stream that does not inflate still passes: that is
    // what the remembered fingerprint is for.
    EXPECT_EQ(runner::pngDataProblem(pngOf(p, p.rows + 1), false), "");
}

}  // namespace
