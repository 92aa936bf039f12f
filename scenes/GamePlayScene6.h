#pragma once
// Level 6, conversation and photo: eleven speech bubbles, then a photograph.
// For now the level is its frame alone: start screen, tool bar and arrows;
// its own content and tasks come with the level's own work. Its tools are
// built hidden, and its start call-back (its own) has nothing to do yet.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 4> btnPositions_s6;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_s6;

class GamePlayScene6 : public LevelScene {
public:
    GamePlayScene6();
    static GamePlayScene6* create() { return makeSceneLayer<GamePlayScene6>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene6>(); }
    const char* typeName() const override { return "GamePlayScene6"; }

protected:
    void leaveForward() override;
};
