#pragma once
// Level 4, bridge building: four pieces sent to their places.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 4> btnPositions_s4;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_s4;

class GamePlayScene4 : public LevelScene {
public:
    GamePlayScene4();
    static GamePlayScene4* create() { return makeSceneLayer<GamePlayScene4>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene4>(); }
    const char* typeName() const override { return "GamePlayScene4"; }
};
