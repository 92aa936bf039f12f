#include "scenes/GamePlayScene2.h"

#include "scenes/SceneOrder.h"

using engine::Vec2;

const std::array<Vec2, 4> btnPositions_s2{{{96, 790}, {100, 630}, {92, 476}, {104, 312}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s2 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 2,
    .background = "scene2/bg.png",
    .toolPrefix = "scene2/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s2,
    .tickPositions = completionTickPositions_s2,
    .toolsHidden = false,
    .startScreen = "scene2/start screen/1.png",
    .startScreenZ = 11,
    .startCue = StartCue::ArmFirstTool,
    .chain = sceneAt,
};

}  // namespace

GamePlayScene2::GamePlayScene2() : LevelScene(kFrame) {}
