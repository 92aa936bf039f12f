/*
 * Turns a place number into a newly built scene by looking up its builder in a fixed table, whose
 * order is the order of play.
 */
#include "scenes/SceneOrder.h"

#include <array>

#include "scenes/GamePlayScene2.h"
#include "scenes/GamePlayScene3.h"
#include "scenes/GamePlayScene4.h"
#include "scenes/GamePlayScene5.h"
#include "scenes/GamePlayScene6.h"
#include "scenes/GamePlaySceneSelection.h"
#include "scenes/GamePlaySceneSnapShot.h"
#include "scenes/GamePlaySceneT3.h"

using engine::Scene;

namespace {

using SceneBuilder = Scene* (*)();

// Place by place; the photo scene closes the chain.
constexpr std::array<SceneBuilder, kPhotoPlace + 1> kChain{
    &GamePlaySceneSelection::createScene,
    &GamePlaySceneT3::createScene,
    &GamePlayScene2::createScene,
    &GamePlayScene3::createScene,
    &GamePlayScene4::createScene,
    &GamePlayScene5::createScene,
    &GamePlayScene6::createScene,
    &GamePlaySceneSnapShot::createScene,
};

}  // namespace

Scene* sceneAt(int place) {
    // Places 0 to 7 pass; -1 and 8 give null. The sign is tested before the cast to an unsigned
    // index.
    if (place < 0 || place >= static_cast<int>(kChain.size())) return nullptr;
    const SceneBuilder build = kChain[static_cast<std::size_t>(place)];
    // Entries missing from the end of the table would be null pointers, so they give no scene
    // instead of a crash.
    return build ? build() : nullptr;
}
