#pragma once
// What a game in a window needs around it, whoever opens the window (the
// desktop runner, or a phone's SDL activity through the game library): a
// renderer for the window, and a loop that plays the director in real time.
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/FrameRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"

namespace engine::sdl {

struct WindowRenderer {
    std::shared_ptr<FrameRenderer> renderer;  // null when none could be made
    std::string said;  // for the log: which renderer, and why software when it was not asked for
};

// The GPU's renderer for the window when SDL has one and `software` is
// false; otherwise the software renderer, its frames copied onto the window
// at the window's size. Nothing is said when software was asked for.
WindowRenderer rendererFor(SdlWindow& window, bool software);

// Plays the director in real time, in fixed steps of 1/60 s (so the game
// moves as it does in a replay), until the pump reports a quit or `stop`
// says so. A long stall (a dragged window, a debugger, a phone that slept)
// is not played back at once; while the game is in the background the loop
// waits on events instead of spinning.
void playInRealTime(SdlEventPump& pump, const std::function<bool()>& stop = {});

}  // namespace engine::sdl
