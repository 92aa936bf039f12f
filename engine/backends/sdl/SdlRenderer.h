#pragma once
// Draws the engine's frame (a list of quads in design space) with SDL's
// software renderer into an ARGB8888 surface of the output size. The window and a
// headless run both draw through this class, so a screenshot taken headless
// is the very picture the window shows at the same size.
//
// Pictures at their own size, upright, are copied pixel for pixel by SDL's
// blitters; scaled or turned ones are drawn filtered (bilinear, soft edges)
// by pixman, straight into the same surface: turned ones transformed as they
// are drawn, upright scaled ones (and burst particles) from copies made once
// a size. Target and pictures are ARGB8888, the format SDL's blitters are
// fastest with and pixman's a8r8g8b8. The same quads give the same pixels,
// run after run.
// Needs: SDL2 (no video subsystem), SDL2_image for PNG files, pixman.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <pixman.h>

#include "engine/core/Render.h"
#include "engine/core/Texture.h"

namespace engine::sdl {

class SdlRenderer : public RenderBackend {
public:
    SdlRenderer(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // False when SDL could not make the surface or its renderer.
    bool ok() const { return device_ != nullptr; }
    // A new output size (the window was resized); the next frame is drawn at it.
    void setOutputSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Called after every frame drawn, with the finished surface (the window shows it).
    void setPresenter(std::function<void(SDL_Surface*)> presenter) { presenter_ = std::move(presenter); }

    void render(const DrawList& items, float designWidth, float designHeight) override;
    // Decodes the pictures not drawn yet on a thread of its own; the frame
    // that first draws one takes it from there (waiting if it must).
    void prepare(const DrawList& items) override;
    bool readPixels(Image& out) override;
    bool writePng(const Image& image, const std::string& path) override;

    // How many runs of quads sharing a texture and a blend mode the last frame had.
    int lastBatchCount() const { return batches_; }
    // How many drawing calls the last frame made (clearing aside): on the
    // software renderer each is drawn at once, so this is what a frame pays for.
    int lastDrawCalls() const { return drawCalls_; }
    SDL_Surface* surface() const { return surface_; }
    // Pictures decoded ahead and not yet drawn or let go, and the decoder
    // threads not yet joined: both come back down once nothing shows them.
    std::size_t decodedAhead() const { return decoding_.size(); }
    std::size_t decoderThreads() const { return decoders_.size(); }
    SDL_Renderer* sdlRenderer() const;

private:
    struct Device;
    struct Uploaded;
    struct Decoded;
    struct OnScreenRect {
        float x, y;  // top left, in pixels
    };
    Uploaded* upload(const Texture* texture);
    pixman_image_t* filteredImage(const Texture* texture, Uploaded& up);
    void copyExact(Uploaded& up, const OnScreenRect& at, SDL_Color colour, BlendMode blend);
    // False when the picture cannot be drawn filtered.
    bool drawFiltered(const Texture* texture, Uploaded& up, const Vec2 (&corners)[4], SDL_Color colour,
                      BlendMode blend);
    // The picture made filtered at w × h pixels: premultiplied, or its coverage alone (a8).
    pixman_image_t* sizedCopy(const Texture* texture, Uploaded& up, int w, int h, bool coverageOnly);
    // SDL queues its drawing; pixman draws at once, so SDL's goes first.
    void flushSdl();

    // Pictures being decoded ahead, and the threads decoding them.
    struct Decoding {
        RefPtr<Texture> texture;  // kept until it is drawn or no longer shown
        std::shared_future<std::shared_ptr<Decoded>> pixels;
    };
    std::map<const Texture*, Decoding> decoding_;
    // A decoder is joined once it has kept all its promises, whether or not
    // what it made was ever drawn: a long session starts one at every fade.
    struct Decoder {
        std::thread thread;
        std::vector<std::shared_future<std::shared_ptr<Decoded>>> results;
    };
    std::vector<Decoder> decoders_;
    // Waits for every decoder and lets go of what they made.
    void stopDecoding();
    // Lets go of decoded pictures that nothing shows any more.
    void dropUnshownDecodes();

    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
    pixman_image_t* target_ = nullptr;  // the same pixels, for pixman
    std::shared_ptr<Device> device_;
    std::function<void(SDL_Surface*)> presenter_;
    int batches_ = 0;
    int drawCalls_ = 0;
    bool sdlPending_ = false;
};

}  // namespace engine::sdl
