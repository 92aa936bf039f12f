#include "scenes/GamePlayScene4.h"

#include "scenes/GamePlayScene3.h"
#include "scenes/GamePlayScene5.h"

engine::Scene* GamePlayScene4::previousScene() { return GamePlayScene3::createScene(); }
engine::Scene* GamePlayScene4::nextScene() { return GamePlayScene5::createScene(); }
