#include "scenes/GamePlayScene5.h"

#include "scenes/SceneOrder.h"

using engine::Vec2;

const std::array<Vec2, 4> btnPositions_s5{{{98, 798}, {90, 634}, {96, 470}, {110, 328}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s5 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 5,
    .background = "scene5/Bg.png",
    .toolPrefix = "scene5/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s5,
    .tickPositions = completionTickPositions_s5,
    .toolsHidden = false,
    .startScreen = "scene5/start screen/1.png",
    .startScreenZ = 15,
    .startCue = StartCue::ShakeFirstTool,
    .chain = sceneAt,
};

}  // namespace

GamePlayScene5::GamePlayScene5() : LevelScene(kFrame) {}
