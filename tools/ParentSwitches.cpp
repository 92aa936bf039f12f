#include "tools/ParentSwitches.h"

#include "engine/core/Audio.h"
#include "engine/core/Settings.h"
#include "toolkit/Music.h"

namespace runner {

namespace {

// Flips a key and answers its new value.
bool flip(const char* key) {
    auto& settings = engine::Settings::instance();
    const bool muted = !settings.getBool(key, false);
    settings.setBool(key, muted);
    return muted;
}

}  // namespace

void muteAtStart(bool music, bool effects, bool voice) {
    auto& settings = engine::Settings::instance();
    if (music) settings.setBool(kMusicMuteKey, true);
    if (effects) settings.setBool(kEffectsMuteKey, true);
    if (voice) settings.setBool(kVoiceMuteKey, true);
}

std::string parentSwitch(SDL_Keycode key) {
    if (key == SDLK_m) {
        if (flip(kMusicMuteKey)) {
            engine::Audio::stopBackgroundMusic();
            return "music off (M turns it on again)";
        }
        // Back on: the tune the scene asked for starts again, as it would have.
        if (!Music::requestedTune().empty()) Music().playbackGroundMusic(Music::requestedTune());
        return "music on";
    }
    if (key == SDLK_s) {
        if (flip(kEffectsMuteKey)) {
            engine::Audio::stopAllEffects();
            return "sound effects off (S turns them on again)";
        }
        return "sound effects on";
    }
    if (key == SDLK_v) {
        if (flip(kVoiceMuteKey)) {
            engine::Audio::stopVoice();
            return "voice off (V turns it on again)";
        }
        return "voice on";
    }
    return "";
}

}  // namespace runner
