#include "scenes/GamePlayScene2.h"

#include "scenes/GamePlaySceneT3.h"
#include "scenes/GamePlayScene3.h"

engine::Scene* GamePlayScene2::previousScene() { return GamePlaySceneT3::createScene(); }
engine::Scene* GamePlayScene2::nextScene() { return GamePlayScene3::createScene(); }
