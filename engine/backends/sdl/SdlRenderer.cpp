#include "engine/backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <pixman.h>

#include "engine/backends/sdl/ScreenQuad.h"
#include "engine/backends/sdl/TurnedPicture.h"
#include "engine/core/director/Director.h"
#include "engine/core/render/Texture.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/base/Trace.h"

namespace engine::sdl {

// What a picture became on this renderer: an SDL texture for plain copies and
// a premultiplied copy, drawn from when it is turned, and made a pixman image
// the first time it is drawn scaled, for pixman's filtered scaling.
struct SdlRenderer::Uploaded : DeviceTexture {
    std::vector<std::uint32_t> premultiplied;
    pixman_image_t* image = nullptr;
    // Made filtered at the sizes in whole pixels it is drawn upright at: its
    // premultiplied copy, or for a white picture its coverage alone (light
    // of any colour is added through it). The renderer keeps all of them,
    // over every picture, to one budget of pixels (trimSizedCopies).
    bool white = false;
    struct Sized {
        pixman_image_t* image = nullptr;
        std::uint64_t lastDrawn = 0;  // the renderer's frame that last drew it
    };
    std::map<std::tuple<int, int, bool>, Sized> sized;
    // Made ahead of its first frame, its texture filled a few rows a frame:
    // the picture as read until every row is in.
    std::shared_ptr<DecodedPicture> pending;
    int rowsCopied = 0;
    void forget(std::map<std::tuple<int, int, bool>, Sized>::iterator it) {
        pixman_image_unref(it->second.image);
        sized.erase(it);
    }
    ~Uploaded() override {
        if (image) pixman_image_unref(image);
        for (auto& [size, copy] : sized) pixman_image_unref(copy.image);
    }
};

SdlRenderer::SdlRenderer(int width, int height) { setOutputSize(width, height); }

SdlRenderer::~SdlRenderer() {
    decoder_.stop();
    begun_.clear();
    device_.reset();
    if (target_) pixman_image_unref(target_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Renderer* SdlRenderer::sdlRenderer() const { return device_ ? device_->renderer : nullptr; }

void SdlRenderer::setOutputSize(int width, int height) {
    if (surface_ && width == width_ && height == height_) return;
    decoder_.stop();
    begun_.clear();
    device_.reset();
    if (target_) pixman_image_unref(target_);
    target_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        engine::log(std::string("renderer: cannot make a surface: ") + SDL_GetError());
        return;
    }
    // pixman's a8r8g8b8 is SDL's ARGB8888: one 32-bit word a pixel, alpha on top.
    target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, static_cast<std::uint32_t*>(surface_->pixels),
                                       surface_->pitch);
    auto device = std::make_shared<SdlDevice>();
    device->renderer = SDL_CreateSoftwareRenderer(surface_);
    if (!device->renderer || !target_) {
        engine::log(std::string("renderer: cannot make the software renderer: ") + SDL_GetError());
        return;
    }
    device_ = std::move(device);
}

SdlRenderer::Uploaded* SdlRenderer::uploadedHere(const Texture* texture) const {
    auto* up = dynamic_cast<Uploaded*>(texture->backendData.get());
    return up && up->owner.lock() == device_ ? up : nullptr;
}

SdlRenderer::Uploaded* SdlRenderer::upload(const Texture* texture) {
    Uploaded* up = uploadedHere(texture);
    if (!up) up = startUpload(texture);
    copyRows(texture, *up, up->height);
    return up;
}

SdlRenderer::Uploaded* SdlRenderer::startUpload(const Texture* texture) {
    auto up = std::make_shared<Uploaded>();
    up->owner = device_;
    std::shared_ptr<DecodedPicture> decoded = decoder_.take(*texture);
    if (SDL_Surface* pixels = decoded->argb) {
        up->texture = SDL_CreateTexture(device_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixels->w,
                                        pixels->h);
        up->opaque = decoded->opaque;
        up->white = decoded->white;
        up->width = pixels->w;
        up->height = pixels->h;
        // An opaque picture's surface shows these very words: they stay put.
        up->premultiplied = std::move(decoded->premultiplied);
        if (up->texture) up->pending = std::move(decoded);
    }
    if (!up->texture)
        logOnce("draw:" + texture->key(), "cannot draw picture: " + texture->key());
    texture->backendData = up;
    return up.get();
}

std::size_t SdlRenderer::copyRows(const Texture* texture, Uploaded& up, int rows) {
    if (!up.pending) return 0;
    const SDL_Surface* pixels = up.pending->argb;
    const int n = std::clamp(rows, 1, up.height - up.rowsCopied);
    const SDL_Rect strip{0, up.rowsCopied, up.width, n};
    const auto* from = static_cast<const std::uint8_t*>(pixels->pixels) + std::ptrdiff_t{up.rowsCopied} * pixels->pitch;
    if (SDL_UpdateTexture(up.texture, &strip, from, pixels->pitch) != 0) {
        SDL_DestroyTexture(up.texture);
        up.texture = nullptr;
        up.pending.reset();
        logOnce("draw:" + texture->key(), "cannot draw picture: " + texture->key());
        return 0;
    }
    up.rowsCopied += n;
    if (up.rowsCopied >= up.height) up.pending.reset();
    return static_cast<std::size_t>(n) * up.width;
}

pixman_image_t* SdlRenderer::filteredImage(const Texture* texture, Uploaded& up) {
    if (up.image) return up.image;
    if (up.premultiplied.empty()) return nullptr;
    up.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, up.width, up.height, up.premultiplied.data(), up.width * 4);
    if (!up.image) {
        logOnce("filter:" + texture->key(), "cannot draw picture turned or scaled: " + texture->key());
        return nullptr;
    }
    // Bilinear, and nothing outside the picture: a turned edge fades over one pixel instead of stepping.
    pixman_image_set_filter(up.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(up.image, PIXMAN_REPEAT_NONE);
    return up.image;
}

pixman_image_t* SdlRenderer::sizedCopy(const Texture* texture, Uploaded& up, int w, int h, bool coverageOnly) {
    if (auto it = up.sized.find({w, h, coverageOnly}); it != up.sized.end()) {
        it->second.lastDrawn = frame_;
        return it->second.image;
    }
    pixman_image_t* source = filteredImage(texture, up);
    if (!source) return nullptr;
    // pixman keeps its own buffer for an image it makes (null bits).
    pixman_image_t* out = pixman_image_create_bits(coverageOnly ? PIXMAN_a8 : PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    if (!out) return nullptr;
    pixman_transform scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(up.width) / w),
                                pixman_double_to_fixed(static_cast<double>(up.height) / h));
    pixman_image_set_transform(source, &scale);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, out, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_set_transform(source, nullptr);
    if (up.sized.empty()) sizedOwners_.push_back(std::static_pointer_cast<Uploaded>(texture->backendData));
    up.sized[{w, h, coverageOnly}] = {out, frame_};
    return out;
}

