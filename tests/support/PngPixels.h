#pragma once
// A picture SDL_image has read, as the engine's RGBA rows (top first): how
// the tests look at the PNG files the game writes.
#include <cstdint>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/render/Render.h"

namespace test {

// Takes `loaded` (null: nothing read) and frees it; false when it is null or cannot be converted.
inline bool rgbaOf(SDL_Surface* loaded, engine::Image& out) {
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace test
