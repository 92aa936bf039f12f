#pragma once
// Draws the engine's frame (a list of quads in design space) with SDL's
// software renderer into an RGBA surface of the output size. The window and a
// headless run both draw through this class, so a screenshot taken headless
// is the very picture the window shows at the same size.
//
// Limits: pitch-free quads only (what the core emits); textures are sampled
// nearest-neighbour, as SDL's software triangles are.
// Needs: SDL2 (no video subsystem) and SDL2_image for PNG files.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Render.h"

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
    bool readPixels(Image& out) override;
    bool writePng(const Image& image, const std::string& path) override;

    // How many batches the last frame took: runs of quads sharing a texture
    // and a blend mode. Upright quads go out as blits, each run of turned
    // ones as one SDL_RenderGeometry call.
    int lastBatchCount() const { return batches_; }
    // How many drawing calls the last frame made into SDL (clearing aside):
    // on the software renderer each is drawn at once, so this is what a frame pays for.
    int lastDrawCalls() const { return drawCalls_; }
    SDL_Surface* surface() const { return surface_; }
    SDL_Renderer* sdlRenderer() const;

private:
    struct Device;
    SDL_Texture* textureFor(const Texture* texture);
    void flushBatch(SDL_Texture* texture, BlendMode blend);

    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
    std::shared_ptr<Device> device_;
    std::function<void(SDL_Surface*)> presenter_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int batches_ = 0;
    int drawCalls_ = 0;
    std::vector<bool> upright_;  // per quad of the batch: neither turned nor mirrored
};

}  // namespace engine::sdl
