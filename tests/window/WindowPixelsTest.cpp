// What the window itself shows, read back from the X server as a person's
// screenshot would be: the frame the renderer drew, on the GPU or copied from
// the software renderer's surface, at the window's size, also after the
// window has been resized.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>

#include "Pixels.h"
#include "Quads.h"
#include "XWindow.h"
#include "engine/backends/sdl/AcceleratedRenderer.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/base/Ref.h"
#include "engine/core/render/Texture.h"

using namespace engine;

namespace {

constexpr int kTolerance = 8;  // as for frames read from the renderer: see AcceleratedRendererTest.cpp

// Rings of colour on a clear ground, and an opaque ground of stripes: edges
// everywhere, so a frame shown shifted, stretched or flipped cannot pass.
Texture* picture(const std::string& key, int w, int h, bool opaque) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            const float d = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f);
            p[0] = static_cast<std::uint8_t>(opaque ? (x * 7) % 256 : (static_cast<int>(d) / 8 % 2) * 255);
            p[1] = static_cast<std::uint8_t>(opaque ? (y * 3) % 256 : 120);
            p[2] = static_cast<std::uint8_t>(opaque ? 90 : 255 - (static_cast<int>(d) / 8 % 2) * 255);
            p[3] = opaque ? 255 : static_cast<std::uint8_t>(std::clamp(w / 2.0f - 1 - d, 0.0f, 1.0f) * 255);
        }
    return Texture::createFromPixels(key, w, h, std::move(px));
}

// The window's pixels as the X server holds them.
bool windowPixels(SDL_Window* window, Image& out) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    return readXWindow(info.info.x11.display, info.info.x11.window, out);
}

// The frame as the software renderer draws it at w × h: what the window should show.
Image expected(const DrawList& list, int w, int h) {
    sdl::SdlRenderer reference(w, h);
    reference.render(list, 640, 960);
    Image out;
    EXPECT_TRUE(reference.readPixels(out));
    return out;
}

struct Drawer {
    const char* name;
    // Makes the renderer for the window; a software one is shown through the window.
    std::function<std::shared_ptr<sdl::FrameRenderer>(sdl::SdlWindow&)> make;
};

void PrintTo(const Drawer& d, std::ostream* os) { *os << d.name; }

const Drawer kDrawers[] = {
    {"gpu",
     [](sdl::SdlWindow& window) -> std::shared_ptr<sdl::FrameRenderer> {
         return std::make_shared<sdl::AcceleratedRenderer>(window.window());
     }},
    {"software",
     [](sdl::SdlWindow& window) -> std::shared_ptr<sdl::FrameRenderer> {
         auto software = std::make_shared<sdl::SdlRenderer>(640, 960);
         window.attach(*software);
         return software;
     }},
};

class WindowShows : public ::testing::TestWithParam<Drawer> {
protected:
    void TearDown() override { AutoreleasePool::drain(); }
};

TEST_P(WindowShows, TheFrameDrawnAtTheWindowsSizeAlsoAfterAResize) {
    sdl::SdlWindow window("Clinic Day test", 640, 960);
    ASSERT_TRUE(window.ok()) << SDL_GetError();
    std::shared_ptr<sdl::FrameRenderer> renderer = GetParam().make(window);
    ASSERT_TRUE(renderer->ok());
    sdl::SdlEventPump pump([&](int w, int h) { renderer->setOutputSize(w, h); }, sdl::SdlEventPump::Mode::WindowOnly);

    const RefPtr<Texture> ground(picture("test:ground", 640, 960, true));
    const RefPtr<Texture> rings(picture("test:rings", 160, 160, false));
    const DrawList list{quad(ground.get(), {320, 480}, 640, 960), quad(rings.get(), {200, 700}, 160, 160),
                        quad(rings.get(), {430, 300}, 200, 200, 33)};

    for (const auto& [w, h] : {std::pair{640, 960}, std::pair{480, 720}}) {
        if (w != 640) {
            SDL_SetWindowSize(window.window(), w, h);
            // The X server's answer comes as events; the pump hands the new size on.
            for (int i = 0; i < 100 && renderer->width() != w; ++i) {
                pump.pumpAll();
                SDL_Delay(10);
            }
            ASSERT_EQ(renderer->width(), w) << "no resize event came";
        }
        for (int frame = 0; frame < 3; ++frame) {
            pump.pumpAll();
            renderer->render(list, 640, 960);
        }
        if (auto* gpu = dynamic_cast<sdl::AcceleratedRenderer*>(renderer.get())) gpu->finish();
        Image shown;
        ASSERT_TRUE(windowPixels(window.window(), shown));
        const FrameDifference d = compareFrames(expected(list, w, h), shown, kTolerance);
        EXPECT_TRUE(d.sameSize && d.beyond == 0) << w << " x " << h << ": " << d.describe() << " (window "
                                                 << shown.width << " x " << shown.height << ")";
    }
    renderer.reset();
}

INSTANTIATE_TEST_SUITE_P(Window, WindowShows, ::testing::ValuesIn(kDrawers),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
