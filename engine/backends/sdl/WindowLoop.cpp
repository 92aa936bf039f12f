/*
 * Couples a window to the director and turns wall-clock time into fixed director steps. The window
 * must exist before a renderer is chosen for it, and the director gets that renderer before the
 * view is sized from it. The play loop then alternates between pumping events and stepping, and
 * closing undoes the set-up in reverse.
 */
#include "engine/backends/sdl/WindowLoop.h"

#include <algorithm>

#include "engine/backends/sdl/AcceleratedRenderer.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/director/Director.h"
#include "engine/core/base/Trace.h"
#include "engine/core/render/View.h"

namespace engine::sdl {

WindowRenderer rendererFor(SdlWindow& window, bool software) {
    WindowRenderer chosen;
    if (!window.ok()) return chosen;
    if (!software) {
        auto gpu = std::make_shared<AcceleratedRenderer>(window.window());
        if (gpu->ok()) {
            chosen.renderer = gpu;
            chosen.said = "renderer: SDL's " + gpu->name() + " renderer" +
                          (gpu->device().empty() ? std::string() : " on " + gpu->device());
            return chosen;
        }
        // This reason is kept even if the software renderer below fails too, so the caller can
        // still log it beside a null renderer.
        chosen.said = "renderer: drawing in software (" + gpu->problem() + ")";
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    auto drawn = std::make_shared<SdlRenderer>(w, h);
    if (!drawn->ok()) return chosen;
    window.attach(*drawn);
    chosen.renderer = drawn;
    return chosen;
}

View* GameWindow::open(const std::string& title, int width, int height, bool software) {
    window = std::make_unique<SdlWindow>(title, width, height);
    WindowRenderer chosen = rendererFor(*window, software);
    if (!chosen.said.empty()) engine::log(chosen.said);
    renderer = std::move(chosen.renderer);
    Director::instance().setRenderBackend(renderer);
    const Size size = renderer ? Size{static_cast<float>(renderer->width()), static_cast<float>(renderer->height())}
                               : Size{static_cast<float>(width), static_cast<float>(height)};
    return createAutoreleased<View>(title, size);
}

// The director shares ownership of the renderer, so its reference goes first; otherwise the reset
// here would leave the renderer alive after its window.
void GameWindow::close() {
    Director::instance().setRenderBackend(nullptr);
    renderer.reset();
    window.reset();
}

void playInRealTime(SdlEventPump& pump, const std::function<bool()>& stop) {
    constexpr double kStep = 1.0 / 60.0;
    constexpr double kLongestCatchUp = 0.25;
    constexpr int kMostStepsAFrame = 4;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double pending = 0;
    while (!(stop && stop()) && pump.pumpAll()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall of 2 s counts as 0.25 s, about 15 steps. They run at most four a pass, so events
        // are still pumped between batches.
        pending = std::min(pending + static_cast<double>(now - last) / ticksPerSecond, kLongestCatchUp);
        last = now;
        int steps = 0;
        while (pending >= kStep && steps++ < kMostStepsAFrame) {
            Director::instance().step(kStep);
            pending -= kStep;
        }
        if (!Director::instance().isAnimating()) {
            // With a null event SDL leaves what arrived in the queue for pumpAll. The clock
            // restarts afterwards so that time spent away is not played; the timeout lets `stop`
            // be asked again.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            pending = 0;
        } else {
            // With 5 ms pending the wait is 11.67 ms, cut to 11; the lost fraction is measured on
            // the next pass.
            const double wait = kStep - pending;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
}

}  // namespace engine::sdl
