#pragma once
// What the PNG fuzzers share: how a broken promise stops them, and what
// they hand on. A mutated byte almost always breaks its
// chunk's CRC, and a fuzzer stopped at the CRC never reaches the header,
// the chunks' order or the inflating behind it. So each input is tried as
// it is (damaged CRCs and all) and again with every whole chunk's CRC made
// right, which leaves the rest of what was mutated standing.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Stops the fuzzer, so the input is kept, when a promise is broken.
inline void require(bool ok, const char* promise) {
    if (ok) return;
    std::fprintf(stderr, "png fuzzer: broken promise: %s\n", promise);
    std::abort();
}

inline std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(s[at])} << 24 |
           std::uint32_t{static_cast<unsigned char>(s[at + 1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(s[at + 2])} << 8 | static_cast<unsigned char>(s[at + 3]);
}

// `file` with the CRC of every chunk that lies whole in it made to match.
inline std::string withCrcsMended(std::string file) {
    for (std::size_t at = 8; file.size() >= 12 && at <= file.size() - 12;) {
        const std::uint32_t length = bigEndian(file, at);
        if (length > file.size() - at - 12) break;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(file.data() + at + 4), static_cast<uInt>(length) + 4));
        for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += 12 + std::size_t{length};
    }
    return file;
}

// Hands `tryFile` the input as it is, and again with its CRCs mended.
template <class Try>
void asIsAndMended(const std::uint8_t* data, std::size_t size, Try tryFile) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tryFile(bytes);
    const std::string mended = withCrcsMended(bytes);
    if (mended != bytes) tryFile(mended);
}

}  // namespace fuzz
