#include "scenes/GamePlayScene3.h"

#include "scenes/SceneOrder.h"

using engine::Vec2;

const std::array<Vec2, 4> btnPositions_s3{{{104, 732}, {95, 570}, {110, 429}, {107, 259}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s3 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 3,
    .background = "scene3/bg.png",
    .toolPrefix = "scene3/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s3,
    .tickPositions = completionTickPositions_s3,
    .toolsHidden = false,
    .startScreen = "scene3/start screen/1.png",
    .startScreenZ = 11,
    .startCue = StartCue::ArmFirstTool,
    .chain = sceneAt,
};

}  // namespace

GamePlayScene3::GamePlayScene3() : LevelScene(kFrame) {}
