#pragma once
// A picture the engine can draw. The core knows its size and where it came
// from; a rendering backend keeps its own copy in `backendData`, made on first
// draw. Made pictures (the particle dot, a photo just taken) carry their RGBA
// pixels: they have no file to be read again from, so they keep them for as
// long as the texture lives (a lost GPU device redraws from them). Pixels
// already held elsewhere (a frame just read back) are shared, not copied.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/base/Ref.h"

namespace engine {

class Texture : public Ref {
public:
    // A picture file; null when the file is missing or not a PNG we can
    // draw, and then `why` (when given) says which: see pngProblem.
    static Texture* createFromFile(const std::string& key, const std::string& fullPath, std::string* why = nullptr);
    // Straight (not premultiplied) RGBA, rows from the top.
    static Texture* createFromPixels(const std::string& key, int width, int height,
                                     std::vector<std::uint8_t> rgba);
    // The same, sharing pixels someone else holds too; they must not change.
    static Texture* createFromPixels(const std::string& key, int width, int height,
                                     std::shared_ptr<const std::vector<std::uint8_t>> rgba);

    const std::string& key() const { return key_; }            // the name it was asked for
    const std::string& fullPath() const { return fullPath_; }  // "" for generated pictures
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // A made picture's pixels; empty for a picture file.
    const std::vector<std::uint8_t>& pixels() const;
    // Who holds them: the texture, and whoever it shares them with.
    const std::shared_ptr<const std::vector<std::uint8_t>>& sharedPixels() const { return pixels_; }
    // A made picture whose every pixel covers what is under it (alpha 255).
    bool opaque() const { return opaque_; }

    // What a rendering backend made of the picture, on its first draw;
    // freed with the texture. Each backend checks the type is its own (two
    // renderers may draw one picture: a window's and a screenshot's).
    struct BackendData {
        virtual ~BackendData() = default;
    };
    mutable std::shared_ptr<BackendData> backendData;

    bool init() { return true; }

private:
    std::string key_, fullPath_;
    int width_ = 0, height_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels_;  // null for a picture file
    bool opaque_ = false;
};

// Reads width and height from a PNG header without decoding the image.
bool readPngSize(const std::string& path, int& width, int& height);

// What keeps a file from being a picture we can draw, "" when nothing does:
// "cannot be read", "is empty", "is not a PNG", "is cut short" (not even a
// whole header), "is too large (W x H, at most 16384 x 16384)". Only the
// header is read: a file cut off after it shows when it is first drawn.
std::string pngProblem(const std::string& path, int& width, int& height);

}  // namespace engine
