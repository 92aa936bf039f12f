#pragma once
// Where a desktop user's game data lives: $XDG_DATA_HOME/clinic-day/, or
// ~/.local/share/clinic-day/ when that is unset (XDG base directory rules).
#include <string>

namespace engine::sdl {

// Ends with '/'; "" when neither XDG_DATA_HOME nor HOME is set.
std::string userDataFolder(const std::string& app = "clinic-day");

}  // namespace engine::sdl
