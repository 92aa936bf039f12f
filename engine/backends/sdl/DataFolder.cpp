#include "engine/backends/sdl/DataFolder.h"

#include <cstdlib>

namespace engine::sdl {

std::string userDataFolder(const std::string& app) {
    // A relative XDG_DATA_HOME is invalid by the rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        base = std::string(home) + "/.local/share";
    }
    if (base.back() != '/') base += '/';
    return base + app + '/';
}

}  // namespace engine::sdl
