#pragma once
// The level map: a landscape with a road, a house, a bridge, plants, swaying
// trees and drifting clouds. Seven level buttons stand along the road and a
// small truck marks the level about to be played. No level is locked; the
// previous arrow (locked while the advert overlay is up) goes back to the
// main menu.
#include <array>

#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Sprite.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/loadAd.h"

class GamePlaySceneSelection : public loadAd {
public:
    static constexpr int kLevelButtons = 7;

    static GamePlaySceneSelection* create() { return makeSceneLayer<GamePlaySceneSelection>(); }
    static engine::Scene* createScene() { return makeScene<GamePlaySceneSelection>(); }
    const char* typeName() const override { return "GamePlaySceneSelection"; }

    bool init() override;

    // The level buttons' call-back: the sender's tag is its level button number.
    void buttonHandler(engine::Ref* sender);
    // The previous arrow's call-back.
    void eventHandler(engine::Ref* sender);

    // Every touch that no button takes stops here, and does nothing.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::MenuItemImage* previousArrow() const { return prevArrow_; }
    engine::Menu* arrowMenu() const { return arrowMenu_; }
    // Button / truck i, 1 … 7.
    engine::MenuItemImage* levelButton(int i) const { return levelButtons_.at(static_cast<std::size_t>(i - 1)); }
    engine::Sprite* truck(int i) const { return trucks_.at(static_cast<std::size_t>(i - 1)); }

private:
    void addLevelButtons();
    void addLandscape();
    void addTrees();
    void addTrucks();

    engine::MenuItemImage* prevArrow_ = nullptr;
    engine::Menu* arrowMenu_ = nullptr;
    std::array<engine::MenuItemImage*, kLevelButtons> levelButtons_{};
    engine::Menu* levelMenu_ = nullptr;
    std::array<engine::Sprite*, kLevelButtons> trucks_{};
};

// Where the seven level buttons stand (design space), button 1 first.
extern const std::array<engine::Vec2, GamePlaySceneSelection::kLevelButtons> btnPositions_bT;
