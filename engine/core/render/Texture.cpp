/*
 * Makes textures from a PNG file or from RGBA pixels in memory, and returns null for what does not
 * fit. A file's texture holds only its key, path and size, taken from the first 24 bytes; its
 * pixels are not read here. readPngSize and createFromFile share one header check, so they accept
 * the same files.
 */
#include "engine/core/render/Texture.h"

#include <fstream>

namespace engine {

namespace {
constexpr unsigned kLargestSide = 16384;
}  // namespace

// Width and height are written only when the answer is "", so a refused file leaves the caller's
// values as they were.
std::string pngProblem(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return "cannot be read";
    const std::streamoff size = in.tellg();
    if (size == 0) return "is empty";
    in.seekg(0);
    unsigned char head[24];
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    // Only the bytes that were read are compared: three bytes of text give "is not a PNG", while
    // the first five of a real signature pass here and then give "is cut short".
    for (std::size_t i = 0; i < 8 && i < got; ++i)
        if (head[i] != kSignature[i]) return "is not a PNG";
    if (got < sizeof head) return "is cut short";
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return "is not a PNG";
    auto be32 = [&](int at) {
        // Big-endian: 00 00 02 80 gives 640. The casts come before the shifts because a top byte
        // of 128 or more would not fit a signed int.
        return (static_cast<unsigned>(head[at]) << 24) | (static_cast<unsigned>(head[at + 1]) << 16) |
               (static_cast<unsigned>(head[at + 2]) << 8) | static_cast<unsigned>(head[at + 3]);
    };
    const unsigned w = be32(16), h = be32(20);
    if (w == 0 || h == 0) return "has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    if (w > kLargestSide || h > kLargestSide)
        return "is too large (" + std::to_string(w) + " x " + std::to_string(h) + ", at most 16384 x 16384)";
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return {};
}

bool readPngSize(const std::string& path, int& width, int& height) { return pngProblem(path, width, height).empty(); }

Texture* Texture::createFromFile(const std::string& key, const std::string& fullPath, std::string* why) {
    int w = 0, h = 0;
    std::string problem = pngProblem(fullPath, w, h);
    if (!problem.empty()) {
        if (why) *why = std::move(problem);
        return nullptr;
    }
    auto* t = createAutoreleased<Texture>();
    t->key_ = key;
    t->fullPath_ = fullPath;
    t->width_ = w;
    t->height_ = h;
    return t;
}

Texture* Texture::createFromPixels(const std::string& key, int width, int height,
                                   std::vector<std::uint8_t> rgba) {
    return createFromPixels(key, width, height, std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba)));
}

Texture* Texture::createFromPixels(const std::string& key, int width, int height,
                                   std::shared_ptr<const std::vector<std::uint8_t>> rgba) {
    if (!rgba || width <= 0 || height <= 0 || rgba->size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    auto* t = createAutoreleased<Texture>();
    t->key_ = key;
    t->width_ = width;
    t->height_ = height;
    bool opaque = true;
    // Index 3 is the first pixel's alpha; the scan ends at the first alpha that is not 255.
    for (std::size_t i = 3; opaque && i < rgba->size(); i += 4) opaque = (*rgba)[i] == 255;
    t->opaque_ = opaque;
    t->pixels_ = std::move(rgba);
    return t;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    static const std::vector<std::uint8_t> kNone;
    return pixels_ ? *pixels_ : kNone;
}

}  // namespace engine
