#include "tools/ParentSwitches.h"

#include "engine/core/Settings.h"
#include "toolkit/Music.h"

namespace runner {

namespace {

bool isOn(const char* key) { return engine::Settings::instance().getBool(key, false); }

}  // namespace

void muteAtStart(bool music, bool effects) {
    auto& settings = engine::Settings::instance();
    if (music) settings.setBool(kMusicMuteKey, true);
    if (effects) settings.setBool(kEffectsMuteKey, true);
}

std::string parentSwitch(SDL_Keycode key) {
    if (key == SDLK_m) {
        const bool muted = !isOn(kMusicMuteKey);
        Music::setMusicMuted(muted);
        return muted ? "music off (M turns it on again)" : "music on";
    }
    if (key == SDLK_s) {
        const bool muted = !isOn(kEffectsMuteKey);
        Music::setEffectsMuted(muted);
        return muted ? "sound effects off (S turns them on again)" : "sound effects on";
    }
    return "";
}

}  // namespace runner
