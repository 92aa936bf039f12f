#pragma once
// Level 4, bridge building: four pieces sent to their places.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

class GamePlayScene4 : public LevelScene {
public:
    GamePlayScene4() : LevelScene(4) {}
    static GamePlayScene4* create() { return makeSceneLayer<GamePlayScene4>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene4>(); }
    const char* typeName() const override { return "GamePlayScene4"; }

protected:
    engine::Scene* previousScene() override;
    engine::Scene* nextScene() override;
};