std::size_t SdlRenderer::sizedCopyPixels() const {
    std::size_t total = 0;
    for (const auto& owner : sizedOwners_)
        if (auto up = owner.lock())
            for (const auto& [size, copy] : up->sized) total += static_cast<std::size_t>(std::get<0>(size)) * std::get<1>(size);
    return total;
}

void SdlRenderer::trimSizedCopies() {
    // A picture that breathes or pulses goes through a few sizes, a burst's
    // particles through a few dozen: kept, they are laid unscaled next time.
    // Past the budget, the sizes drawn longest ago go first; those this
    // frame drew stay, so a frame never makes again what it has just made.
    std::erase_if(sizedOwners_, [](const std::weak_ptr<Uploaded>& owner) {
        const auto up = owner.lock();
        return !up || up->sized.empty();
    });
    std::size_t total = sizedCopyPixels();
    if (total <= sizedBudget_) return;
    struct Candidate {
        std::uint64_t lastDrawn;
        Uploaded* up;
        std::tuple<int, int, bool> size;
    };
    std::vector<Candidate> old;
    std::vector<std::shared_ptr<Uploaded>> held;  // alive while they are trimmed
    for (const auto& owner : sizedOwners_) {
        held.push_back(owner.lock());
        for (const auto& [size, copy] : held.back()->sized)
            if (copy.lastDrawn != frame_) old.push_back({copy.lastDrawn, held.back().get(), size});
    }
    std::sort(old.begin(), old.end(), [](const Candidate& a, const Candidate& b) { return a.lastDrawn < b.lastDrawn; });
    for (const Candidate& c : old) {
        if (total <= sizedBudget_) break;
        total -= static_cast<std::size_t>(std::get<0>(c.size)) * std::get<1>(c.size);
        c.up->forget(c.up->sized.find(c.size));
    }
}

