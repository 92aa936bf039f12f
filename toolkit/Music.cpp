#include "toolkit/Music.h"

#include "engine/core/services/Settings.h"
#include "toolkit/VoiceLines.h"

namespace {
std::string& lastTune() {
    static std::string tune;
    return tune;
}
}  // namespace

const std::string& Music::requestedTune() { return lastTune(); }
void Music::forgetRequestedTune() { lastTune().clear(); }

bool Music::musicMuted() { return engine::Settings::instance().getBool(kMusicMuteKey, false); }
bool Music::effectsMuted() { return engine::Settings::instance().getBool(kEffectsMuteKey, false); }

void Music::playbackGroundMusic(const std::string& path) {
    lastTune() = path;
    if (musicMuted()) return;
    engine::Audio::playBackgroundMusic(path, true);
}

engine::EffectId Music::playEffect(const std::string& path, bool loop) {
    if (effectsMuted()) return 0;
    return engine::Audio::playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() { engine::Audio::stopAllEffects(); }

void Music::setMusicMuted(bool muted) {
    engine::Settings::instance().setBool(kMusicMuteKey, muted);
    if (muted) engine::Audio::stopBackgroundMusic();
    else if (!requestedTune().empty()) Music().playbackGroundMusic(requestedTune());
}

void Music::setEffectsMuted(bool muted) {
    engine::Settings::instance().setBool(kEffectsMuteKey, muted);
    if (muted) Music().stopAllEffect();
}

bool Music::voiceMuted() { return engine::Settings::instance().getBool(kVoiceMuteKey, false); }

void Music::setVoiceMuted(bool muted) {
    engine::Settings::instance().setBool(kVoiceMuteKey, muted);
    if (muted) Music().stopVoice();
}

double Music::playVoice(const std::string& path) {
    if (voiceMuted()) return 0;
    return engine::Audio::playVoice(path, voice::wordsOf(path));
}

void Music::stopVoice() { engine::Audio::stopVoice(); }
