// SDL's events as the game hears them. Minimising the desktop's window, or a
// phone's activity going to the background (SDL on Android sends both kinds,
// and more than one of each), sends the app away once, and bringing it back
// brings it back once, whichever of SDL's events says so. A phone's fingers
// are the game's one touch, in design space, as the desktop's mouse is.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/input/EventDispatcher.h"
#include "engine/core/services/Application.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/render/View.h"
#include "tests/support/HeadlessSession.h"

using namespace engine;

namespace {

class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { said += "away "; }
    void applicationWillEnterForeground() override { said += "back "; }
    std::string said;
};

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    const char* said;
};

TEST(EventPump, AwayAndBackOnceEachWhicheverEventsSaySo) {
    const SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    const SDL_Event restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
    const SDL_Event shown = windowEvent(SDL_WINDOWEVENT_SHOWN);
    const SDL_Event willLeave = appEvent(SDL_APP_WILLENTERBACKGROUND);
    const SDL_Event left = appEvent(SDL_APP_DIDENTERBACKGROUND);
    const SDL_Event willReturn = appEvent(SDL_APP_WILLENTERFOREGROUND);
    const SDL_Event returned = appEvent(SDL_APP_DIDENTERFOREGROUND);
    const Case cases[] = {
        {"a desktop window minimised and restored", {minimised, restored}, "away back "},
        {"a phone's activity paused and resumed", {willLeave, left, willReturn, returned}, "away back "},
        {"a phone's SDL saying it both ways",
         {minimised, willLeave, left, willReturn, returned, restored, shown},
         "away back "},
        {"shown at the start, never sent away", {shown, restored, returned}, ""},
        {"sent away and brought back twice", {left, willReturn, left, minimised, shown}, "away back away back "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingApp app;
        sdl::SdlEventPump pump;
        for (const SDL_Event& e : c.events) EXPECT_TRUE(pump.handle(e));
        EXPECT_EQ(app.said, c.said);
    }
}

TEST(EventPump, AScriptInChargeKeepsTheAppAsItIs) {
    CountingApp app;
    sdl::SdlEventPump pump({}, sdl::SdlEventPump::Mode::WindowOnly);
    for (const SDL_Event& e : {windowEvent(SDL_WINDOWEVENT_MINIMIZED), appEvent(SDL_APP_DIDENTERBACKGROUND)})
        EXPECT_TRUE(pump.handle(e));
    EXPECT_EQ(app.said, "");
}

// Every touch a layer hears: its phase and where, in design space.
struct Heard : public Layer {
    std::vector<std::string> seen;
    void note(const char* phase, Touch* t) {
        seen.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                       std::to_string(static_cast<int>(t->getLocation().y)));
    }
    bool onTouchBegan(Touch* t, Event*) override {
        note("began", t);
        return true;
    }
    void onTouchMoved(Touch* t, Event*) override { note("moved", t); }
    void onTouchEnded(Touch* t, Event*) override { note("ended", t); }
    void onTouchCancelled(Touch* t, Event*) override { note("cancelled", t); }
};

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // fractions of the window, y down
    e.tfinger.y = y;
    return e;
}

TEST(EventPump, APhonesFingersAreTheOneTouchInDesignSpace) {
    HeadlessSession session({.label = "pump"});
    Director& director = Director::instance();
    // A phone's screen of 1080 × 1920 pixels shows the 640 × 960 design.
    View* view = createAutoreleased<View>("phone", Size{1080, 1920});
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
    director.setView(view);
    auto* scene = Scene::create();
    auto* layer = createAutoreleased<Heard>();
    scene->addChild(layer);
    layer->addTouchListener(true);
    director.runWithScene(scene);

    sdl::SdlEventPump pump;
    for (const SDL_Event& e : {
             finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f),    // design (160, 240)
             finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f),      // a second finger: not a second touch
             finger(SDL_FINGERMOTION, 8, 0.8f, 0.2f),    // nor its moves
             finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),    // design (320, 480)
             finger(SDL_FINGERUP, 8, 0.8f, 0.2f),
             finger(SDL_FINGERUP, 7, 0.75f, 0.25f),      // design (480, 720)
             finger(SDL_FINGERDOWN, 8, 0.5f, 1.0f),      // and then another: the next touch, design (320, 0)
             finger(SDL_FINGERUP, 8, 0.5f, 1.0f),
         })
        EXPECT_TRUE(pump.handle(e));
    headless::Clock::stepFrames(1);
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 160,240", "moved 320,480", "ended 480,720", "began 320,0",
                                                     "ended 320,0"}));
}

}  // namespace
