#pragma once
// What the runner, the window and the tests ask of either SDL renderer: the
// software one (SdlRenderer, into a surface in memory; headless runs, and the
// window with --software) and the accelerated one (AcceleratedRenderer, on
// the window's GPU: OpenGL on a desktop, OpenGL ES on a phone). The same
// quads come out the same, within what the GPU's filtering rounds.
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/core/render/Render.h"
#include "engine/core/render/Texture.h"

namespace engine::sdl {

// An SDL renderer and everything made on it. Each texture keeps a weak
// handle, so that a picture outliving its renderer never frees into a dead
// one (destroying the renderer frees every texture it made).
struct SdlDevice {
    SDL_Renderer* renderer = nullptr;
    SdlDevice() = default;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;
    ~SdlDevice() {
        if (renderer) SDL_DestroyRenderer(renderer);
    }
};

// A picture as a texture of one device: what a renderer keeps in the
// picture's backendData.
struct DeviceTexture : Texture::BackendData {
    std::weak_ptr<SdlDevice> owner;
    SDL_Texture* texture = nullptr;  // null: the picture could not be read or uploaded; draw nothing
    bool opaque = false;             // no pixel lets anything through
    int width = 0, height = 0;       // the picture's own size
    ~DeviceTexture() override {
        if (texture && !owner.expired()) SDL_DestroyTexture(texture);
    }
};

// A quad of the frame placed on the output, as either renderer draws it (ScreenQuad.h).
template <class Picture>
struct PlacedQuad;

class FrameRenderer : public RenderBackend {
public:
    // False when the renderer could not be made; it draws nothing then.
    virtual bool ok() const = 0;
    // A new output size (the window was resized); the next frame is drawn at it.
    virtual void setOutputSize(int width, int height) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // "software", or the name of SDL's driver ("opengl", "opengles2").
    virtual std::string name() const = 0;
    // How many runs of quads sharing a texture and a blend mode the last frame had.
    virtual int lastBatchCount() const = 0;
    // How many drawing calls the last frame made (clearing aside).
    virtual int lastDrawCalls() const = 0;
    // The GPU's device was lost (a phone's app sent to the background can
    // lose its GL context; SDL says so with SDL_RENDER_DEVICE_RESET): every
    // texture is gone, so the renderer starts afresh and uploads again.
    // Memory has nothing to lose.
    virtual void deviceLost() {}

    // PNG, written whole or not at all; on any thread.
    bool writePng(const Image& image, const std::string& path) override;
};

}  // namespace engine::sdl
