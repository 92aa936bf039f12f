#include "tools/PngData.h"

#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/render/PngChunks.h"

namespace runner {

namespace {

// What the walk's faults are called, as the pack check has always said them.
std::string said(const engine::PngWalk& walk) {
    switch (walk.fault) {
        case engine::PngFault::None: return {};
        case engine::PngFault::CutShort: return "is cut short";
        case engine::PngFault::DamagedChunk: return "has a damaged chunk (" + std::string(walk.faultChunk, 4) + ", CRC)";
        case engine::PngFault::NotPng: return "is not a PNG";
        case engine::PngFault::UnknownHeader: return "has a header PNG does not know (colour type or bit depth)";
        case engine::PngFault::DataSplit: return "has its image data split by another chunk";
        case engine::PngFault::Refused: break;  // the inflating look below says why it stopped
    }
    return {};
}

const std::uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// What is wrong with a file the walk found whole, short of its image data
// inflating, in the order the file meets it.
std::string afterTheWalk(const std::string& bytes, const engine::PngWalk& walk) {
    if (walk.end != bytes.size()) return "has bytes after its end";
    if (walk.imageData.empty()) return "has no image data";
    return {};
}

}  // namespace

// The walk inflating with zlib's streaming inflate as it meets each IDAT
// chunk, so that what is wrong is named where the file first goes wrong:
// data that does not inflate or is too long before a later damaged chunk.
// The slow way, for files the quick way found wrong and pictures too large
// to inflate in one piece.
std::string pngDataProblemStreaming(const std::string& bytes) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return "cannot be checked (out of memory)";
    struct Ender {
        z_stream& z;
        ~Ender() { inflateEnd(&z); }
    } ender{z};
    std::uint64_t inflated = 0;
    bool streamDone = false;
    std::string why;
    unsigned char sink[1 << 15];
    auto inflating = [&](const engine::PngHeader& header, const engine::PngChunk& c) {
        if (!c.is("IDAT")) return true;
        z.next_in = const_cast<Bytef*>(c.data);
        z.avail_in = c.length;
        while (z.avail_in > 0 && !streamDone) {
            z.next_out = sink;
            z.avail_out = sizeof sink;
            const int r = inflate(&z, Z_NO_FLUSH);
            inflated += sizeof sink - z.avail_out;
            if (r == Z_STREAM_END) streamDone = true;
            else if (r != Z_OK) why = "has damaged image data (it does not inflate)";
            if (why.empty() && inflated > header.imageDataSize()) why = "has more image data than its size";
            if (!why.empty()) return false;
        }
        return true;
    };
    const engine::PngWalk walk = engine::walkPngChunks(bytesOf(bytes), bytes.size(), inflating);
    if (!why.empty()) return why;
    if (!walk.whole()) return said(walk);
    if (std::string after = afterTheWalk(bytes, walk); !after.empty()) return after;
    if (!streamDone || inflated != walk.header.imageDataSize()) return "has image data cut short";
    return {};
}

namespace {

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

// The image data inflated in one piece into room of exactly its size.
// libdeflate does it several times faster than zlib's streaming inflate
// (whose byte-at-a-time copies of long matches are most of a flat picture),
// and checks the same: the stream whole, its Adler-32, nothing past the size.
bool inflatesWhole(const std::string& bytes, const engine::PngWalk& walk) {
    // A picture of gigabytes is left to the streaming inflate, which needs no room for it.
    constexpr std::uint64_t kLargestInOnePiece = 64u << 20;
    const std::uint64_t expected = walk.header.imageDataSize();
    if (expected == 0 || expected > kLargestInOnePiece) return false;
    unsigned char* out = thisThreadsRoom(static_cast<std::size_t>(expected));
    return out && engine::inflatePngData(bytesOf(bytes), walk, out, static_cast<std::size_t>(expected));
}

}  // namespace

std::string pngDataProblem(const std::string& bytes, bool inflateData) {
    const engine::PngWalk walk = engine::walkPngChunks(bytesOf(bytes), bytes.size());
    std::string why = walk.whole() ? afterTheWalk(bytes, walk) : said(walk);
    if (!inflateData || (why.empty() && inflatesWhole(bytes, walk))) return why;
    // Anything the quick way finds wrong is walked again the streaming way,
    // which says what is wrong exactly as it always has.
    return pngDataProblemStreaming(bytes);
}

}  // namespace runner
