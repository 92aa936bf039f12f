#include "toolkit/Music.h"

#include "engine/core/Settings.h"
#include "toolkit/VoiceLines.h"

namespace {
std::string& lastTune() {
    static std::string tune;
    return tune;
}
}  // namespace

const std::string& Music::requestedTune() { return lastTune(); }

void Music::playbackGroundMusic(const std::string& path) {
    lastTune() = path;
    if (engine::Settings::instance().getBool(kMusicMuteKey, false)) return;
    engine::Audio::playBackgroundMusic(path, true);
}

engine::EffectId Music::playEffect(const std::string& path, bool loop) {
    if (engine::Settings::instance().getBool(kEffectsMuteKey, false)) return 0;
    return engine::Audio::playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() { engine::Audio::stopAllEffects(); }

double Music::playVoice(const std::string& path) {
    if (engine::Settings::instance().getBool(kVoiceMuteKey, false)) return 0;
    return engine::Audio::playVoice(path, voice::wordsOf(path));
}

void Music::stopVoice() { engine::Audio::stopVoice(); }
