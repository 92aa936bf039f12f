#pragma once
// The pictures of the pack, read fast: a PNG of 8-bit RGB or RGBA rows, not
// interlaced and with nothing that changes its colours (no palette,
// transparent colour, gamma or colour profile), inflated whole by libdeflate
// and unfiltered a row at a time, each row handed on as it is done. Such a
// file comes out byte for byte as SDL_image reads it. Any other file, and any
// file that is damaged, is refused whole, so the caller's general reader
// gives its own verdict.
// Its chunks are walked and its data inflated by the engine core (PngChunks.h).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngRows {
public:
    virtual ~PngRows() = default;
    // The picture's size, before any row; false to stop reading.
    virtual bool begin(int width, int height) = 0;
    // Row `y` from the top, `width` pixels of `channels` (3: RGB, 4: RGBA) bytes each.
    virtual void row(int y, const std::uint8_t* pixels, int channels) = 0;
};

// Reads `file` (a whole PNG file) into `rows`; false when it is not a file
// of the kind above or is damaged (rows may have been handed on by then).
bool readPlainPng(const std::vector<std::uint8_t>& file, PngRows& rows);

}  // namespace engine
