#pragma once
// Level 6, conversation and photo: the child taps through eleven speech
// bubbles, the doctor's and the girl's, each answered with the completion
// cue; then the next arrow takes a photo of the scene in its frame, and the
// photo scene shows it. The tool bar is built hidden and never shown.
#include <array>
#include <string>

#include "toolkit/LevelScene.h"
#include "toolkit/SceneFactory.h"

// Where the tool buttons stand, tool 1 first (design space), and the task
// pad's boxes (the pad's own space).
extern const std::array<engine::Vec2, 4> btnPositions_s6;
extern const std::array<engine::Vec2, kTaskCount>& completionTickPositions_s6;

class GamePlayScene6 : public LevelScene {
public:
    static constexpr int kTurns = 11;

    GamePlayScene6();
    static GamePlayScene6* create() { return makeSceneLayer<GamePlayScene6>(); }
    static engine::Scene* createScene() { return makeScene<GamePlayScene6>(); }
    const char* typeName() const override { return "GamePlayScene6"; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The photo's capture has reported back.
    void onScreenShot(bool succeeded, const std::string& outputFile);

    // Turn n (1 … 11) waits for its tap.
    bool turnArmed(int n) const { return n >= 1 && n <= kTurns && turnFlags_[static_cast<std::size_t>(n - 1)]; }

protected:
    std::vector<HintStep> hintSteps() override;
    void resetState() override;
    void buildContent() override;
    void levelStart() override;
    void leaveForward() override;

private:
    void playTurn(int n);
    void endTurn(int n);
    void armTurn(int n, int indicator);
    void putBackAfterFailedPhoto();
    // What is shown only to play the game, and is left out of the photo.
    std::array<engine::Node*, 4> promptsOutOfThePhoto() const;

    // Bubble and tap area A (the doctor's) first, then B (the girl's);
    // indicator 1, then 2.
    std::array<engine::Sprite*, 2> bubbles_{};
    std::array<engine::Sprite*, 2> tapAreas_{};
    std::array<engine::Sprite*, 2> indicators_{};
    engine::Sprite* photoFrame_ = nullptr;
    std::array<bool, kTurns> turnFlags_{};
    // The turn whose ending is on its way (0: none); the photo stops it, and
    // a failed photo lets it end after all.
    int playing_ = 0;
    bool opened_ = false;
};
