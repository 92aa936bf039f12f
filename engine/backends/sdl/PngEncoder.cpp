#include "engine/backends/sdl/PngEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <zlib.h>

namespace engine::sdl {

namespace {

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data, std::size_t size) {
    putBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    if (size) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

// One strip of rows, filtered and deflated as a piece of the image's stream.
struct Strip {
    int firstRow = 0, rows = 0;
    bool last = false;
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;
    std::size_t filteredSize = 0;
    bool ok = false;
};

// Each row's bytes less the pixel's to its left ("Sub"): the game's flat
// colours and soft gradients become runs of zeros and small steps.
void filterRow(const Image& image, int y, int channels, std::uint8_t* out) {
    const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
    out[0] = 1;  // the filter type: Sub
    std::uint8_t* o = out + 1;
    std::uint8_t left[4] = {0, 0, 0, 0};
    for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        for (int c = 0; c < channels; ++c) {
            *o++ = static_cast<std::uint8_t>(p[c] - left[c]);
            left[c] = p[c];
        }
    }
}

void deflateStrip(const Image& image, int channels, Strip& s) {
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(image.width) * channels;
    std::vector<std::uint8_t> filtered(rowBytes * s.rows);
    for (int i = 0; i < s.rows; ++i) filterRow(image, s.firstRow + i, channels, filtered.data() + i * rowBytes);
    s.filteredSize = filtered.size();
    s.adler = adler32(1L, filtered.data(), static_cast<uInt>(filtered.size()));

    z_stream z{};
    // Raw deflate: the zlib header and checksum are the whole stream's, written once.
    // Level 3: zlib's quick matcher. Over a screen of the game it takes some
    // 40 % less time than the default level 6, for files some 15 % larger.
    if (deflateInit2(&z, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    s.deflated.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = s.deflated.data();
    z.avail_out = static_cast<uInt>(s.deflated.size());
    const int flush = s.last ? Z_FINISH : Z_SYNC_FLUSH;
    const int result = deflate(&z, flush);
    s.ok = (s.last ? result == Z_STREAM_END : result == Z_OK) && z.avail_in == 0;
    s.deflated.resize(s.deflated.size() - z.avail_out);
    deflateEnd(&z);
}

// Whether every pixel's alpha is 255. A frame read back always is, so the
// whole frame is looked at: alphas gathered a word at a time, without a
// branch a pixel, where a loop that stops at the first clear one would
// walk it byte by byte.
bool isOpaque(const Image& image) {
    const std::uint8_t* bytes = image.rgba.data();
    const std::size_t pixels = image.rgba.size() / 4;
    std::uint32_t all = 0xffffffffu;
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t word;
        std::memcpy(&word, bytes + i * 4, 4);
        all &= word;
    }
    std::uint8_t alpha[4];
    std::memcpy(alpha, &all, 4);
    return alpha[3] == 255;
}

}  // namespace

bool encodePng(const Image& image, std::vector<std::uint8_t>& out, unsigned threads) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    const int channels = isOpaque(image) ? 3 : 4;
    const bool opaque = channels == 3;

    // Strips of at least 64 rows: below that the threads cost more than they save.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const int count = std::clamp(image.height / 64, 1, static_cast<int>(threads));
    std::vector<Strip> strips(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        strips[i].firstRow = image.height * i / count;
        strips[i].rows = image.height * (i + 1) / count - strips[i].firstRow;
        strips[i].last = i == count - 1;
    }
    {
        std::vector<std::jthread> workers;
        for (int i = 1; i < count; ++i) workers.emplace_back([&, i] { deflateStrip(image, channels, strips[i]); });
        deflateStrip(image, channels, strips[0]);
    }

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(image.width));
    putBigEndian(header, static_cast<std::uint32_t>(image.height));
    // 8 bits a channel; RGB or RGBA; deflate; filtered row by row; not interlaced.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    putChunk(png, "IHDR", header.data(), header.size());

    std::vector<std::uint8_t> stream = {0x78, 0x5e};  // zlib: deflate, 32 KiB window, a quick level
    uLong adler = 1;
    for (const Strip& s : strips) {
        if (!s.ok) return false;
        stream.insert(stream.end(), s.deflated.begin(), s.deflated.end());
        adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.filteredSize));
    }
    putBigEndian(stream, static_cast<std::uint32_t>(adler));
    // Chunks of a few MiB: a chunk's length must stay under 2^31 whatever the frame's size.
    constexpr std::size_t kChunk = std::size_t{8} << 20;
    for (std::size_t at = 0; at < stream.size(); at += kChunk)
        putChunk(png, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
    putChunk(png, "IEND", nullptr, 0);
    out = std::move(png);
    return true;
}

}  // namespace engine::sdl
