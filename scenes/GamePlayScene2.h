#pragma once
// Level 2, cat care: germs, a key, a bell and a dusty cat.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 4> btnPositions_s2;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_s2;

class GamePlayScene2 : public LevelScene {
public:
    GamePlayScene2();
    static GamePlayScene2* create() { return makeSceneLayer<GamePlayScene2>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene2>(); }
    const char* typeName() const override { return "GamePlayScene2"; }
};
