#pragma once
// The first scene, and the one the photo scene comes home to: the bouncing
// title, the young doctor breathing and blinking, her dog wagging and
// nodding, the background music, and two buttons — play (to the level map)
// and more apps (the host opens the store page), and in the corner a small
// button for grown-ups (the sound switches). Both of the last lead past the
// grown-ups' gate.
#include <functional>

#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Sprite.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/loadAd.h"

class MainMenu : public loadAd {
public:
    static MainMenu* create() { return makeSceneLayer<MainMenu>(); }
    static engine::Scene* createScene() { return makeScene<MainMenu>(); }
    const char* typeName() const override { return "MainMenu"; }

    bool init() override;
    // Runs once the fade in has finished (at once for the first scene):
    // the banner request, the welcome and the title coming in.
    void onEnterTransitionDidFinish() override;

    // The buttons' call-back.
    void eventHandler(engine::Ref* sender);

    engine::MenuItemImage* playButton() const { return playButton_; }
    engine::MenuItemImage* moreAppsButton() const { return moreAppsButton_; }
    engine::MenuItemImage* grownUpsButton() const { return grownUpsButton_; }

private:
    void addDoctor();
    void addDog();
    void addButtons();
    // Puts the gate over the menu; `passed` runs once its question is answered right.
    void askAtTheGate(std::function<void()> passed);
    // The one place the host is asked to open the store page.
    void sendMoreApps();

    engine::Sprite* background_ = nullptr;
    engine::Sprite* eyeBlink_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* subtitle_ = nullptr;
    engine::MenuItemImage* playButton_ = nullptr;
    engine::MenuItemImage* moreAppsButton_ = nullptr;
    engine::Menu* buttonMenu_ = nullptr;
    engine::MenuItemImage* grownUpsButton_ = nullptr;
};
