#include "scenes/GamePlayScene5.h"

#include "scenes/GamePlayScene4.h"
#include "scenes/GamePlayScene6.h"

engine::Scene* GamePlayScene5::previousScene() { return GamePlayScene4::createScene(); }
engine::Scene* GamePlayScene5::nextScene() { return GamePlayScene6::createScene(); }
