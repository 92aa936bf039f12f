/*
 * Builds textures from a PNG path or from raw RGBA pixels. For a file it reads just the size from
 * the header and keeps the path, without loading pixels; both creators return null when their
 * input fails the checks.
 */
#include "engine/core/Texture.h"

#include <fstream>

namespace engine {

bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[i] != kSignature[i]) return false;
    // The first chunk's type follows the signature and a 4-byte length; width and height come
    // next, at bytes 16 and 20, high byte first: 0, 0, 2, 128 is 640.
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    auto be32 = [&](int at) {
        return (static_cast<unsigned>(head[at]) << 24) | (static_cast<unsigned>(head[at + 1]) << 16) |
               (static_cast<unsigned>(head[at + 2]) << 8) | static_cast<unsigned>(head[at + 3]);
    };
    const unsigned w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Texture* Texture::createFromFile(const std::string& key, const std::string& fullPath) {
    int w = 0, h = 0;
    if (!readPngSize(fullPath, w, h)) return nullptr;
    auto* t = createAutoreleased<Texture>();
    t->key_ = key;
    t->fullPath_ = fullPath;
    t->width_ = w;
    t->height_ = h;
    return t;
}

Texture* Texture::createFromPixels(const std::string& key, int width, int height,
                                   std::vector<std::uint8_t> rgba) {
    // Widening before the product avoids int overflow; a 32 by 32 image needs 4096 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    auto* t = createAutoreleased<Texture>();
    t->key_ = key;
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    return t;
}

}  // namespace engine
