/*
 * Walks the chunks of a PNG held in memory, checks each one and notes where the compressed image
 * data lies, then inflates that data. walkPngChunks fills a PngWalk with the header, the data
 * pieces as offsets into the file, and the end or a fault. inflatePngData needs that walk together
 * with the same file bytes. PngHeader::imageDataSize works out from the header how many bytes the
 * inflated rows take, filter bytes included.
 */
#include "engine/core/render/PngChunks.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

namespace engine {

namespace {

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Bytes of one filtered row of `width` pixels, its filter byte included.
std::uint64_t rowBytes(std::uint64_t width, unsigned bitsPerPixel) {
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes, and 3 with the filter
    // byte. An empty row has no filter byte either.
    return width == 0 ? 0 : 1 + (width * bitsPerPixel + 7) / 8;
}

}  // namespace

unsigned PngHeader::channels() const {
    switch (colourType) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

std::uint64_t PngHeader::imageDataSize() const {
    const unsigned bitsPerPixel = channels() * depth;
    // An image 10 wide and 4 high in 8-bit RGB takes (1 + 30) * 4 = 124 bytes.
    if (interlace == 0) return rowBytes(width, bitsPerPixel) * height;
    // Adam7: where each of the seven passes starts and how far it steps.
    static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        // Counts the columns a pass holds, rounded up. For width 10, the second pass starts at 4
        // and steps by 8: (10 - 4 + 7) / 8 = 1. The comparison keeps the unsigned subtraction from
        // wrapping when the image is too narrow to reach the pass.
        const std::uint64_t pw = width > static_cast<std::uint32_t>(kStart[p][0])
                                     ? (width - kStart[p][0] + kStep[p][0] - 1) / kStep[p][0]
                                     : 0;
        const std::uint64_t ph = height > static_cast<std::uint32_t>(kStart[p][1])
                                     ? (height - kStart[p][1] + kStep[p][1] - 1) / kStep[p][1]
                                     : 0;
        // A pass with no columns or no rows adds nothing, not even filter bytes.
        if (pw && ph) total += rowBytes(pw, bitsPerPixel) * ph;
    }
    return total;
}

bool PngChunk::is(const char* name) const { return std::memcmp(type, name, 4) == 0; }

PngWalk walkPngChunks(const std::uint8_t* file, std::size_t size, const PngChunkLook& look) {
    constexpr std::size_t kSignature = 8, kHeaderChunk = 25;
    PngWalk walk;
    auto stop = [&walk](PngFault fault) {
        walk.fault = fault;
        // A failed walk hands out no data pieces, though header fields already read stay in place.
        walk.imageData.clear();
        return walk;
    };
    if (size < kSignature + kHeaderChunk) return stop(PngFault::CutShort);
    bool sawHeader = false, dataEnded = false;
    for (std::size_t at = kSignature;;) {
        // Length, type and checksum take 4 bytes each, so even an empty chunk needs 12. The
        // position never passes the size, so the subtraction cannot wrap.
        if (size - at < 12) return stop(PngFault::CutShort);
        const std::uint32_t length = bigEndian(file + at);
        // The length is compared with what is left and not added to the position first, so a huge
        // value cannot overflow the sum.
        if (length > 0x7fffffffu || length > size - at - 12) return stop(PngFault::CutShort);
        const PngChunk chunk{file + at + 4, file + at + 8, length};
        // The checksum covers the type and the data but not the length, and is tested before
        // anything in the chunk is used.
        if (libdeflate_crc32(0, chunk.type, 4 + std::size_t{length}) != bigEndian(chunk.data + length)) {
            std::memcpy(walk.faultChunk, chunk.type, 4);
            return stop(PngFault::DamagedChunk);
        }
        const std::size_t next = at + 12 + length;
        if (!sawHeader) {
            if (!chunk.is("IHDR") || length != 13) return stop(PngFault::NotPng);
            const std::uint8_t* d = chunk.data;
            PngHeader& h = walk.header;
            h.width = bigEndian(d);
            h.height = bigEndian(d + 4);
            h.depth = d[8];
            h.colourType = d[9];
            h.compression = d[10];
            h.filter = d[11];
            h.interlace = d[12];
            if (h.channels() == 0 || (h.depth != 1 && h.depth != 2 && h.depth != 4 && h.depth != 8 && h.depth != 16))
                return stop(PngFault::UnknownHeader);
            sawHeader = true;
            at = next;
            // The header chunk is not shown to the callback, which gets the filled header with
            // each later chunk.
            continue;
        }
        if (chunk.is("IDAT")) {
            // Image data must lie in one unbroken run: IDAT, IDAT, tEXt is accepted, but another
            // IDAT after that is a fault.
            if (dataEnded) return stop(PngFault::DataSplit);
            walk.imageData.emplace_back(at + 8, length);
        } else if (!walk.imageData.empty()) {
            dataEnded = true;
        }
        if (look && !look(walk.header, chunk)) return stop(PngFault::Refused);
        if (chunk.is("IEND")) {
            // The offset just past IEND; bytes that follow it are not looked at.
            walk.end = next;
            return walk;
        }
        at = next;
    }
}

bool inflatePngData(const std::uint8_t* file, const PngWalk& walk, std::uint8_t* out, std::size_t outSize) {
    if (!walk.whole() || walk.imageData.empty()) return false;
    std::vector<std::uint8_t> joined;
    const std::uint8_t* in = file + walk.imageData[0].first;
    std::size_t inSize = walk.imageData[0].second;
    // The decompressor wants its input in one stretch. A lone piece is read where it lies in the
    // file; several are copied together first, in file order.
    if (walk.imageData.size() > 1) {
        std::size_t total = 0;
        for (const auto& piece : walk.imageData) total += piece.second;
        joined.reserve(total);
        for (const auto& [at, length] : walk.imageData) joined.insert(joined.end(), file + at, file + at + length);
        in = joined.data();
        inSize = joined.size();
    }
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater) return false;
    // Without a count of bytes made, libdeflate succeeds only when the
    // stream fills `out` exactly; it checks the Adler-32 and that the
    // stream is whole.
    return libdeflate_zlib_decompress(inflater.get(), in, inSize, out, outSize, nullptr) == LIBDEFLATE_SUCCESS;
}

}  // namespace engine
