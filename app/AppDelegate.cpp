/*
 * Launch prepares the one shared Director step by step, ending with the first scene, and the two
 * background hooks act on that same Director.
 */
#include "app/AppDelegate.h"

#include "engine/core/director/Director.h"
#include "engine/core/render/View.h"
#include "scenes/MainMenu.h"

using namespace engine;

bool AppDelegate::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    View* view = director.getView();
    // A view set before launch is kept, with its design size still set below.
    if (!view) {
        view = View::create("My Game");
        director.setView(view);
    }
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
    // The float literal matters: 1 / 60 in integers would be 0, not about 0.0167.
    director.setAnimationInterval(1.0f / 60);
    director.runWithScene(MainMenu::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::instance().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { Director::instance().startAnimation(); }
