#pragma once
// Level 5, puppy check-up: magnifier, thermometer, injection and syrup.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 4> btnPositions_s5;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_s5;

class GamePlayScene5 : public LevelScene {
public:
    GamePlayScene5();
    static GamePlayScene5* create() { return makeSceneLayer<GamePlayScene5>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene5>(); }
    const char* typeName() const override { return "GamePlayScene5"; }
};
