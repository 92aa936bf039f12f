#pragma once
// The first scene, and the one the photo scene comes home to: the bouncing
// title, the young doctor breathing and blinking, her dog wagging and
// nodding, the background music, and two buttons — play (to the level map)
// and more apps (the host opens the store page).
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

    // Both buttons' call-back.
    void eventHandler(engine::Ref* sender);

    engine::MenuItemImage* playButton() const { return playButton_; }
    engine::MenuItemImage* moreAppsButton() const { return moreAppsButton_; }

private:
    void addDoctor();
    void addDog();
    void addButtons();

    engine::Sprite* background_ = nullptr;
    engine::Sprite* eyeBlink_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* subtitle_ = nullptr;
    engine::MenuItemImage* playButton_ = nullptr;
    engine::MenuItemImage* moreAppsButton_ = nullptr;
    engine::Menu* buttonMenu_ = nullptr;
};