void SdlRenderer::uploadReadAhead() {
    // The scene a fade brings in shows all at once half way through; made
    // into textures there, its pictures (a room's worth: 2-3 ms of copying
    // on the map) would all land on that one frame. Made as soon as they
    // are read, during the frames the old scene darkens in, a bounded share
    // of rows a frame, the frame that first shows them only draws; a
    // picture drawn before its rows are all in gets the rest then.
    constexpr std::size_t kMostPixelsAFrame = std::size_t{1} << 18;
    std::size_t left = kMostPixelsAFrame;
    auto copySome = [&](const Texture* t, Uploaded& up) {
        const std::size_t rows = std::max<std::size_t>(1, left / static_cast<std::size_t>(std::max(up.width, 1)));
        left -= std::min(left, copyRows(t, up, static_cast<int>(std::min<std::size_t>(rows, up.height))));
    };
    // One that nothing shows any more (held by us, and maybe the texture
    // cache) is let go of half made: drawn later, it is read again.
    const TextureCache& cache = Director::instance().textureCache();
    std::erase_if(begun_, [&](const RefPtr<Texture>& t) {
        const Uploaded* up = uploadedHere(t.get());
        if (!up || !up->pending) return true;
        const unsigned unshown = cache.textureForKey(t->key()) == t.get() ? 2 : 1;
        if (t->referenceCount() > unshown) return false;
        t->backendData.reset();
        return true;
    });
    for (const RefPtr<Texture>& t : begun_) {
        if (left == 0) return;
        copySome(t.get(), *uploadedHere(t.get()));
    }
    for (const Texture* t : decoder_.readAlready()) {
        if (left == 0) return;
        // Making a texture clears every pixel of it (SDL does), which for a
        // whole screen costs several times its share of rows: it counts as
        // its pixels, and one larger than what is left waits for a frame of
        // its own, its rows for the frames after.
        const std::size_t area = static_cast<std::size_t>(std::max(t->width(), 1)) * std::max(t->height(), 1);
        if (area > left && left < kMostPixelsAFrame) return;
        // Taking the picture lets go of the decoder's hold on its texture,
        // which may be the last one: held here until it is begun or dropped.
        RefPtr<Texture> held(const_cast<Texture*>(t));
        Uploaded* up = startUpload(t);
        if (!up->pending) continue;
        begun_.push_back(std::move(held));
        left -= std::min(left, area);
        if (left > 0) copySome(t, *up);
    }
}

std::size_t SdlRenderer::texturesFilling() const {
    return static_cast<std::size_t>(std::count_if(begun_.begin(), begun_.end(), [this](const RefPtr<Texture>& t) {
        const Uploaded* up = uploadedHere(t.get());
        return up && up->pending;
    }));
}

void SdlRenderer::prepare(const DrawList& items) {
    if (!device_) return;
    decoder_.readAhead(items, drawable());
}

std::function<bool(const Texture*)> SdlRenderer::drawable() const {
    return [this](const Texture* t) { return uploadedHere(t) != nullptr; };
}

void SdlRenderer::flushSdl() {
    if (!sdlPending_) return;
    SDL_RenderFlush(device_->renderer);
    sdlPending_ = false;
}

void SdlRenderer::copyExact(Uploaded& up, const SDL_Rect& dst, SDL_Color c, BlendMode blend) {
    SDL_Texture* t = up.texture;
    const bool plain = up.opaque && blend == BlendMode::Alpha && c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255;
    // An opaque picture at full opacity covers what is under it: copied, not blended.
    SDL_SetTextureBlendMode(t, plain ? SDL_BLENDMODE_NONE
                                     : (blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND));
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopy(device_->renderer, t, nullptr, &dst);
    sdlPending_ = true;
    ++drawCalls_;
}

