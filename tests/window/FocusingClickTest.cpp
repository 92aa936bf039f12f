// A press that brings the game's window into focus is heard like any other.
// On a busy machine the game reads its events only at its next frame, so the
// focus coming in and the child's press reach it together; SDL's X11 driver,
// left to itself, drops a press read so soon after the focus (it counts from
// when it reads them), and the tap is lost. The case below holds the events
// back the same way, deterministically: the window is shown, clicked, and
// only then read. With SDL_MOUSE_FOCUS_CLICKTHROUGH=0 in the environment
// (SDL's own default back) it fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <SDL_syswm.h>

#include "XWindow.h"
#include "engine/backends/sdl/SdlWindow.h"

namespace {

struct Heard {
    int presses = 0;
    int releases = 0;
    bool focused = false;
};

// Everything SDL has waiting, read in one go as a frame of the game reads it.
Heard readAll() {
    Heard heard;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) ++heard.presses;
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) ++heard.releases;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) heard.focused = true;
    }
    return heard;
}

TEST(FocusingClick, APressThatBringsTheFocusReachesTheGameEvenWhenReadLate) {
    if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "the window's events: no renderer involved";
    engine::sdl::SdlWindow window("Clinic Day focus", 320, 480);
    ASSERT_TRUE(window.ok()) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.window(), &info) && info.subsystem == SDL_SYSWM_X11);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(toleratingVanishedWindows);

    // Shown, the focus coming in with it still unread: the game is busy.
    const Window x = info.info.x11.window;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !viewable(display, x) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(viewable(display, x));

    // A click in the middle, while the game is busy with a frame.
    clickXWindow(display, x, 160, 240);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Heard heard = readAll();
    EXPECT_EQ(heard.presses, 1) << (heard.focused ? "read with the focus coming in" : "");
    EXPECT_EQ(heard.releases, 1);
    XCloseDisplay(display);
}

}  // namespace
