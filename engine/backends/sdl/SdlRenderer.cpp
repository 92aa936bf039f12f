#include "engine/backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include <SDL_image.h>
#include <unistd.h>

#include "engine/core/Texture.h"
#include "engine/core/Trace.h"

namespace engine::sdl {

// The software renderer and everything uploaded to it. Textures keep a weak
// handle so that a picture outliving its renderer never frees into a dead one.
struct SdlRenderer::Device {
    SDL_Renderer* renderer = nullptr;
    ~Device() {
        if (renderer) SDL_DestroyRenderer(renderer);
    }
};

namespace {

struct Uploaded {
    std::weak_ptr<void> owner;
    SDL_Texture* texture = nullptr;  // null: the picture could not be read; draw nothing
    ~Uploaded() {
        if (texture && !owner.expired()) SDL_DestroyTexture(texture);
    }
};

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Surface* rgbaSurfaceFor(const Texture& texture) {
    if (!texture.pixels().empty())
        return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture.pixels().data()),
                                                  texture.width(), texture.height(), 32, texture.width() * 4,
                                                  SDL_PIXELFORMAT_RGBA32);
    if (texture.fullPath().empty()) return nullptr;
    SDL_Surface* loaded = IMG_Load(texture.fullPath().c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

}  // namespace

SdlRenderer::SdlRenderer(int width, int height) { setOutputSize(width, height); }

SdlRenderer::~SdlRenderer() {
    device_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Renderer* SdlRenderer::sdlRenderer() const { return device_ ? device_->renderer : nullptr; }

void SdlRenderer::setOutputSize(int width, int height) {
    if (surface_ && width == width_ && height == height_) return;
    device_.reset();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        engine::log(std::string("renderer: cannot make a surface: ") + SDL_GetError());
        return;
    }
    auto device = std::make_shared<Device>();
    device->renderer = SDL_CreateSoftwareRenderer(surface_);
    if (!device->renderer) {
        engine::log(std::string("renderer: cannot make the software renderer: ") + SDL_GetError());
        return;
    }
    device_ = std::move(device);
}

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
    if (auto* up = static_cast<Uploaded*>(texture->backendData.get());
        up && up->owner.lock() == std::static_pointer_cast<void>(device_))
        return up->texture;
    auto up = std::make_shared<Uploaded>();
    up->owner = std::static_pointer_cast<void>(device_);
    if (SDL_Surface* pixels = rgbaSurfaceFor(*texture)) {
        up->texture = SDL_CreateTextureFromSurface(device_->renderer, pixels);
        SDL_FreeSurface(pixels);
    }
    if (!up->texture)
        logOnce("draw:" + texture->key(), "cannot draw picture: " + texture->key());
    texture->backendData = up;
    return up->texture;
}

namespace {
// An upright quad, neither turned nor mirrored: SDL's blitter draws it many
// times faster than its triangle filler, and to the same pixels inside.
bool upright(const Vec2 (&c)[4]) {
    constexpr float e = 1e-3f;
    return std::abs(c[0].y - c[1].y) < e && std::abs(c[3].y - c[2].y) < e && std::abs(c[0].x - c[3].x) < e &&
           std::abs(c[1].x - c[2].x) < e && c[1].x > c[0].x && c[3].y > c[0].y;
}
}  // namespace

