#pragma once
// A grown-up's switches for the desktop window: M turns the music off and on,
// S the sound effects, V the voice. Each flip is written to the settings store under the
// keys the game itself reads, so the choice lasts to the next time.
#include <string>

namespace runner {

// Sets the mute keys as the start-up flags ask (only those given).
void muteAtStart(bool music, bool effects, bool voice);

// Handles a key pressed in the window, by SDL's key code (a letter key's is
// its lower-case letter); returns the line to tell the player, or "" when
// the key is not one of ours.
std::string parentSwitch(int key);

}  // namespace runner
