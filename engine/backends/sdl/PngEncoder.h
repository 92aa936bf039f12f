#pragma once
// PNG files of the frame (captures, the photo, screenshots), encoded fast
// enough for the frame that waits for one: the rows are filtered and
// deflated in strips, one thread a strip, and the strips joined into the
// one zlib stream a PNG holds (each strip but the last ends on a byte with
// a sync flush, so any PNG reader reads the whole). A frame whose every
// pixel is opaque (a screen always is) is written as RGB.
// Needs: zlib.
#include <cstdint>
#include <vector>

#include "engine/core/render/Render.h"

namespace engine::sdl {

// The PNG of `image` (RGBA rows from the top); false, leaving `out` as it
// was, when the image is malformed or zlib fails. `threads` 0: as many as
// the machine has, up to eight.
bool encodePng(const Image& image, std::vector<std::uint8_t>& out, unsigned threads = 0);

}  // namespace engine::sdl
