#pragma once
// Level 2, cat care: the child taps away the germs under a lens held over the
// cat, uncovers a key hidden under toys, hangs a bell on the cat's collar and
// scrubs the dust off its chest. Tool 4 is never pressed: once the bell is on,
// it is the sponge the child drags over the cat.
#include <array>

#include "toolkit/DraggedTool.h"
#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/Stain.h"
#include "toolkit/TapTarget.h"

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

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    std::vector<HintStep> hintSteps() override;
    void resetState() override;
    void buildContent() override;
    void onToolPressed(int tag, engine::MenuItemImage* button) override;

private:
    void openGermView();
    void openKeyPanel();
    void hangBell();

    void tapGerms(engine::Vec2 at);
    void tapKeyPieces(engine::Vec2 at);
    void keyFound();
    // One move of the held sponge: count a stroke or finish the task.
    void scrub();
    void finishScrubbing();

    engine::Sprite* cat_ = nullptr;
    engine::Sprite* catKey_ = nullptr;
    Stain dust_;
    std::array<engine::Sprite*, 4> catGerms_{};
    engine::Sprite* bell_ = nullptr;

    // Task 1: the lens and the germs wandering under it.
    engine::Sprite* germView_ = nullptr;
    std::array<TapTarget, 4> viewGerms_{};
    bool germHit_ = false;

    // Task 2: the toy box; covers 1 to 4, then the key, one after another.
    engine::Sprite* keyPanel_ = nullptr;
    std::array<TapTarget, 5> keyPieces_{};

    // Task 4: tool 4 as the sponge; ready once the bell is on.
    DraggedTool scrubber_;
    StrokeCounter strokes_;
};
