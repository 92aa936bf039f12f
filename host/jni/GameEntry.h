#pragma once
// The game's life on a Java host: started, sent away, brought back, stepped
// by the host and ended. The JNI doors in GameEntry.cpp call these; the test
// doors start the game through them too, so both run the same launch.
#include <string>

namespace clinic::jni {

// Points the engine at the pack and the writable folder and launches the
// game (its first scene is up when this returns). A game already running is
// ended first. False when the launch failed.
bool startGame(const std::string& resourceDir, const std::string& writableDir);
// Ends the game and unhooks it from the engine; safe to call twice, and with
// no game running.
void endGame();
bool gameRunning();

// While SDL_main runs the game (a phone's SDL activity), its loop alone
// starts, steps and ends it: the host's nativeStart, nativeStepFrame and
// nativeStop would drive the engine from a second thread, and are refused.
void setLoopOwnedByGame(bool owned);
bool loopOwnedByGame();

}  // namespace clinic::jni
