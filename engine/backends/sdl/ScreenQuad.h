#pragma once
// A quad of the frame where it lands on the output, and the rules both SDL
// renderers follow to put it there: a picture upright at its own size is
// copied onto whole pixels (as sharp as it was drawn); upright and scaled,
// it is drawn into a rectangle of whole pixels about its centre; turned, at
// its exact corners. Keeping these rules in one place keeps the software and
// the accelerated frames in agreement.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include <SDL.h>

#include "engine/core/base/Math.h"
#include "engine/core/render/Render.h"

namespace engine::sdl {

// A colour channel of a quad in 8 bits.
inline Uint8 quadChannel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline SDL_Color quadColour(const Color4F& c) {
    return {quadChannel(c.r), quadChannel(c.g), quadChannel(c.b), quadChannel(c.a)};
}

struct ScreenQuad {
    // Corners in output pixels (y down), in the order of DrawItem's (bottom
    // left, bottom right, top right, top left).
    Vec2 c[4];

    // Design space has y up from the bottom; the output has y down from the top.
    static ScreenQuad of(const DrawItem& item, float scaleX, float scaleY, float designHeight) {
        ScreenQuad q;
        for (int i = 0; i < 4; ++i)
            q.c[i] = {item.corners[i].x * scaleX, (designHeight - item.corners[i].y) * scaleY};
        return q;
    }
    // Neither turned nor mirrored.
    bool upright() const {
        constexpr float e = 1e-3f;
        return std::abs(c[0].y - c[1].y) < e && std::abs(c[3].y - c[2].y) < e && std::abs(c[0].x - c[3].x) < e &&
               std::abs(c[1].x - c[2].x) < e && c[1].x > c[0].x && c[0].y > c[3].y;
    }
    // Upright at the picture's own size: a plain copy, pixel for pixel.
    bool exact(int w, int h) const {
        constexpr float e = 1e-2f;
        return upright() && std::abs(c[1].x - c[0].x - static_cast<float>(w)) < e &&
               std::abs(c[0].y - c[3].y - static_cast<float>(h)) < e;
    }
    // Where a plain copy of a w × h picture lands: whole pixels.
    SDL_Rect exactRect(int w, int h) const {
        return {static_cast<int>(std::lround(c[3].x)), static_cast<int>(std::lround(c[3].y)), w, h};
    }
    // Upright and scaled: the rectangle of whole pixels it is drawn into,
    // about its centre; its width or height is 0 when under half a pixel.
    SDL_Rect scaledRect() const {
        const int w = static_cast<int>(std::lround(c[1].x - c[0].x));
        const int h = static_cast<int>(std::lround(c[0].y - c[3].y));
        const float cx = (c[0].x + c[1].x) / 2, cy = (c[0].y + c[3].y) / 2;
        return {static_cast<int>(std::lround(cx - w / 2.0f)), static_cast<int>(std::lround(cy - h / 2.0f)), w, h};
    }
    // Upright: its corners rounded to whole pixels (a solid quad's area).
    SDL_Rect cornerRect() const {
        const int x0 = static_cast<int>(std::lround(c[3].x)), y0 = static_cast<int>(std::lround(c[3].y));
        return {x0, y0, static_cast<int>(std::lround(c[1].x)) - x0, static_cast<int>(std::lround(c[1].y)) - y0};
    }
};

// Runs of quads sharing one texture and one blend mode, as a frame goes:
// what a batching GPU would send as one draw each.
class QuadRuns {
public:
    void add(const void* texture, BlendMode blend) {
        if (runs_ == 0 || texture != texture_ || blend != blend_) ++runs_;
        texture_ = texture;
        blend_ = blend;
    }
    int runs() const { return runs_; }

private:
    int runs_ = 0;
    const void* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
};

// Clears the renderer's target to opaque black, where every frame starts.
inline void clearToBlack(SDL_Renderer* r) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
}

// A quad as two of SDL's triangles at corners c (a picture's whole area
// across them, or a solid colour with no texture).
inline void drawTriangles(SDL_Renderer* r, SDL_Texture* texture, const Vec2 (&c)[4], SDL_Color colour) {
    static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{c[i].x, c[i].y}, colour, texture ? kUv[i] : SDL_FPoint{0, 0}};
    SDL_RenderGeometry(r, texture, v, 4, kIndices, 6);
}

// A quad of the frame as a renderer is handed it: placed on the output and
// coloured, its picture (null for a solid quad) already on the device.
template <class Picture>
struct PlacedQuad {
    const DrawItem& item;
    Picture* picture;
    ScreenQuad on;
    SDL_Color colour;
};

// Walks a frame's quads the way both renderers do: each picture made ready
// on the device by `upload` (a picture that cannot be is passed over, as is
// a quad blended by alpha at no opacity at all, which changes nothing), then
// handed to `draw` at its place on a width × height output. Returns the runs
// of quads sharing a picture and a blend mode.
template <class Upload, class Draw>
int drawQuads(const DrawList& items, float designWidth, float designHeight, int width, int height, Upload&& upload,
              Draw&& draw) {
    const float sx = designWidth > 0 ? width / designWidth : 1;
    const float sy = designHeight > 0 ? height / designHeight : 1;
    QuadRuns runs;
    for (const DrawItem& item : items) {
        decltype(upload(item.texture)) picture = nullptr;
        if (item.texture) {
            picture = upload(item.texture);
            if (!picture->texture) continue;
        }
        runs.add(picture, item.blend);
        const SDL_Color colour = quadColour(item.color);
        if (colour.a == 0 && item.blend == BlendMode::Alpha) continue;
        draw(PlacedQuad<std::remove_pointer_t<decltype(picture)>>{item, picture,
                                                                  ScreenQuad::of(item, sx, sy, designHeight), colour});
    }
    return runs.runs();
}

}  // namespace engine::sdl
