// The runner's SDL module (clinic-day-sdl.so): SdlSide over the SDL backend.
#include "tools/SdlSide.h"

#include <SDL.h>

#include <optional>

#include "engine/backends/sdl/BufferReuse.h"
#include "engine/backends/sdl/PictureDecoder.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/sdl/WindowLoop.h"

namespace {

using namespace engine;

class SdlModule final : public runner::SdlSide {
public:
    std::shared_ptr<RenderBackend> memoryRenderer(int width, int height, std::string& why) override {
        // Made on the runner's loading thread, when it opens SDL ahead: what
        // SDL kept for that thread goes with it.
        const sdl::SdlThreadBuffersReturned returned;
        // Headless, frames are drawn back to back (a capture's, or every one)
        // and make and drop whole-frame buffers. A window keeps the C
        // library's default, which hands them back: there the game's memory
        // is what counts, and frames are paced by the clock.
        engine::sdl::reuseLargeBuffers();
        auto software = std::make_shared<sdl::SdlRenderer>(width, height);
        if (!software->ok()) {
            why = SDL_GetError();
            return nullptr;
        }
        return software;
    }

    bool startVideo() override {
        const char* driver = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
        return driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
    }

    View* openWindow(const std::string& title, int width, int height, bool software) override {
        return shown_.open(title, width, height, software);
    }
    bool windowOk() const override { return shown_.window && shown_.window->ok(); }
    std::shared_ptr<RenderBackend> windowRenderer() const override { return shown_.renderer; }

    void startEvents(bool scripted, std::function<void(int)> onKey) override {
        pump_.emplace(
            [this](int w, int h) {
                if (shown_.renderer) shown_.renderer->setOutputSize(w, h);
            },
            scripted ? sdl::SdlEventPump::Mode::WindowOnly : sdl::SdlEventPump::Mode::Play);
        pump_->setDeviceLostHandler([this] {
            if (shown_.renderer) shown_.renderer->deviceLost();
        });
        pump_->setKeyHandler([onKey = std::move(onKey)](SDL_Keycode key) { onKey(key); });
    }
    bool pumpEvents() override { return pump_->pumpAll(); }
    void playInRealTime(const std::function<bool()>& stop) override { sdl::playInRealTime(*pump_, stop); }

    std::string lastError() const override { return SDL_GetError(); }

    void close() override {
        shown_.close();
        pump_.reset();
        SDL_Quit();
    }

private:
    sdl::GameWindow shown_;
    std::optional<sdl::SdlEventPump> pump_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) runner::SdlSide* clinic_day_sdl_side() {
    // The runner's own handlers: SDL's would turn SIGTERM and SIGINT into a
    // quit, and the run would end as if finished.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    static SdlModule side;
    return &side;
}
