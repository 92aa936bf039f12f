#pragma once
// The walk over a PNG file's chunks and the inflating of its image data,
// shared by whatever reads a PNG: the picture reader, which goes on to
// unfilter the rows, and the pack check, which only wants to know that the
// data is whole. Every chunk's CRC is checked; the walk knows the format's
// order (IHDR first, the IDAT chunks in one run, IEND last) but leaves what
// a caller accepts beyond that to the caller, chunk by chunk.
// Needs: libdeflate, linked in whole (engine_png in engine/CMakeLists.txt),
// so no program or module loads it as a library of its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// What the walk stopped at, in the order the file meets it.
enum class PngFault {
    None,
    CutShort,       // shorter than a signature and a header, or a chunk runs past the end
    DamagedChunk,   // a chunk whose CRC does not match (PngWalk::faultChunk names it)
    NotPng,         // the first chunk is not a 13-byte IHDR
    UnknownHeader,  // a colour type or bit depth PNG does not have
    DataSplit,      // image data, another chunk, then image data again
    Refused,        // the caller's look at a chunk said stop
};

struct PngHeader {
    std::uint32_t width = 0, height = 0;
    std::uint8_t depth = 0, colourType = 0, compression = 0, filter = 0, interlace = 0;
    unsigned channels() const;  // samples per pixel; 0 for a colour type PNG does not have
    // What the image data must inflate to: a filter byte and the pixels of
    // each row, for an interlaced picture the seven reduced pictures in turn.
    std::uint64_t imageDataSize() const;
};

struct PngChunk {
    const std::uint8_t* type;  // four bytes
    const std::uint8_t* data;
    std::uint32_t length;
    bool is(const char* name) const;
};

struct PngWalk {
    PngFault fault = PngFault::None;
    char faultChunk[4] = {};  // the type of the chunk with a damaged CRC: four bytes, zeros and all
    PngHeader header;
    // Each IDAT chunk's data, in file order (offset in the file, length).
    std::vector<std::pair<std::size_t, std::size_t>> imageData;
    std::size_t end = 0;  // just past IEND; the bytes after it are the caller's to judge
    bool whole() const { return fault == PngFault::None; }
};

// Called for every chunk after IHDR, IEND included, once its CRC is checked,
// with the header read from IHDR; false stops the walk (PngFault::Refused).
using PngChunkLook = std::function<bool(const PngHeader&, const PngChunk&)>;

// Walks `size` bytes of a file from just after its 8-byte signature, which
// is the caller's to check. Stops at IEND or at the first fault.
PngWalk walkPngChunks(const std::uint8_t* file, std::size_t size, const PngChunkLook& look = {});

// Inflates the image data a whole walk found, in one piece, into `out` of
// exactly `outSize` bytes (the header's imageDataSize()). True only for a
// whole zlib stream whose check matches and which fills `out` exactly.
bool inflatePngData(const std::uint8_t* file, const PngWalk& walk, std::uint8_t* out, std::size_t outSize);

}  // namespace engine
