#pragma once
// Level 5, puppy check-up: magnifier, thermometer, injection and syrup.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

class GamePlayScene5 : public LevelScene {
public:
    GamePlayScene5() : LevelScene(5) {}
    static GamePlayScene5* create() { return makeSceneLayer<GamePlayScene5>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene5>(); }
    const char* typeName() const override { return "GamePlayScene5"; }

protected:
    engine::Scene* previousScene() override;
    engine::Scene* nextScene() override;
};
