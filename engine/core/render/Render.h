#pragma once
// What a rendering backend is given: the frame as a flat list of textured
// quads in design space, in drawing order. The core walks the scene graph;
// backends only draw quads, so the window and the offscreen surface draw the
// same pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"

namespace engine {

class Texture;

enum class BlendMode { Alpha, Additive };

struct DrawItem {
    const Texture* texture = nullptr;  // null: a solid quad of `color` (the fade's black)
    Vec2 corners[4];                   // picture's bottom-left, bottom-right, top-right, top-left
    Color4F color;                     // multiplies the picture; alpha is the node's opacity
    BlendMode blend = BlendMode::Alpha;
};

using DrawList = std::vector<DrawItem>;

// Straight RGBA, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws one frame; the design space is stretched over the whole output.
    virtual void render(const DrawList& items, float designWidth, float designHeight) = 0;
    // The quads of a scene about to be shown (the new scene of a fade):
    // their pictures may be got ready now, away from the frames that draw
    // them. A hint only; drawing is the same with or without it.
    virtual void prepare(const DrawList& items) { (void)items; }
    // Frames will be drawn before long (the game is about to ask for a
    // capture of a scene holding the pictures of `items`, shown or hidden):
    // a renderer that makes itself on its first frame may begin now, and
    // get those pictures ready, while the game plays on. A hint only, like
    // prepare.
    virtual void expectDrawing(const DrawList& items) { (void)items; }
    // The pixels of the frame last drawn.
    virtual bool readPixels(Image& out) = 0;
    // Encodes and writes a PNG; called away from the engine's thread.
    virtual bool writePng(const Image& image, const std::string& path) = 0;
};

}  // namespace engine