namespace {
// Opacity and colour as a mask: per channel for a tint (additive light takes
// its colour so), one alpha for the rest; none at all for neither.
pixman_image_t* maskFor(SDL_Color colour) {
    const bool tinted = colour.r != 255 || colour.g != 255 || colour.b != 255;
    if (!tinted && colour.a == 255) return nullptr;
    auto wide = [](unsigned v) { return static_cast<std::uint16_t>(v * 257); };
    const unsigned a = colour.a;
    const pixman_color_t m = tinted ? pixman_color_t{wide((colour.r * a + 127) / 255), wide((colour.g * a + 127) / 255),
                                                     wide((colour.b * a + 127) / 255), wide(a)}
                                    : pixman_color_t{wide(a), wide(a), wide(a), wide(a)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&m);
    if (tinted) pixman_image_set_component_alpha(mask, 1);
    return mask;
}
}  // namespace

bool SdlRenderer::drawFiltered(const Uploaded& up, const Vec2 (&c)[4], SDL_Color colour, BlendMode blend) {
    if (up.premultiplied.empty()) return false;
    // The picture's pixel (u, v), v down from its top, lands at
    // top-left + u · across + v · down.
    const double w = up.width, h = up.height;
    const std::optional<FixedAffine> toPicture = outputToPicture({c[3].x, c[3].y, (c[2].x - c[3].x) / w,
                                                                  (c[2].y - c[3].y) / w, (c[0].x - c[3].x) / h,
                                                                  (c[0].y - c[3].y) / h});
    if (!toPicture) return true;  // edge-on: nothing to see

    const Rect box = boundsOf(c);  // y down here: minY is the top
    // One pixel more each way, for the filter's soft edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.minX())) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(box.minY())) - 1);
    const int x1 = std::min(width_, static_cast<int>(std::ceil(box.maxX())) + 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(box.maxY())) + 1);
    if (x1 <= x0 || y1 <= y0) return true;

    TurnedBlend how;
    how.additive = blend == BlendMode::Additive;
    const bool tinted = colour.r != 255 || colour.g != 255 || colour.b != 255;
    const unsigned a = colour.a;
    how.perChannel = tinted;
    // Opacity and colour as a mask: per channel for a tint (additive light
    // takes its colour so), one alpha for the rest.
    how.mask = tinted ? (a << 24) | ((colour.r * a + 127) / 255) << 16 | ((colour.g * a + 127) / 255) << 8 |
                            ((colour.b * a + 127) / 255)
                      : a * 0x01010101u;
    flushSdl();
    const PixelsView picture{up.premultiplied.data(), up.width, up.height, up.width};
    const TargetView target{static_cast<std::uint32_t*>(surface_->pixels), width_, height_, surface_->pitch / 4};
    drawTurnedPicture(picture, *toPicture, target, x0, y0, x1, y1, how);
    ++drawCalls_;
    return true;
}

void SdlRenderer::render(const DrawList& items, float designWidth, float designHeight) {
    batches_ = 0;
    drawCalls_ = 0;
    if (!device_) return;
    decoder_.dropUnshown();
    uploadReadAhead();
    // Headless, only the frames a capture takes are drawn, and the first one
    // meets every picture of the room at once: they are read side by side.
    decoder_.readFrame(items, drawable());
    ++frame_;
    clearToBlack(device_->renderer);
    sdlPending_ = true;
    batches_ = drawQuads(
        items, designWidth, designHeight, width_, height_, [this](const Texture* t) { return upload(t); },
        [this](const Quad& q) { q.picture ? drawPicture(q) : drawSolid(q); });
    decoder_.finishFrame();
    trimSizedCopies();
    flushSdl();
    if (presenter_) presenter_(surface_);
}

