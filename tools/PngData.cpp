#include "tools/PngData.h"

#include <libdeflate.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace runner {

namespace {

std::uint32_t be32(const std::string& s, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Bytes of one filtered row of `width` pixels, its filter byte included.
std::uint64_t rowBytes(std::uint64_t width, unsigned bitsPerPixel) {
    return width == 0 ? 0 : 1 + (width * bitsPerPixel + 7) / 8;
}

// What the inflated image data must come to: one filtered row per line, or
// for an interlaced picture the seven reduced pictures of Adam7 in turn.
std::uint64_t expectedDataSize(std::uint32_t w, std::uint32_t h, unsigned bitsPerPixel, bool interlaced) {
    if (!interlaced) return rowBytes(w, bitsPerPixel) * h;
    static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const std::uint64_t pw = w > static_cast<std::uint32_t>(kStart[p][0])
                                     ? (w - kStart[p][0] + kStep[p][0] - 1) / kStep[p][0] : 0;
        const std::uint64_t ph = h > static_cast<std::uint32_t>(kStart[p][1])
                                     ? (h - kStart[p][1] + kStep[p][1] - 1) / kStep[p][1] : 0;
        if (pw && ph) total += rowBytes(pw, bitsPerPixel) * ph;
    }
    return total;
}

// Samples per pixel for each colour type; 0 for a type PNG does not have.
unsigned channels(unsigned colourType) {
    switch (colourType) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

// Where the image data lies: each IDAT chunk's bytes, and what they must inflate to.
struct ImageData {
    std::vector<std::pair<std::size_t, std::size_t>> chunks;  // offset, length
    std::uint64_t expected = 0;
};

// The walk over the chunks, inflating with zlib as it goes when asked; with
// `found`, the image data's place is noted for inflating in one piece.
std::string walk(const std::string& bytes, bool inflateData, std::uint64_t* fingerprint, ImageData* found) {
    constexpr std::size_t kSignature = 8;
    if (bytes.size() < kSignature + 25) return "is cut short";
    std::uint32_t width = 0, height = 0;
    unsigned bitsPerPixel = 0;
    bool interlaced = false, sawHeader = false, sawEnd = false, sawData = false, dataEnded = false;

    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return "cannot be checked (out of memory)";
    struct Ender {
        z_stream& z;
        ~Ender() { inflateEnd(&z); }
    } ender{z};
    std::uint64_t inflated = 0, expected = 0;
    bool streamDone = false;
    unsigned char sink[1 << 15];
    // The chunks' CRCs, checked above, stand for the content: any change to
    // the bytes changes them.
    uLong crcOfCrcs = crc32(0L, Z_NULL, 0), adlerOfCrcs = adler32(0L, Z_NULL, 0);

    for (std::size_t at = kSignature; !sawEnd;) {
        if (at + 12 > bytes.size()) return "is cut short";
        const std::uint32_t length = be32(bytes, at);
        if (length > 0x7fffffffu || at + 12 + length > bytes.size()) return "is cut short";
        const std::string type = bytes.substr(at + 4, 4);
        const auto* typeAndData = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), typeAndData, 4 + length);
        if (crc != be32(bytes, at + 8 + length)) return "has a damaged chunk (" + type + ", CRC)";
        const auto* crcBytes = reinterpret_cast<const Bytef*>(bytes.data() + at + 8 + length);
        crcOfCrcs = crc32(crcOfCrcs, crcBytes, 4);
        adlerOfCrcs = adler32(adlerOfCrcs, crcBytes, 4);
        const std::size_t data = at + 8;
        if (!sawHeader) {
            if (type != "IHDR" || length != 13) return "is not a PNG";
            width = be32(bytes, data);
            height = be32(bytes, data + 4);
            const unsigned depth = static_cast<unsigned char>(bytes[data + 8]);
            const unsigned n = channels(static_cast<unsigned char>(bytes[data + 9]));
            if (n == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
                return "has a header PNG does not know (colour type or bit depth)";
            bitsPerPixel = n * depth;
            interlaced = bytes[data + 12] != 0;
            expected = expectedDataSize(width, height, bitsPerPixel, interlaced);
            sawHeader = true;
        } else if (type == "IDAT") {
            if (dataEnded) return "has its image data split by another chunk";
            sawData = true;
            if (found) found->chunks.emplace_back(data, length);
            if (!inflateData) {
                at += 12 + length;
                continue;
            }
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + data));
            z.avail_in = length;
            while (z.avail_in > 0 && !streamDone) {
                z.next_out = sink;
                z.avail_out = sizeof sink;
                const int r = inflate(&z, Z_NO_FLUSH);
                inflated += sizeof sink - z.avail_out;
                if (r == Z_STREAM_END) streamDone = true;
                else if (r != Z_OK) return "has damaged image data (it does not inflate)";
                if (inflated > expected) return "has more image data than its size";
            }
        } else {
            if (sawData) dataEnded = true;
            if (type == "IEND") sawEnd = true;
        }
        at += 12 + length;
        if (sawEnd && at != bytes.size()) return "has bytes after its end";
    }
    if (found) found->expected = expected;
    if (!sawData) return "has no image data";
    if (inflateData && (!streamDone || inflated != expected)) return "has image data cut short";
    if (fingerprint)
        *fingerprint = (static_cast<std::uint64_t>(crcOfCrcs) << 32 | (adlerOfCrcs & 0xffffffffu)) ^ bytes.size();
    return {};
}

