#pragma once
// The session of a test that runs the game's own layers as well: besides the
// engine's state, the bridge's list of selectors waiting for host messages
// starts empty and is emptied again at the end, and so does the tune the
// game last asked for (what the music switch brings back).
#include "tests/support/HeadlessSession.h"

class GameSession : public HeadlessSession {
public:
    explicit GameSession(const Options& options);
    ~GameSession() override;
};
