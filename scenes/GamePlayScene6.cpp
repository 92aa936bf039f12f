#include "scenes/GamePlayScene6.h"

#include "scenes/GamePlayScene5.h"
#include "toolkit/SceneSwitch.h"

engine::Scene* GamePlayScene6::previousScene() { return GamePlayScene5::createScene(); }

// The photograph that ends the game (camera sound, the photo frame, the
// screen capture and the photo scene) comes with this level's own content;
// until then the next arrow only stops the level's timed steps and clicks.
void GamePlayScene6::leaveForward() {
    SceneMove move;
    move.removeListeners = false;
    moveToScene(*this, move, nullptr);
}
