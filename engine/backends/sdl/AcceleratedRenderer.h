#pragma once
// Draws the engine's frame on the window's GPU through SDL's accelerated
// renderer: OpenGL on a desktop, OpenGL ES on a phone, the same calls.
//
// The frame is drawn into a texture of the output size, then copied onto
// the window and shown; a screenshot reads that texture, so it is the frame
// as drawn whenever it is taken. Pictures are uploaded premultiplied and
// sampled with linear filtering, and blended as premultiplied colour: a
// filtered edge fades to clear instead of to a dark fringe, and the pixels
// match the software renderer's (which filters premultiplied pixels too)
// within what the GPU's filtering rounds. Where the software renderer puts a
// picture on whole pixels, so does this one (ScreenQuad). A picture is kept
// only as its texture: read ahead or not, its decoded pixels go once it is
// uploaded, and a lost device reads it again from its file or pixels. An
// opaque made picture (a photo) is never decoded: its own bytes go up.
//
// Memory the C library holds freed (a scene's textures once it is left,
// pictures' decoded pixels once uploaded, frames read back for a photo,
// the driver's own scratch) is handed back to the system about once a
// second while there is enough of it to matter: on a CPU driver such as
// llvmpipe all of it is process memory, and the holes would pile up over a
// run of scenes. Large blocks go back the moment they are freed (each has
// a mapping of its own, whatever larger block was freed before), so a
// scene change does not hold the pictures let go of beside those just made.
//
// Limits: needs a window; the GPU's driver decides the last bit of each
// filtered pixel, so frames agree with the software renderer's closely but
// not byte for byte (headless runs always draw in software). Frames are not
// tied to the display's refresh: the game loop paces them.
// Needs: SDL2 with a video driver and a GPU renderer (opengl, opengles2),
// SDL2_image for PNG files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/backends/sdl/FrameRenderer.h"
#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/core/render/Texture.h"

namespace engine::sdl {

class AcceleratedRenderer : public FrameRenderer {
public:
    // On the window's GPU, at the window's size; check ok() (false when SDL
    // has no accelerated renderer for this window, or it cannot draw into a
    // texture or blend premultiplied colour).
    explicit AcceleratedRenderer(SDL_Window* window);
    void deviceLost() override;
    ~AcceleratedRenderer() override;
    AcceleratedRenderer(const AcceleratedRenderer&) = delete;
    AcceleratedRenderer& operator=(const AcceleratedRenderer&) = delete;

    bool ok() const override { return target_ != nullptr; }
    void setOutputSize(int width, int height) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    std::string name() const override { return driver_; }
    // What the GPU's driver calls itself ("llvmpipe (LLVM 15.0.6, 256 bits)"), "" when it does not say.
    const std::string& device() const { return device_; }
    // How many times the device was made afresh after being lost.
    int reopened() const { return reopened_; }
    // Pictures read ahead and still held decoded: they are uploaded as they
    // are read, so this comes back to zero a frame or so after each fade.
    std::size_t decodedWaiting() const { return decoder_.readAheadCount(); }
    // Why ok() is false, "" when it is not.
    const std::string& problem() const { return problem_; }

    // Draws the frame and, unless told not to, shows it on the window.
    void render(const DrawList& items, float designWidth, float designHeight) override;
    void prepare(const DrawList& items) override;
    bool readPixels(Image& out) override;
    // Off: frames are drawn and kept for readPixels only (a hidden window in a test).
    void setPresenting(bool on) { presenting_ = on; }
    // Waits until the GPU has drawn everything asked of it (for timing).
    void finish();

    int lastBatchCount() const override { return batches_; }
    // Calls handed to SDL, which queues them and sends them to the GPU in batches.
    int lastDrawCalls() const override { return drawCalls_; }

private:
    struct Uploaded;
    using Quad = PlacedQuad<Uploaded>;
    // A frame's phases: a solid quad (the fade) and a picture.
    void drawSolid(const Quad& q);
    void drawPicture(const Quad& q);
    // Makes SDL's renderer on the window and the frame's texture; problem_ says what failed.
    void open();
    // The frame's pixels in `area` (all of it: null) in SDL's `format`, four bytes each, rows from the top.
    bool readFrame(const SDL_Rect* area, Uint32 format, void* pixels);
    Uploaded* uploadedHere(const Texture* texture) const;
    Uploaded* upload(const Texture* texture);
    // The picture as a frame draws it: uploaded, and said once if it cannot be.
    Uploaded* drawn(const Texture* texture);
    // A texture of the picture's premultiplied pixels (four bytes each, in
    // SDL's `format`) in a frame of one clear pixel; null if the GPU refuses it.
    SDL_Texture* framedTexture(int w, int h, Uint32 format, const void* premultiplied);
    // A made picture uploaded straight from the pixels it keeps, never decoded.
    static bool uploadedAsMade(const Texture& texture);
    // Uploads pictures whose reading ahead is done, so that their decoded copies go.
    void uploadReadAhead();
    // Called once a frame: now and then, hands freed memory back to the system.
    void giveBackFreedMemory();

    SDL_Window* window_ = nullptr;
    std::shared_ptr<SdlDevice> gpu_;
    SDL_Texture* target_ = nullptr;  // the frame, at the output size
    int width_ = 0, height_ = 0;
    std::string driver_, device_, problem_;
    SDL_BlendMode over_ = SDL_BLENDMODE_INVALID, add_ = SDL_BLENDMODE_INVALID;
    PictureDecoder decoder_;
    bool presenting_ = true;
    int reopened_ = 0;
    int batches_ = 0;
    int drawCalls_ = 0;
    int framesSinceGiveBack_ = 0;
    bool fixedPipeline_ = false;  // SDL's desktop OpenGL renderer, without shaders
};

}  // namespace engine::sdl
