#include "scenes/GamePlayScene6.h"

#include "scenes/SceneOrder.h"
#include "toolkit/SceneSwitch.h"

using engine::Vec2;

const std::array<Vec2, 4> btnPositions_s6{{{94, 750}, {94, 612}, {94, 470}, {94, 344}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s6 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 6,
    .background = "scene6/scene-bg.png",
    // Level 6 borrows the tool pictures of Level 4 and keeps them hidden.
    .toolPrefix = "scene4/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s6,
    .tickPositions = completionTickPositions_s6,
    .toolsHidden = true,
    .startScreen = "scene6/start screen/1.png",
    .startScreenZ = 15,
    .startCue = StartCue::LevelOwn,
    .chain = sceneAt,
};

}  // namespace

GamePlayScene6::GamePlayScene6() : LevelScene(kFrame) {}

// The photograph that ends the game (camera sound, the photo frame, the
// screen capture and the photo scene) comes with this level's own content;
// until then the next arrow only stops the level's timed steps and clicks.
void GamePlayScene6::leaveForward() {
    SceneMove move;
    move.removeListeners = false;
    moveToScene(*this, move, nullptr);
}
