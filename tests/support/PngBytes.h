#pragma once
// PNG files put together byte by byte, for tests that damage them by hand.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace test {

inline const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

inline void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}

// A chunk: its length, type, data and the CRC of type and data.
inline std::string pngChunk(const std::string& type, const std::string& data) {
    std::string c;
    put32(c, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    c += typed;
    put32(c, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    return c;
}

// `raw` as a zlib stream, as a PNG's image data holds it.
inline std::string deflated(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    out.resize(size);
    return out;
}

}  // namespace test
