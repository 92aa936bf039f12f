#pragma once
// What the runner asks of SDL, behind two doors. The runner links no SDL
// library: its SDL part (the renderers, the window, its events, the picture
// decoder) is a module, clinic-day-sdl.so, opened only when SDL is first
// needed: at start for a window, at the first frame drawn headless. Sound
// (SDL_mixer and the many libraries it brings) is a module of its own,
// clinic-day-sound.so, opened for a window only: headless runs are silent.
// A headless script that never draws never loads SDL at all, and starts in
// a fraction of the time. The modules call the runner's own engine (one
// director, one texture cache): the runner exports it.
//
// Both sides are built from one tree at one time; nothing else loads the
// modules, so this interface has no version of its own.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class AudioBackend;
class RenderBackend;
class View;
}  // namespace engine

namespace runner {

class SdlSide {
public:
    virtual ~SdlSide() = default;

    // The software renderer drawing into memory at width × height, as every
    // headless run draws; null, with `why`, when SDL cannot make it.
    virtual std::shared_ptr<engine::RenderBackend> memoryRenderer(int width, int height, std::string& why) = 0;

    // The window's part. Video started on a display that shows something:
    // false on none, or on one of SDL's drivers that draw nowhere.
    virtual bool startVideo() = 0;
    // Opens the window and its renderer, which the director is given; the
    // view is the renderer's size (check windowOk and windowRenderer).
    virtual engine::View* openWindow(const std::string& title, int width, int height, bool software) = 0;
    virtual bool windowOk() const = 0;
    // What the window draws with; null when no renderer could be made.
    virtual std::shared_ptr<engine::RenderBackend> windowRenderer() const = 0;
    // The window's events: a script in charge (resizing and quitting only),
    // or play (the mouse is the finger). `onKey` is told each key pressed
    // while playing, by SDL's key code (a letter key is its lower-case letter).
    virtual void startEvents(bool scripted, std::function<void(int)> onKey) = 0;
    // Every pending event handled; false when the user asked to quit.
    virtual bool pumpEvents() = 0;
    // The game played in real time until a quit or `stop`.
    virtual void playInRealTime(const std::function<bool()>& stop) = 0;
    // SDL's last error.
    virtual std::string lastError() const = 0;
    // The window, its renderer (the director has let go of it by now) and SDL itself.
    virtual void close() = 0;
};

}  // namespace runner

// The module's one entry: its side, made once. SDL's hints the runner
// depends on are set before this returns, so before SDL starts.
extern "C" runner::SdlSide* clinic_day_sdl_side();

// The sound module's one entry: the mixer when an audio device opens,
// otherwise silence (and one log line). Called after clinic_day_sdl_side.
extern "C" void clinic_day_open_sound(std::shared_ptr<engine::AudioBackend>& out);
