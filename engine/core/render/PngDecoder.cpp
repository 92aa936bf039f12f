#include "engine/core/render/PngDecoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/render/PngChunks.h"

namespace engine {

namespace {

// Chunks that say something about the picture but change none of its
// pixels as SDL_image reads it. Any other (a palette, a transparent colour,
// gamma, a colour profile, one we do not know) sends the file to SDL_image.
bool harmless(const PngChunk& chunk) {
    for (const char* name : {"bKGD", "pHYs", "tEXt", "zTXt", "iTXt", "tIME"})
        if (chunk.is(name)) return true;
    return false;
}

// The largest side read here; a larger picture is SDL_image's to judge.
constexpr std::uint32_t kLargestSide = 16384;

// Undoes one row's filter in place: `row` holds `bytes` bytes of pixels of
// `Bpp` bytes, `above` the row above as unfiltered (null for the first).
template <int Bpp>
bool unfilter(int filter, std::uint8_t* row, const std::uint8_t* above, std::size_t bytes) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = Bpp; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - Bpp]);
            return true;
        case 2:
            if (above)
                for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < bytes; ++i) {
                const unsigned left = i >= Bpp ? row[i - Bpp] : 0, up = above ? above[i] : 0;
                row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
            if (!above) {  // Paeth with nothing above is the left neighbour
                for (std::size_t i = Bpp; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - Bpp]);
                return true;
            }
            for (std::size_t i = 0; i < Bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
            for (std::size_t i = Bpp; i < bytes; ++i) {
                const int a = row[i - Bpp], b = above[i], c = above[i - Bpp];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                row[i] = static_cast<std::uint8_t>(row[i] + predicted);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

bool readPlainPng(const std::vector<std::uint8_t>& file, PngRows& rows) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    const PngWalk walk = walkPngChunks(file.data(), file.size(), [](const PngHeader&, const PngChunk& chunk) {
        return chunk.is("IDAT") || chunk.is("IEND") || harmless(chunk);
    });
    if (!walk.whole() || walk.imageData.empty()) return false;
    // The size, 8 bits a channel, RGB (2) or RGBA (6), deflate, adaptive
    // filters, not interlaced.
    const PngHeader& h = walk.header;
    const std::uint32_t width = h.width, height = h.height;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return false;
    if (h.depth != 8 || (h.colourType != 2 && h.colourType != 6) || h.compression != 0 || h.filter != 0 ||
        h.interlace != 0)
        return false;
    const int channels = h.colourType == 6 ? 4 : 3;

    const std::size_t stride = std::size_t{width} * channels;
    const std::size_t size = (stride + 1) * height;
    // Deflate gives at most 258 bytes for 2 bits: a header promising more
    // rows than its data could hold is refused before they are allocated.
    std::size_t compressed = 0;
    for (const auto& piece : walk.imageData) compressed += piece.second;
    if (size / 1032 > compressed) return false;
    // Every byte is written by the inflater before it is read: no zero fill.
    std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[size]);
    // Exactly the rows the header promises, and a whole zlib stream whose check matches.
    if (!inflatePngData(file.data(), walk, raw.get(), size)) return false;
    if (!rows.begin(static_cast<int>(width), static_cast<int>(height))) return false;
    const std::uint8_t* above = nullptr;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* line = raw.get() + y * (stride + 1);
        std::uint8_t* pixels = line + 1;
        const bool ok = channels == 4 ? unfilter<4>(line[0], pixels, above, stride)
                                      : unfilter<3>(line[0], pixels, above, stride);
        if (!ok) return false;
        rows.row(static_cast<int>(y), pixels, channels);
        above = pixels;
    }
    return true;
}

}  // namespace engine
