#include "engine/backends/sdl/AcceleratedRenderer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/backends/sdl/ScreenQuad.h"
#include "engine/core/base/Trace.h"

namespace engine::sdl {

// A picture on the GPU: premultiplied, in a frame of one clear pixel.
struct AcceleratedRenderer::Uploaded : DeviceTexture {};

namespace {

#if defined(_WIN32)
#define CLINIC_GL_CALL __stdcall
#else
#define CLINIC_GL_CALL
#endif

// What an OpenGL (ES) driver calls itself. The renderer's context is the
// current one right after SDL makes it; other drivers say nothing.
std::string glDeviceName(const std::string& driver) {
    if (driver.rfind("opengl", 0) != 0) return "";
    using GetString = const unsigned char*(CLINIC_GL_CALL*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Premultiplied colour in: what is under it is kept by what the picture lets through.
SDL_BlendMode premultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
// Premultiplied light: added to what is under it.
SDL_BlendMode premultipliedAdd() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// A quad's colour and opacity for a premultiplied picture: the opacity
// scales the colour too.
SDL_Color premultipliedColour(SDL_Color c) {
    auto mul = [a = static_cast<unsigned>(c.a)](Uint8 v) { return static_cast<Uint8>((v * a + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

// A window's large blocks (decoded pictures, the driver's textures, frames
// read back for a photo, sound clips) are megabytes each and live from one
// scene to the next. The C library raises its mapping threshold to the size
// of the largest block freed, so after the first such block every later one
// comes from a heap instead, and once freed stays resident in it, or in the
// reading thread's arena where the engine's thread cannot reuse it. Kept at
// its starting value, each large block has a mapping of its own and goes
// back to the system the moment it is freed: a scene change no longer adds
// the blocks just let go of to the ones just made. A page fault per 4 KiB
// is the cost, well under a millisecond for a picture.
void handLargeBlocksBackAtOnce() {
#if defined(__GLIBC__)
    constexpr int kOwnMappingFrom = 128 << 10;  // the library's own starting threshold
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

}  // namespace

// The GPU takes premultiplied pixels only: the straight ones go as soon as they are read.
AcceleratedRenderer::AcceleratedRenderer(SDL_Window* window) : window_(window), decoder_(false) {
    handLargeBlocksBackAtOnce();
    open();
}

void AcceleratedRenderer::deviceLost() {
    if (!window_) return;
    // Pictures read ahead are kept: only what was on the device is gone.
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    // Every picture uploaded sees its device gone and is uploaded again when next drawn.
    gpu_.reset();
    problem_.clear();
    const int w = width_, h = height_;
    open();
    if (ok()) setOutputSize(w, h);
    ++reopened_;
    engine::log(ok() ? "renderer: the GPU's device was lost; made afresh"
                     : "renderer: the GPU's device was lost and cannot be made again (" + problem_ + ")");
}

void AcceleratedRenderer::open() {
    if (!window_) {
        problem_ = "no window";
        return;
    }
    // SDL's desktop OpenGL renderer draws with its shaders. Without them
    // (SDL_RENDER_OPENGL_SHADERS=0, the fixed pipeline) a driver that
    // compiles on the CPU (llvmpipe) keeps some 19 MB less, but SDL 2.26
    // then keeps its own record of whether texturing is on, which its own
    // texture making changes behind it; on a loaded machine whole pictures
    // (a room's background) came out white and stayed so. The fixed
    // pipeline is left to those who ask for it.
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        problem_ = std::string("no accelerated renderer: ") + SDL_GetError();
        return;
    }
    auto gpu = std::make_shared<SdlDevice>();
    gpu->renderer = r;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    driver_ = info.name ? info.name : "";
    device_ = glDeviceName(driver_);
    fixedPipeline_ = driver_ == "opengl" && !SDL_GetHintBoolean(SDL_HINT_RENDER_OPENGL_SHADERS, SDL_TRUE);
    if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        problem_ = "SDL's " + driver_ + " renderer is not accelerated or cannot draw into a texture";
        return;
    }
    // Both blend modes must be there before anything is drawn with them.
    over_ = premultipliedOver();
    add_ = premultipliedAdd();
    SDL_Texture* probe = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const bool blends = probe && SDL_SetTextureBlendMode(probe, over_) == 0 && SDL_SetTextureBlendMode(probe, add_) == 0;
    if (probe) SDL_DestroyTexture(probe);
    if (!blends) {
        problem_ = "SDL's " + driver_ + " renderer cannot blend premultiplied colour";
        return;
    }
    gpu_ = std::move(gpu);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    setOutputSize(w, h);
}

AcceleratedRenderer::~AcceleratedRenderer() {
    decoder_.stop();
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    gpu_.reset();
}

void AcceleratedRenderer::setOutputSize(int width, int height) {
    if (!gpu_) return;
    width = std::max(1, width);
    height = std::max(1, height);
    if (target_ && width == width_ && height == height_) return;
    if (target_) SDL_DestroyTexture(target_);
    width_ = width;
    height_ = height;
    target_ = SDL_CreateTexture(gpu_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target_) {
        problem_ = std::string("cannot make a frame of ") + std::to_string(width_) + " x " + std::to_string(height_) +
                   ": " + SDL_GetError();
        engine::log("renderer: " + problem_);
        return;
    }
    // Copied onto the window as it is; stretched smoothly while the window is being resized.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
}

AcceleratedRenderer::Uploaded* AcceleratedRenderer::uploadedHere(const Texture* texture) const {
    auto* up = dynamic_cast<Uploaded*>(texture->backendData.get());
    return up && up->owner.lock() == gpu_ ? up : nullptr;
}

AcceleratedRenderer::Uploaded* AcceleratedRenderer::upload(const Texture* texture) {
    if (Uploaded* up = uploadedHere(texture)) return up;
    auto up = std::make_shared<Uploaded>();
    up->owner = gpu_;
    if (uploadedAsMade(*texture)) {
        // Its own premultiplied copy: its bytes go up as they are, and no
        // decoded copy is ever made. It keeps them, so a lost device can too.
        up->texture = framedTexture(texture->width(), texture->height(), SDL_PIXELFORMAT_RGBA32,
                                    texture->pixels().data());
        up->opaque = true;
        up->width = texture->width();
        up->height = texture->height();
    } else {
        // Only the texture is kept: the decoded copies go as soon as it is made.
        // A lost device reads the picture again from where it came from.
        const std::shared_ptr<DecodedPicture> decoded = decoder_.take(*texture);
        if (decoded->width > 0) {
            up->texture = framedTexture(decoded->width, decoded->height, SDL_PIXELFORMAT_ARGB8888,
                                        decoded->premultiplied.data());
            up->opaque = decoded->opaque;
            up->width = decoded->width;
            up->height = decoded->height;
        }
    }
    if (up->texture) SDL_SetTextureScaleMode(up->texture, SDL_ScaleModeLinear);
    texture->backendData = up;
    return up.get();
}

bool AcceleratedRenderer::uploadedAsMade(const Texture& texture) {
    // Made pixels that are all opaque are the same premultiplied as straight
    // (a photo just taken, a whole frame: megabytes).
    return texture.opaque();
}

AcceleratedRenderer::Uploaded* AcceleratedRenderer::drawn(const Texture* texture) {
    Uploaded* up = upload(texture);
    // Said when it would have been seen, not when it was read ahead.
    if (!up->texture) logOnce("draw:" + texture->key(), "cannot draw picture: " + texture->key());
    return up;
}

SDL_Texture* AcceleratedRenderer::framedTexture(int w, int h, Uint32 format, const void* premultiplied) {
    // A clear pixel all round: filtering fades the picture's own edge out
    // over a pixel, as the software renderer's does, instead of stretching
    // its last row to the quad's edge and stopping hard. The picture goes
    // straight in from its decoded rows and the frame is cleared strip by
    // strip, so no framed copy of the whole picture is ever made.
    SDL_Texture* t = SDL_CreateTexture(gpu_->renderer, format, SDL_TEXTUREACCESS_STATIC, w + 2, h + 2);
    if (!t) return nullptr;
    const std::vector<std::uint32_t> clear(static_cast<std::size_t>(std::max(w + 2, h)), 0);
    const SDL_Rect picture{1, 1, w, h};
    const SDL_Rect rows[2] = {{0, 0, w + 2, 1}, {0, h + 1, w + 2, 1}};
    const SDL_Rect columns[2] = {{0, 1, 1, h}, {w + 1, 1, 1, h}};
    bool ok = SDL_UpdateTexture(t, &picture, premultiplied, w * 4) == 0;
    for (const SDL_Rect& row : rows) ok = ok && SDL_UpdateTexture(t, &row, clear.data(), (w + 2) * 4) == 0;
    // A column is one pixel a row: the clear strip, read with a pitch of one pixel.
    for (const SDL_Rect& column : columns) ok = ok && SDL_UpdateTexture(t, &column, clear.data(), 4) == 0;
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    if (fixedPipeline_) {
        // On the fixed pipeline SDL (2.26) turns texturing off after each
        // upload but remembers it on: the next picture it draws would come
        // out flat white. A solid draw, clear and off the frame, makes it
        // turn texturing off itself, and on again for the next picture.
        SDL_SetRenderDrawBlendMode(gpu_->renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(gpu_->renderer, 0, 0, 0, 0);
        SDL_RenderDrawPoint(gpu_->renderer, -16, -16);
    }
    return t;
}

void AcceleratedRenderer::uploadReadAhead() {
    // Pictures read ahead would wait decoded, twice over (straight and
    // premultiplied), until first drawn: those a scene keeps hidden until a
    // task shows them, for a whole level. Uploaded as soon as they are read,
    // each is kept once, as the texture it would become anyway; a frame
    // takes a bounded share, so a scene's worth never lands on one frame.
    constexpr std::size_t kMostPixelsAFrame = std::size_t{1} << 20;
    std::size_t pixels = 0;
    for (const Texture* t : decoder_.readAlready()) {
        if (pixels >= kMostPixelsAFrame) break;
        // Taking the picture lets go of the decoder's hold on its texture,
        // which may be the last one: held here until its upload is done.
        const RefPtr<Texture> held(const_cast<Texture*>(t));
        const Uploaded* up = upload(t);
        pixels += static_cast<std::size_t>(std::max(up->width, 1)) * std::max(up->height, 1);
    }
}

void AcceleratedRenderer::prepare(const DrawList& items) {
    if (!ok()) return;
    // A picture uploaded from its own pixels has nothing to be read.
    decoder_.readAhead(items, [this](const Texture* t) { return uploadedHere(t) != nullptr || uploadedAsMade(*t); });
}

void AcceleratedRenderer::render(const DrawList& items, float designWidth, float designHeight) {
    batches_ = 0;
    drawCalls_ = 0;
    if (!ok()) return;
    decoder_.dropUnshown();
    uploadReadAhead();
    SDL_Renderer* r = gpu_->renderer;
    SDL_SetRenderTarget(r, target_);
    clearToBlack(r);
    batches_ = drawQuads(
        items, designWidth, designHeight, width_, height_, [this](const Texture* t) { return drawn(t); },
        [this](const Quad& q) { q.picture ? drawPicture(q) : drawSolid(q); });
    SDL_SetRenderTarget(r, nullptr);
    if (presenting_) {
        // The frame covers the whole window, unblended: nothing to clear first.
        SDL_RenderCopy(r, target_, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    giveBackFreedMemory();
}

void AcceleratedRenderer::giveBackFreedMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed memory for the next allocation and gives the system
    // back only what lies at the top of a heap; the rest stays resident.
    // malloc_trim also releases the free pages inside each heap, the
    // reading threads' arenas among them. Once a second is often enough to
    // catch each scene change; each call after the first finds little to do.
    constexpr int kEveryFrames = 60;
    constexpr std::size_t kWorthGivingBack = std::size_t{4} << 20;
    if (++framesSinceGiveBack_ < kEveryFrames) return;
    framesSinceGiveBack_ = 0;
    if (mallinfo2().fordblks >= kWorthGivingBack) malloc_trim(0);
#endif
}

void AcceleratedRenderer::drawSolid(const Quad& q) {
    // A solid quad (the fade's black): straight colour, SDL's own blending.
    SDL_Renderer* r = gpu_->renderer;
    SDL_SetRenderDrawBlendMode(r, q.item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, q.colour.r, q.colour.g, q.colour.b, q.colour.a);
    if (q.on.upright()) {
        const SDL_Rect area = q.on.cornerRect();
        if (area.w > 0 && area.h > 0) SDL_RenderFillRect(r, &area);
    } else {
        drawTriangles(r, nullptr, q.on.c, q.colour);
    }
    ++drawCalls_;
}

void AcceleratedRenderer::drawPicture(const Quad& q) {
    SDL_Renderer* r = gpu_->renderer;
    const Uploaded& up = *q.picture;
    const ScreenQuad& on = q.on;
    const SDL_Color colour = q.colour;
    const bool additive = q.item.blend == BlendMode::Additive;
    SDL_Texture* t = up.texture;
    const bool plain =
        up.opaque && !additive && colour.a == 255 && colour.r == 255 && colour.g == 255 && colour.b == 255;
    // An opaque picture at full opacity covers what is under it: copied, not blended.
    SDL_SetTextureBlendMode(t, plain ? SDL_BLENDMODE_NONE : additive ? add_ : over_);
    const SDL_Color pc = premultipliedColour(colour);
    if (on.upright()) {
        const SDL_Rect dst = on.exact(up.width, up.height) ? on.exactRect(up.width, up.height) : on.scaledRect();
        if (dst.w <= 0 || dst.h <= 0) return;  // under half a pixel: nothing to see
        const SDL_Rect picture{1, 1, up.width, up.height};  // inside its clear frame
        SDL_SetTextureColorMod(t, pc.r, pc.g, pc.b);
        SDL_SetTextureAlphaMod(t, pc.a);
        SDL_RenderCopy(r, t, &picture, &dst);
    } else {
        // Turned or mirrored: two triangles, filtered as they are drawn,
        // widened by the clear frame's pixel on every side so that the
        // edge fades out just past the exact corners.
        const float w = static_cast<float>(up.width), h = static_cast<float>(up.height);
        const Vec2 across{(on.c[2].x - on.c[3].x) / w, (on.c[2].y - on.c[3].y) / w};  // a pixel of the picture
        const Vec2 down{(on.c[0].x - on.c[3].x) / h, (on.c[0].y - on.c[3].y) / h};
        const Vec2 framed[4] = {on.c[0] - across + down, on.c[1] + across + down, on.c[2] + across - down,
                                on.c[3] - across - down};
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        drawTriangles(r, t, framed, pc);
    }
    ++drawCalls_;
}

bool AcceleratedRenderer::readFrame(const SDL_Rect* area, Uint32 format, void* pixels) {
    SDL_Renderer* r = gpu_->renderer;
    SDL_SetRenderTarget(r, target_);
    const int w = area ? area->w : width_;
    const int read = SDL_RenderReadPixels(r, area, format, pixels, w * 4);
    SDL_SetRenderTarget(r, nullptr);
    return read == 0;
}

bool AcceleratedRenderer::readPixels(Image& out) {
    if (!ok()) return false;
    // Read straight into the image, in its own order: SDL converts as it
    // reads, and no second copy of the frame is made for it.
    out.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    if (!readFrame(nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data())) {
        out = Image{};  // nothing half read is ever taken for the frame
        return false;
    }
    out.width = width_;
    out.height = height_;
    // A screen is opaque, whatever alpha blending left in the frame.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

void AcceleratedRenderer::finish() {
    if (!ok()) return;
    // Reading a pixel back waits for everything drawn before it.
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    readFrame(&one, SDL_PIXELFORMAT_ARGB8888, &pixel);
}

}  // namespace engine::sdl
