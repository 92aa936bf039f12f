#pragma once
// A picture's quad as the engine hands it to a renderer, made by hand.
#include <cmath>

#include "engine/core/render/Render.h"
#include "engine/core/render/Texture.h"

// A quad of `texture` w × h (design units) about `centre`, turned clockwise by `degrees`.
inline engine::DrawItem quad(const engine::Texture* texture, engine::Vec2 centre, float w, float h, float degrees = 0,
                             engine::Color4F colour = {1, 1, 1, 1}, engine::BlendMode blend = engine::BlendMode::Alpha) {
    const float a = degrees * 3.14159265f / 180.0f;
    // Design space has y up, so clockwise on screen turns the other way here.
    const engine::Vec2 across{std::cos(a) * w / 2, -std::sin(a) * w / 2};
    const engine::Vec2 up{std::sin(a) * h / 2, std::cos(a) * h / 2};
    engine::DrawItem item;
    item.texture = texture;
    item.corners[0] = centre - across - up;
    item.corners[1] = centre + across - up;
    item.corners[2] = centre + across + up;
    item.corners[3] = centre - across + up;
    item.color = colour;
    item.blend = blend;
    return item;
}
