#pragma once
// What a game in a window needs around it, whoever opens the window (the
// desktop runner, or a phone's SDL activity through the game library): a
// renderer for the window, and a loop that plays the director in real time.
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/FrameRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"

namespace engine {
class View;
}

namespace engine::sdl {

struct WindowRenderer {
    std::shared_ptr<FrameRenderer> renderer;  // null when none could be made
    std::string said;  // for the log: which renderer, and why software when it was not asked for
};

// The GPU's renderer for the window when SDL has one and `software` is
// false; otherwise the software renderer, its frames copied onto the window
// at the window's size. Nothing is said when software was asked for.
WindowRenderer rendererFor(SdlWindow& window, bool software);

// The window a game is shown in and the renderer that draws it, made when
// the launch asks for its view (View::setFactory).
struct GameWindow {
    std::unique_ptr<SdlWindow> window;
    std::shared_ptr<FrameRenderer> renderer;

    // Opens the window (width × height where the platform leaves a choice),
    // picks its renderer as rendererFor does, logs which, and hands it to the
    // director. The view is the renderer's size (the requested one without a
    // renderer: check window and renderer before playing).
    View* open(const std::string& title, int width, int height, bool software);
    // The director lets go of the renderer, which goes before the window it draws on.
    void close();
};

// Plays the director in real time, in fixed steps of 1/60 s (so the game
// moves as it does in a replay), until the pump reports a quit or `stop`
// says so. A long stall (a dragged window, a debugger, a phone that slept)
// is not played back at once; while the game is in the background the loop
// waits on events instead of spinning.
void playInRealTime(SdlEventPump& pump, const std::function<bool()>& stop = {});

}  // namespace engine::sdl