// Room for one picture's inflated data, kept by each thread from one picture
// to the next and mapped apart from the heap: buffers of megabytes from the
// heap raise its threshold for mapping large blocks, and the game's
// pictures that follow then stay in the heap (some 9 MB more at the peak of
// a first start's chain). A thread's room goes when the thread does.
class Room {
    static constexpr std::size_t kPlenty = 32u << 20;

public:
    ~Room() { release(); }
    unsigned char* atLeast(std::size_t bytes) {
        if (bytes > size_) {
            release();
            // Only the pages written take memory: a room of plenty is mapped
            // once, not again (and faulted in again) for each larger picture.
            const std::size_t size = std::max<std::size_t>(bytes, kPlenty);
            void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED) return nullptr;
            at_ = static_cast<unsigned char*>(mapped);
            size_ = size;
        }
        return at_;
    }

private:
    void release() {
        if (at_) ::munmap(at_, size_);
        at_ = nullptr;
        size_ = 0;
    }
    unsigned char* at_ = nullptr;
    std::size_t size_ = 0;
};

unsigned char* thisThreadsRoom(std::size_t bytes) {
    thread_local Room room;
    return room.atLeast(bytes);
}

// The image data inflated in one piece into a buffer of exactly its size.
// libdeflate does it several times faster than zlib's streaming inflate
// (whose byte-at-a-time copies of long matches are most of a flat picture),
// and checks the same: the stream whole, its Adler-32, nothing past the size.
bool inflatesWhole(const std::string& bytes, const ImageData& data) {
    // A picture of gigabytes is left to the streaming inflate, which needs no room for it.
    constexpr std::uint64_t kLargestInOnePiece = 64u << 20;
    if (data.expected == 0 || data.expected > kLargestInOnePiece) return false;
    std::string joined;
    const char* in = nullptr;
    std::size_t inSize = 0;
    if (data.chunks.size() == 1) {
        in = bytes.data() + data.chunks[0].first;
        inSize = data.chunks[0].second;
    } else {
        for (const auto& [at, length] : data.chunks) joined.append(bytes, at, length);
        in = joined.data();
        inSize = joined.size();
    }
    unsigned char* out = thisThreadsRoom(static_cast<std::size_t>(data.expected));
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                 libdeflate_free_decompressor);
    if (!out || !d) return false;
    std::size_t used = 0, made = 0;
    return libdeflate_zlib_decompress_ex(d.get(), in, inSize, out, data.expected, &used, &made) ==
               LIBDEFLATE_SUCCESS &&
           made == data.expected;
}

}  // namespace

std::string pngDataProblem(const std::string& bytes, bool inflateData, std::uint64_t* fingerprint) {
    if (!inflateData) return walk(bytes, false, fingerprint, nullptr);
    // The quick way for a whole picture; anything else is walked again the
    // streaming way, which says what is wrong exactly as it always has.
    ImageData data;
    if (walk(bytes, false, fingerprint, &data).empty() && inflatesWhole(bytes, data)) return {};
    return walk(bytes, true, fingerprint, nullptr);
}

}  // namespace runner