void SdlRenderer::drawSolid(const Quad& q) {
    const SDL_Color colour = q.colour;
    if (q.on.upright() && q.item.blend == BlendMode::Alpha) {
        // The fade's black over the whole screen: pixman lays a see-through
        // colour over it several times faster than SDL.
        const SDL_Rect area = q.on.cornerRect();
        const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
        const int x1 = std::min(width_, area.x + area.w), y1 = std::min(height_, area.y + area.h);
        if (x1 <= x0 || y1 <= y0) return;
        auto wide = [a = colour.a](unsigned v) { return static_cast<std::uint16_t>((v * a + 127) / 255 * 257); };
        const pixman_color_t premultiplied{wide(colour.r), wide(colour.g), wide(colour.b),
                                           static_cast<std::uint16_t>(colour.a * 257)};
        pixman_image_t* solid = pixman_image_create_solid_fill(&premultiplied);
        flushSdl();
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, target_, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        pixman_image_unref(solid);
        ++drawCalls_;
        return;
    }
    SDL_Renderer* r = device_->renderer;
    SDL_SetRenderDrawBlendMode(r, q.item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
    if (q.on.upright()) {
        const SDL_FRect dst{q.on.c[3].x, q.on.c[3].y, q.on.c[1].x - q.on.c[3].x, q.on.c[1].y - q.on.c[3].y};
        SDL_RenderFillRectF(r, &dst);
    } else {
        drawTriangles(r, nullptr, q.on.c, colour);
    }
    sdlPending_ = true;
    ++drawCalls_;
}

void SdlRenderer::drawPicture(const Quad& q) {
    Uploaded& up = *q.picture;
    if (q.on.exact(up.width, up.height)) {
        copyExact(up, q.on.exactRect(up.width, up.height), q.colour, q.item.blend);
        return;
    }
    // A tinted picture blended by alpha is the one case a mask cannot
    // express; SDL's triangles draw it.
    const bool tinted = q.colour.r != 255 || q.colour.g != 255 || q.colour.b != 255;
    const bool masked = !(tinted && q.item.blend == BlendMode::Alpha);
    if (masked && q.on.upright()) {
        const SDL_Rect into = q.on.scaledRect();
        if (into.w <= 0 || into.h <= 0) return;  // under half a pixel: nothing to see
        if (drawSized(q, into)) return;
    }
    // Turned: filtered as it is drawn.
    if (masked && drawFiltered(up, q.on.c, q.colour, q.item.blend)) return;
    SDL_SetTextureBlendMode(up.texture, q.item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    drawTriangles(device_->renderer, up.texture, q.on.c, q.colour);
    sdlPending_ = true;
    ++drawCalls_;
}

bool SdlRenderer::drawSized(const Quad& q, const SDL_Rect& into) {
    // Upright but scaled: a copy made filtered at that size in whole pixels,
    // then laid unscaled.
    const SDL_Color colour = q.colour;
    const bool additive = q.item.blend == BlendMode::Additive;
    // Light of a white picture: its colour added through its coverage.
    const bool light = additive && q.picture->white;
    pixman_image_t* copy = sizedCopy(q.item.texture, *q.picture, into.w, into.h, light);
    if (!copy) return false;
    flushSdl();
    const pixman_op_t op = additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    if (light) {
        auto wide = [](unsigned v) { return static_cast<std::uint16_t>(v * 257); };
        const unsigned a = colour.a;
        const pixman_color_t rgb{wide((colour.r * a + 127) / 255), wide((colour.g * a + 127) / 255),
                                 wide((colour.b * a + 127) / 255), wide(a)};
        pixman_image_t* solid = pixman_image_create_solid_fill(&rgb);
        pixman_image_composite32(op, solid, copy, target_, 0, 0, 0, 0, into.x, into.y, into.w, into.h);
        pixman_image_unref(solid);
    } else {
        pixman_image_t* mask = maskFor(colour);
        pixman_image_composite32(op, copy, mask, target_, 0, 0, 0, 0, into.x, into.y, into.w, into.h);
        if (mask) pixman_image_unref(mask);
    }
    ++drawCalls_;
    return true;
}

bool SdlRenderer::readPixels(Image& out) {
    if (!device_) return false;
    flushSdl();
    SDL_RenderFlush(device_->renderer);
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    // ARGB words to RGBA bytes in one pass. A screen is opaque: the target's
    // alpha is only what blending left there (a soft edge drawn over the
    // background reads 253), and a capture that kept it would come out
    // darker wherever it is drawn again.
    for (int y = 0; y < height_; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) +
                                                                 static_cast<std::size_t>(y) * surface_->pitch);
        std::uint8_t* to = out.rgba.data() + static_cast<std::size_t>(y) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = from[x];
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            const std::uint32_t rgba = SDL_Swap32(p << 8) | 0xff000000u;  // bytes r, g, b, 255
#else
            const std::uint32_t rgba = (p << 8) | 0xffu;
#endif
            std::memcpy(to + static_cast<std::size_t>(x) * 4, &rgba, 4);
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}


}  // namespace engine::sdl
