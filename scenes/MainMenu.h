#pragma once
// The first scene. (Its title, doctor, dog and buttons come with the main menu's own work.)
#include "toolkit/SceneFactory.h"
#include "toolkit/loadAd.h"

class MainMenu : public loadAd {
public:
    static MainMenu* create() { return makeSceneLayer<MainMenu>(); }
    static engine::Scene* createScene() { return makeScene<MainMenu>(); }
    const char* typeName() const override { return "MainMenu"; }
    bool init() override { return Animations::init(); }
};
