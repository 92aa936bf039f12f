#pragma once
// The desktop window: turns the mouse (or a touch screen's first finger)
// into the game's single touch and minimising into the app going to the
// background. Its frames are drawn on the GPU (AcceleratedRenderer, which
// shows them itself) or, with --software or no GPU renderer, by the software
// renderer and copied here.
//
// Limits: one window, one touch; a software frame is copied to the window
// surface, stretched when the window is being resized.
// Needs: SDL2 with a video driver (a display, or Xvfb).
#include <functional>
#include <string>

#include <SDL.h>

#include "engine/core/base/Math.h"

namespace engine {
class View;
}

namespace engine::sdl {

class SdlRenderer;

class SdlWindow {
public:
    // Opens a resizable window; check ok().
    SdlWindow(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }
    // Copies a finished software frame onto the window.
    void present(SDL_Surface* frame);
    // Shows the software renderer's frames here, at the window's size.
    void attach(SdlRenderer& renderer);

private:
    SDL_Window* window_ = nullptr;
};

// Turns SDL events into what the engine understands. Used by the window loop
// and, with made-up events, by tests.
class SdlEventPump {
public:
    // Play: the mouse is the finger and minimising (or a phone's activity
    // going to the background) sends the app away.
    // WindowOnly: a script is in charge; only resizing and quitting count.
    enum class Mode { Play, WindowOnly };
    // `onResize` is told the new size in pixels (after the view has been).
    explicit SdlEventPump(std::function<void(int, int)> onResize = {}, Mode mode = Mode::Play)
        : onResize_(std::move(onResize)), mode_(mode) {}
    // Handles one event; returns false when the user asked to quit.
    bool handle(const SDL_Event& event);
    // Handles every pending event; false when the user asked to quit.
    bool pumpAll();
    bool minimised() const { return minimised_; }
    // Told each key pressed while playing (held keys do not repeat).
    void setKeyHandler(std::function<void(SDL_Keycode)> onKey) { onKey_ = std::move(onKey); }
    // Told when the GPU's device was lost and every texture with it (in
    // either mode: a script in a window draws too).
    void setDeviceLostHandler(std::function<void()> onLost) { onDeviceLost_ = std::move(onLost); }

private:
    void touch(int phase, Vec2 pixel);
    // Once each way, however many of SDL's events say it.
    void sendAway();
    void bringBack();

    std::function<void(int, int)> onResize_;
    std::function<void(SDL_Keycode)> onKey_;
    std::function<void()> onDeviceLost_;
    Mode mode_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool minimised_ = false;
};

}  // namespace engine::sdl
