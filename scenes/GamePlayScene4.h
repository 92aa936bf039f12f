#pragma once
// Level 4, bridge building: among a sunny meadow full of things on the move,
// the child sends four bridge pieces to their places, one after another,
// until the finished bridge spans the river.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 4> btnPositions_s4;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_s4;

class GamePlayScene4 : public LevelScene {
public:
    static constexpr int kPieces = 4;

    GamePlayScene4();
    static GamePlayScene4* create() { return makeSceneLayer<GamePlayScene4>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene4>(); }
    const char* typeName() const override { return "GamePlayScene4"; }

protected:
    std::vector<HintStep> hintSteps() override;
    void resetState() override;
    void buildContent() override;
    void onToolPressed(int tag, engine::MenuItemImage* button) override;

private:
    void finishBridge();

    // Piece i as it looks in place, hidden until its button gets there;
    // piece 1's slot is emptied when the finished bridge replaces them.
    std::array<engine::Sprite*, kPieces> placedPieces_{};
    engine::Sprite* bridge_ = nullptr;
};
