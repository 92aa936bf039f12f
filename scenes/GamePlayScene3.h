#pragma once
// Level 3, clean-up: a spray bottle, a cutter, a dryer and an insect tool.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

class GamePlayScene3 : public LevelScene {
public:
    GamePlayScene3() : LevelScene(3) {}
    static GamePlayScene3* create() { return makeSceneLayer<GamePlayScene3>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene3>(); }
    const char* typeName() const override { return "GamePlayScene3"; }

protected:
    engine::Scene* previousScene() override;
    engine::Scene* nextScene() override;
};
