#pragma once
// Level 1, getting ready: the child brushes the doctor's teeth and hair,
// packs her bag, gives her a handbag and hangs a stethoscope round her neck.
// One tool button at a time is armed; the five tasks always run in that order.
#include <array>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

class GamePlaySceneT3 : public LevelScene {
public:
    GamePlaySceneT3() : LevelScene(1) {}
    static GamePlaySceneT3* create() { return makeSceneLayer<GamePlaySceneT3>(); }
    static engine::Scene* createScene() { return makeScene<GamePlaySceneT3>(); }
    const char* typeName() const override { return "GamePlaySceneT3"; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    void resetState() override;
    void buildContent() override;
    void onToolPressed(int tag, engine::MenuItemImage* button) override;
    engine::Scene* previousScene() override;
    engine::Scene* nextScene() override;

private:
    void bringToothbrush();
    void bringHairbrush();
    void bringBag();
    void giveHandbag();
    void hangStethoscope();

    // One move of a held brush: place it, count a stroke or finish the task.
    void brushMove(engine::Vec2 at);
    void finishTeeth();
    void finishHair();
    void rewardAndSendBrushAway();
    void tapBagItem(int index);
    bool faceTouchedBy(engine::Node* brush);

    engine::Sprite* character_ = nullptr;
    engine::Sprite* face_ = nullptr;
    engine::Sprite* hair_ = nullptr;
    engine::Sprite* lips_ = nullptr;
    engine::Sprite* foam_ = nullptr;
    engine::Sprite* stethoscope_ = nullptr;
    engine::Sprite* currentTool_ = nullptr;  // the toothbrush, then the hairbrush
    engine::Sprite* bag_ = nullptr;
    std::array<engine::Sprite*, 3> bagItems_{};
    engine::Sprite* handbag_ = nullptr;
    engine::Sprite* handbag2_ = nullptr;

    int strokes_ = 0;
    bool teethActive_ = false, hairActive_ = false;
    bool toothbrushHeld_ = false, hairbrushHeld_ = false;
    std::array<bool, 3> itemTappable_{};
};
