#pragma once
// Level 5, puppy check-up: the child looks the poorly puppy over with a
// magnifier and taps its three germs away, then takes its temperature, gives
// it an injection and a spoon of syrup. One tool at a time is offered; the
// germs are the only things in the room that answer a touch.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/Placed.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/TapTarget.h"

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

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    std::vector<HintStep> hintSteps() override;
    void resetState() override;
    void buildContent() override;
    void onToolPressed(int tag, engine::MenuItemImage* button) override;
    void levelStart() override;

private:
    void bringMagnifier();
    void popGerm(std::size_t germ);
    void finishMagnifier();
    // The thermometer's and the injection's common run: the tool plays its
    // four frames on the puppy, goes, and the next tool is armed.
    void runFourFrames(const Placed& tool, const char* frames, int nextTool);
    void giveSyrup();
    void getWell();

    engine::Sprite* magnifier_ = nullptr;
    // The germs under the magnifier; each can be popped once, while it is tappable.
    std::array<TapTarget, 3> germs_{};
    engine::Sprite* syrup_ = nullptr;
    // The puppy's body, eyes and tail: they change when it is well again.
    engine::Sprite* puppy_ = nullptr;
    engine::Sprite* eyes_ = nullptr;
    engine::Sprite* tail_ = nullptr;

    // Set until a pop's call-back has run, and again when the task ends: the
    // magnifier task can end only while it is clear.
    bool germGuard_ = true;
    // The magnifier task is over: no germ answers a touch any more.
    bool germsGone_ = false;
};
