#include "tests/support/GameSession.h"

#include "bridge/NDKHelper.h"
#include "engine/core/director/Director.h"
#include "toolkit/Music.h"

GameSession::GameSession(const Options& options) : HeadlessSession(options) {
    NDKHelper::selectorList.clear();
    Music::forgetRequestedTune();
}

GameSession::~GameSession() {
    // The scenes end before their selectors go, as they would in the game.
    engine::Director::instance().reset();
    NDKHelper::selectorList.clear();
    Music::forgetRequestedTune();
}
