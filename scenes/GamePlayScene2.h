#pragma once
// Level 2, cat care: germs, a key, a bell and a dusty cat.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

class GamePlayScene2 : public LevelScene {
public:
    GamePlayScene2() : LevelScene(2) {}
    static GamePlayScene2* create() { return makeSceneLayer<GamePlayScene2>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene2>(); }
    const char* typeName() const override { return "GamePlayScene2"; }

protected:
    engine::Scene* previousScene() override;
    engine::Scene* nextScene() override;
};
