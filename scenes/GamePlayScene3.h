#pragma once
// Level 3, clean-up: four tools used on a girl, always in this order. A spray
// bottle (tool button 1 itself, dragged) washes a mud patch off her dress, a
// cutter snips off two sticky ribbons, a dryer blows three leaves out of her
// hair by itself, and a bug net dragged over five ladybirds knocks them off.
#include <array>

#include "toolkit/DraggedTool.h"
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/Stain.h"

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

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    std::vector<HintStep> hintSteps() override;
    void resetState() override;
    void buildContent() override;
    void onToolPressed(int tag, engine::MenuItemImage* button) override;

private:
    void bringSprayBottle(engine::MenuItemImage* bottle);
    void bringCutter();
    void runDryer();
    void bringNet();

    // One move of the held spray bottle: a rub over the patch, or the end.
    void sprayMove();
    void finishWashing();
    void cut();
    // One move of the held net, its hoop at `hitPoint`.
    void netMove(engine::Vec2 hitPoint);

    engine::Sprite* lowerPiece_ = nullptr;
    engine::Sprite* upperPiece_ = nullptr;
    engine::Sprite* cutter_ = nullptr;
    engine::Sprite* dryer_ = nullptr;
    engine::Sprite* dryerAir_ = nullptr;
    std::array<engine::Sprite*, 3> leaves_{};
    std::array<engine::Sprite*, 5> insects_{};

    // Task 1: tool button 1 is the spray bottle; the mud patch fades under it.
    DraggedTool spray_;
    StrokeCounter rubs_;
    Stain mud_;
    // Task 2: the cut the next tap on the cutter makes (1 or 2); 0 while it
    // is not waiting for one.
    int cutReady_ = 0;
    // Task 4: the bug net and the ladybirds it has knocked off.
    DraggedTool net_;
    std::array<bool, 5> insectGone_{};
};
