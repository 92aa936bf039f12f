/*
 * Adds up the playing time of MPEG audio by walking from frame header to frame header, without
 * decoding any sound. mp3Length skips a leading ID3v2 tag, then lets header() turn each four-byte
 * header into a sample count, a rate and the distance to the next frame. Bytes that form no header
 * are stepped over one at a time. The total is divided by the last frame's rate, so the result
 * assumes one rate throughout.
 */
#include "engine/core/services/Mp3Length.h"

#include <cstdint>

namespace engine {

namespace {

struct Frame {
    std::size_t bytes = 0;
    int samples = 0;
    int rate = 0;
    std::size_t sideInfo = 0;  // bytes of side information after the header (layer III)
};

// Decodes the four header bytes at `p`; no frame when they are not one.
std::optional<Frame> header(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (p[1] >> 3) & 3;  // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
    const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = (p[2] >> 4) & 15;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    const bool mono = ((p[3] >> 6) & 3) == 3;
    // Refuses reserved values and the free bitrate (index 0), which gives no frame size. This also
    // keeps both table lookups in range.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int layerNumber = 4 - layer;  // 1, 2 or 3
    const int kbps = kBitrates[mpeg1 ? 0 : 1][layerNumber - 1][bitrateIndex];
    Frame f;
    // MPEG 2 halves the rate and MPEG 2.5 quarters it: 44100 becomes 22050 or 11025.
    f.rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layerNumber == 1) {
        f.samples = 384;
        f.bytes = std::size_t((12 * kbps * 1000 / f.rate + padding) * 4);
    } else {
        f.samples = layerNumber == 3 && !mpeg1 ? 576 : 1152;
        // MPEG 1 layer III at 128 kbps and 44100 Hz: 144 * 128000 / 44100 gives 417 bytes, or 418
        // with padding.
        f.bytes = std::size_t(f.samples / 8 * kbps * 1000 / f.rate + padding);
    }
    if (layerNumber == 3) f.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return f;
}

// An ID3v2 tag's whole size, or 0 when there is none.
std::size_t id3Size(const std::string& b) {
    if (b.size() < 10 || b.compare(0, 3, "ID3") != 0) return 0;
    std::size_t size = 0;
    // Each size byte carries seven bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257.
    for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(b[std::size_t(i)]) & 0x7F);
    // The stored size leaves out the ten-byte header and, when the flag is set, a ten-byte footer.
    return 10 + size + ((static_cast<unsigned char>(b[5]) & 0x10) ? 10 : 0);
}

}  // namespace

std::optional<double> mp3Length(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = id3Size(bytes);
    std::uint64_t samples = 0;
    int rate = 0;
    bool first = true;
    while (at + 4 <= bytes.size()) {
        auto f = header(data + at);
        if (!f || f->bytes < 4) {
            ++at;  // not on a frame: look for the next sync
            continue;
        }
        // The encoder's tag frame carries no sound.
        const std::size_t tagAt = at + 4 + f->sideInfo;
        const bool tag = first && tagAt + 4 <= bytes.size() &&
                         (bytes.compare(tagAt, 4, "Xing") == 0 || bytes.compare(tagAt, 4, "Info") == 0);
        if (!tag) samples += std::uint64_t(f->samples);
        first = false;
        // Set for the tag frame too, so a file holding nothing else gives 0 seconds rather than no
        // value.
        rate = f->rate;
        at += f->bytes;
    }
    if (rate == 0) return std::nullopt;
    return double(samples) / rate;
}

}  // namespace engine
