#include "scenes/GamePlayScene3.h"

#include "scenes/GamePlayScene2.h"
#include "scenes/GamePlayScene4.h"

engine::Scene* GamePlayScene3::previousScene() { return GamePlayScene2::createScene(); }
engine::Scene* GamePlayScene3::nextScene() { return GamePlayScene4::createScene(); }
