#include "scenes/GamePlayScene4.h"

#include "scenes/SceneOrder.h"

using engine::Vec2;

const std::array<Vec2, 4> btnPositions_s4{{{94, 750}, {94, 612}, {94, 470}, {94, 344}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s4 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 4,
    .background = "scene4/bg.png",
    .toolPrefix = "scene4/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s4,
    .tickPositions = completionTickPositions_s4,
    .toolsHidden = false,
    .startScreen = "scene4/start screen/1.png",
    .startScreenZ = 15,
    .startCue = StartCue::ArmFirstTool,
    .chain = sceneAt,
};

}  // namespace

GamePlayScene4::GamePlayScene4() : LevelScene(kFrame) {}