void SdlRenderer::flushBatch(SDL_Texture* texture, BlendMode blend) {
    if (vertices_.empty()) return;
    SDL_Renderer* r = device_->renderer;
    const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture)
        SDL_SetTextureBlendMode(texture, mode);
    else
        SDL_SetRenderDrawBlendMode(r, mode);
    // Upright quads go out as blits; each run of turned ones as one triangle list.
    std::size_t q = 0;
    const std::size_t quads = vertices_.size() / 4;
    while (q < quads) {
        if (!upright_[q]) {
            const std::size_t first = q;
            while (q < quads && !upright_[q]) ++q;
            SDL_RenderGeometry(r, texture, vertices_.data() + first * 4, static_cast<int>((q - first) * 4),
                               indices_.data(), static_cast<int>((q - first) * 6));
            ++drawCalls_;
            continue;
        }
        // Vertex 3 is the quad's top left on the surface, vertex 1 its bottom right.
        const SDL_Vertex& tl = vertices_[q * 4 + 3];
        const SDL_Vertex& br = vertices_[q * 4 + 1];
        const SDL_FRect dst{tl.position.x, tl.position.y, br.position.x - tl.position.x,
                            br.position.y - tl.position.y};
        const SDL_Color c = tl.color;
        if (texture) {
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            SDL_RenderCopyF(r, texture, nullptr, &dst);
        } else {
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(r, &dst);
        }
        ++drawCalls_;
        ++q;
    }
    ++batches_;
    vertices_.clear();
    upright_.clear();
}

void SdlRenderer::render(const DrawList& items, float designWidth, float designHeight) {
    batches_ = 0;
    drawCalls_ = 0;
    if (!device_) return;
    SDL_Renderer* r = device_->renderer;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);

    // Design space has y up from the bottom; the surface has y down from the top.
    const float sx = designWidth > 0 ? width_ / designWidth : 1;
    const float sy = designHeight > 0 ? height_ / designHeight : 1;
    static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

    SDL_Texture* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;
    for (const DrawItem& item : items) {
        SDL_Texture* tex = nullptr;
        if (item.texture) {
            tex = textureFor(item.texture);
            if (!tex) continue;
        }
        if (!vertices_.empty() && (tex != batchTexture || item.blend != batchBlend))
            flushBatch(batchTexture, batchBlend);
        batchTexture = tex;
        batchBlend = item.blend;
        upright_.push_back(upright(item.corners));

        const SDL_Color color{channel(item.color.r), channel(item.color.g), channel(item.color.b),
                              channel(item.color.a)};
        const int base = static_cast<int>(vertices_.size());
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = item.corners[i];
            vertices_.push_back({{p.x * sx, (designHeight - p.y) * sy}, color, kUv[i]});
        }
        // Two triangles a quad, counted from the first vertex handed to SDL:
        // the same list serves every run, wherever in the batch it starts.
        for (int k = static_cast<int>(indices_.size() / 6); k * 4 < base + 4; ++k)
            for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(k * 4 + i);
    }
    flushBatch(batchTexture, batchBlend);
    SDL_RenderFlush(r);
    if (presenter_) presenter_(surface_);
}

bool SdlRenderer::readPixels(Image& out) {
    if (!device_) return false;
    SDL_RenderFlush(device_->renderer);
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const auto* src = static_cast<const std::uint8_t*>(surface_->pixels);
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * width_ * 4, src + y * surface_->pitch,
                    static_cast<std::size_t>(width_) * 4);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    // A screen is opaque: the target's alpha is only what blending left there
    // (a soft edge drawn over the background reads 253), and a capture that
    // kept it would come out darker wherever it is drawn again.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

namespace {
// SDL keeps an error buffer per thread and frees it only for threads it made
// itself; the engine writes captures on threads of its own, so each of those
// hands its buffer back when its write is done.
const std::thread::id kFirstThread = std::this_thread::get_id();
struct ThreadBuffersReturned {
    ~ThreadBuffersReturned() {
        if (std::this_thread::get_id() != kFirstThread) SDL_TLSCleanup();
    }
};
}  // namespace

bool SdlRenderer::writePng(const Image& image, const std::string& path) {
    const ThreadBuffersReturned returned;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Written beside the target and renamed over it: a reader finds the whole
    // picture or none, and a failed write leaves nothing at that name.
    static std::atomic<unsigned> serial{0};
    const std::string temp = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    bool ok = IMG_SavePNG(s, temp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace engine::sdl
