#pragma once
// Draws the engine's frame (a list of quads in design space) with SDL's
// software renderer into an ARGB8888 surface of the output size: every
// headless run, and the window with --software or without a GPU. A
// screenshot taken headless is the very picture such a window shows.
//
// Pictures at their own size, upright, are copied pixel for pixel by SDL's
// blitters; scaled or turned ones are drawn filtered (bilinear, soft edges)
// straight into the same surface: turned ones transformed as they are drawn
// (TurnedPicture: pixman's bilinear, walked over only the pixels the picture
// reaches), upright scaled ones (and burst particles) by pixman from copies
// made once a size. Target and pictures are ARGB8888, the format SDL's blitters are
// fastest with and pixman's a8r8g8b8. The same quads give the same pixels,
// run after run.
// Needs: SDL2 (no video subsystem), SDL2_image for PNG files, pixman.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <pixman.h>

#include "engine/backends/sdl/FrameRenderer.h"
#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/core/render/Texture.h"

namespace engine::sdl {

class SdlRenderer : public FrameRenderer {
public:
    SdlRenderer(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // False when SDL could not make the surface or its renderer.
    bool ok() const override { return device_ != nullptr; }
    void setOutputSize(int width, int height) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    std::string name() const override { return "software"; }

    // Called after every frame drawn, with the finished surface (the window shows it).
    void setPresenter(std::function<void(SDL_Surface*)> presenter) { presenter_ = std::move(presenter); }

    void render(const DrawList& items, float designWidth, float designHeight) override;
    // Decodes the pictures not drawn yet on a thread of its own; each is made
    // a texture as soon as it is read, a share of rows a frame, and the frame
    // that first draws one finishes it (waiting for its reading if it must).
    void prepare(const DrawList& items) override;
    bool readPixels(Image& out) override;

    int lastBatchCount() const override { return batches_; }
    // On the software renderer each drawing call is drawn at once, so this
    // is what a frame pays for.
    int lastDrawCalls() const override { return drawCalls_; }
    SDL_Surface* surface() const { return surface_; }
    // Pictures decoded ahead and not yet drawn or let go, and the decoder
    // threads not yet joined: both come back down once nothing shows them.
    std::size_t decodedAhead() const { return decoder_.readAheadCount(); }
    std::size_t decoderThreads() const { return decoder_.threadCount(); }
    std::size_t decoderThreadsStarted() const { return decoder_.threadsStarted(); }
    // Pictures read ahead whose textures are made but not yet filled.
    std::size_t texturesFilling() const;
    SDL_Renderer* sdlRenderer() const;
    // The pixels of every picture's copies made filtered at a size, and the
    // most the renderer keeps after a frame (more only while one frame draws
    // them all).
    std::size_t sizedCopyPixels() const;
    std::size_t sizedCopyBudget() const { return sizedBudget_; }
    void setSizedCopyBudget(std::size_t pixels) { sizedBudget_ = pixels; }

private:
    struct Uploaded;
    using Quad = PlacedQuad<Uploaded>;
    // What this renderer made of the picture, if it has drawn it.
    Uploaded* uploadedHere(const Texture* texture) const;
    // What the picture is here, made now if it is not yet, every row in.
    Uploaded* upload(const Texture* texture);
    // Its texture made, with no row in it yet.
    Uploaded* startUpload(const Texture* texture);
    // Up to `rows` more of its rows into its texture: the pixels copied.
    std::size_t copyRows(const Texture* texture, Uploaded& up, int rows);
    // Makes textures of the pictures read ahead that are ready, a share a frame.
    void uploadReadAhead();
    // Whether a picture is ready to draw here, for the decoder.
    std::function<bool(const Texture*)> drawable() const;
    pixman_image_t* filteredImage(const Texture* texture, Uploaded& up);
    // A frame's phases: a solid quad (the fade), a picture, and a picture
    // upright but scaled (false when no copy at that size can be made).
    void drawSolid(const Quad& q);
    void drawPicture(const Quad& q);
    bool drawSized(const Quad& q, const SDL_Rect& into);
    void copyExact(Uploaded& up, const SDL_Rect& at, SDL_Color colour, BlendMode blend);
    // False when the picture cannot be drawn filtered.
    bool drawFiltered(const Uploaded& up, const Vec2 (&corners)[4], SDL_Color colour, BlendMode blend);
    // The picture made filtered at w × h pixels: premultiplied, or its coverage alone (a8).
    pixman_image_t* sizedCopy(const Texture* texture, Uploaded& up, int w, int h, bool coverageOnly);
    // Lets go of the sized copies drawn longest ago, down to the budget.
    void trimSizedCopies();
    // SDL queues its drawing; pixman draws at once, so SDL's goes first.
    void flushSdl();

    PictureDecoder decoder_;
    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
    pixman_image_t* target_ = nullptr;  // the same pixels, for pixman
    std::shared_ptr<SdlDevice> device_;
    std::function<void(SDL_Surface*)> presenter_;
    int batches_ = 0;
    int drawCalls_ = 0;
    bool sdlPending_ = false;
    std::uint64_t frame_ = 0;
    // Pictures made ahead whose textures are not yet filled.
    std::vector<RefPtr<Texture>> begun_;
    // The pictures that have sized copies, and the copies' budget: 4 Mpx
    // (16 MiB), what the busiest frames keep over their breathing and bursts.
    std::vector<std::weak_ptr<Uploaded>> sizedOwners_;
    std::size_t sizedBudget_ = std::size_t{4} << 20;
};

}  // namespace engine::sdl
