#include "engine/backends/sdl/SdlWindow.h"

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/input/EventDispatcher.h"
#include "engine/core/render/View.h"
#include "engine/core/services/Application.h"
#include "engine/core/director/Director.h"
#include "engine/core/base/Trace.h"

namespace engine::sdl {

SdlWindow::SdlWindow(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::log(std::string("window: no video: ") + SDL_GetError());
        return;
    }
    // A press that brings the window into focus is a touch like any other.
    // Left to itself, SDL's X11 driver drops a press it reads within 10 ms of
    // reading the focus coming in: measured when the events are read, not
    // when they happened, so on a busy machine, where both wait in the queue
    // for the next frame, the child's tap is lost. The environment's
    // SDL_MOUSE_FOCUS_CLICKTHROUGH still decides where it is set.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) engine::log(std::string("window: cannot open: ") + SDL_GetError());
}

SdlWindow::~SdlWindow() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::present(SDL_Surface* frame) {
    if (!window_ || !frame) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (frame->w == target->w && frame->h == target->h)
        SDL_BlitSurface(frame, nullptr, target, nullptr);
    else
        SDL_BlitScaled(frame, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
}

void SdlWindow::attach(SdlRenderer& renderer) {
    // The frame is drawn in memory and only copied onto the window: left to
    // itself, SDL would put a GPU renderer under the window's surface for
    // that copy, and loading GL alone costs some 90 MiB. The environment's
    // SDL_FRAMEBUFFER_ACCELERATION still decides where it is set.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    renderer.setOutputSize(w, h);
    renderer.setPresenter([this](SDL_Surface* frame) { present(frame); });
}

void SdlEventPump::touch(int phase, Vec2 pixel) {
    View* view = Director::instance().getView();
    if (!view) return;
    Director::instance().queueTouch(static_cast<TouchPhase>(phase), view->pixelToDesign(pixel));
}

void SdlEventPump::sendAway() {
    if (minimised_) return;
    minimised_ = true;
    if (auto* app = Application::instance()) app->applicationDidEnterBackground();
}

void SdlEventPump::bringBack() {
    if (!minimised_) return;
    minimised_ = false;
    if (auto* app = Application::instance()) app->applicationWillEnterForeground();
}

bool SdlEventPump::handle(const SDL_Event& e) {
    constexpr int began = static_cast<int>(TouchPhase::Began), moved = static_cast<int>(TouchPhase::Moved),
                  ended = static_cast<int>(TouchPhase::Ended);
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_RENDER_DEVICE_RESET) {
        if (onDeviceLost_) onDeviceLost_();
        return true;
    }
    if (mode_ == Mode::WindowOnly && !(e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        return true;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send made-up mouse events; their fingers are handled below.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_ ||
                fingerDown_)
                break;
            mouseDown_ = true;
            touch(began, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(moved, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(ended, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            View* view = Director::instance().getView();
            if (!view) break;
            // Finger positions come as fractions of the window.
            const Vec2 pixel{e.tfinger.x * view->frameSize().width, e.tfinger.y * view->frameSize().height};
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown_ || mouseDown_) break;  // one touch at a time
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                touch(began, pixel);
            } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                if (e.type == SDL_FINGERUP) fingerDown_ = false;
                touch(e.type == SDL_FINGERUP ? ended : moved, pixel);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat && onKey_) onKey_(e.key.keysym.sym);
            break;
        // A phone's activity sent away and brought back (SDL on Android
        // says so with these, besides minimising its window).
        case SDL_APP_DIDENTERBACKGROUND:
            sendAway();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            bringBack();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                sendAway();
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                bringBack();
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (View* view = Director::instance().getView())
                    view->setFrameSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
                if (onResize_) onResize_(e.window.data1, e.window.data2);
            }
            break;
        default:
            break;
    }
    return true;
}

bool SdlEventPump::pumpAll() {
    SDL_Event e;
    bool keepGoing = true;
    while (SDL_PollEvent(&e))
        if (!handle(e)) keepGoing = false;
    return keepGoing;
}

}  // namespace engine::sdl
