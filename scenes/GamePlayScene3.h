#pragma once
// Level 3, clean-up: a spray bottle, a cutter, a dryer and an insect tool.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 4> btnPositions_s3;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_s3;

class GamePlayScene3 : public LevelScene {
public:
    GamePlayScene3();
    static GamePlayScene3* create() { return makeSceneLayer<GamePlayScene3>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene3>(); }
    const char* typeName() const override { return "GamePlayScene3"; }
};
