#pragma once
// Level 6, conversation and photo: eleven speech bubbles, then a photograph.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work. Its tools are
// built hidden, and its start call-back (its own) has nothing to do yet.
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

class GamePlayScene6 : public LevelScene {
public:
    GamePlayScene6() : LevelScene(6) {}
    static GamePlayScene6* create() { return makeSceneLayer<GamePlayScene6>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene6>(); }
    const char* typeName() const override { return "GamePlayScene6"; }

protected:
    engine::Scene* previousScene() override;
    engine::Scene* nextScene() override { return nullptr; }
    void leaveForward() override;
};
