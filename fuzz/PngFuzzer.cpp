// Fuzzes the picture reader (readPlainPng) with whatever a damaged or
// foreign PNG file may hold. Besides crashes and sanitizer reports, it
// stops on a broken promise:
//   - a file the reader takes reads byte for byte as SDL_image reads it
//     (the reader stands in for SDL_image; it may refuse, never differ);
//   - it hands on exactly the rows its header promises, top to bottom;
//   - a file the reader takes, the pack check passes too (bytes after the
//     end aside, which both readers ignore and the pack check refuses).
// Needs: clang with libFuzzer, AddressSanitizer and UBSan (fuzz/run.sh).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/render/PngDecoder.h"
#include "fuzz/PngInput.h"
#include "tests/support/PngPixels.h"
#include "tests/support/PngRows.h"
#include "tools/PngData.h"

namespace {

using fuzz::require;

void tryFile(const std::string& bytes) {
    const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    test::CollectedRows got;
    const bool taken = engine::readPlainPng(file, got);
    require(got.inOrder, "rows are handed on once each, top to bottom, RGB or RGBA");
    if (!taken) return;
    require(got.rowsSeen == got.image.height, "a file taken has all its rows handed on");
    engine::Image want;
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    require(test::rgbaOf(rw ? IMG_LoadPNG_RW(rw) : nullptr, want), "a file the reader takes, SDL_image reads");
    SDL_RWclose(rw);
    require(want.width == got.image.width && want.height == got.image.height, "the size is SDL_image's");
    require(want.rgba == got.image.rgba, "the pixels are SDL_image's, byte for byte");
    const std::string says = runner::pngDataProblem(bytes);
    require(says.empty() || says == "has bytes after its end", "a file the reader takes, the pack check passes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::asIsAndMended(data, size, tryFile);
    return 0;
}
