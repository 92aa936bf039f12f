#pragma once
// Level 1, getting ready: the child brushes the doctor's teeth and hair,
// packs her bag, gives her a handbag and hangs a stethoscope round her neck.
// One tool button at a time is armed; the five tasks always run in that order.
#include <array>

#include "toolkit/DraggedTool.h"
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/TapTarget.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 5> btnPositions_sT;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_sT;

class GamePlaySceneT3 : public LevelScene {
public:
    GamePlaySceneT3();
    static GamePlaySceneT3* create() { return makeSceneLayer<GamePlaySceneT3>(); }
    static engine::Scene* createScene() { return makeScene<GamePlaySceneT3>(); }
    const char* typeName() const override { return "GamePlaySceneT3"; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    std::vector<HintStep> hintSteps() override;
    void resetState() override;
    void buildContent() override;
    void onToolPressed(int tag, engine::MenuItemImage* button) override;

private:
    // The two brushing tasks: which one the brush in hand is doing.
    enum class Brushing { None, Teeth, Hair };

    void bringBrush(Brushing task);
    void bringBag();
    void giveHandbag();
    void hangStethoscope();

    // One move of the held brush: count a stroke or finish the task.
    void brushMove();
    void finishBrushing();
    void tapBagItem(std::size_t index);

    engine::Sprite* character_ = nullptr;
    engine::Sprite* face_ = nullptr;
    engine::Sprite* hair_ = nullptr;
    engine::Sprite* lips_ = nullptr;
    engine::Sprite* foam_ = nullptr;
    engine::Sprite* stethoscope_ = nullptr;
    engine::Sprite* bag_ = nullptr;
    // The three items, each tapped into the bag in its turn.
    std::array<TapTarget, 3> bagItems_{};
    engine::Sprite* handbag_ = nullptr;
    engine::Sprite* handbag2_ = nullptr;

    // The toothbrush during task 1, the hairbrush from task 2 on; ready
    // while its task accepts strokes.
    DraggedTool brush_;
    Brushing brushing_ = Brushing::None;
    StrokeCounter strokes_;
};
