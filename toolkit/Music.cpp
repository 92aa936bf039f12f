/*
 * Puts the mute switches between the game and the engine's audio, and remembers the last tune
 * asked for so that music can resume.
 */
#include "toolkit/Music.h"

#include "engine/core/Settings.h"

namespace {
std::string& lastTune() {
    static std::string tune;
    return tune;
}
}  // namespace

const std::string& Music::requestedTune() { return lastTune(); }

void Music::playbackGroundMusic(const std::string& path) {
    // Noted before the mute check, so a tune asked for in silence is the one that starts later.
    lastTune() = path;
    if (engine::Settings::instance().getBool(kMusicMuteKey, false)) return;
    engine::Audio::playBackgroundMusic(path, true);
}

engine::EffectId Music::playEffect(const std::string& path, bool loop) {
    if (engine::Settings::instance().getBool(kEffectsMuteKey, false)) return 0;
    return engine::Audio::playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() { engine::Audio::stopAllEffects(); }

void Music::setMusicMuted(bool muted) {
    // The key must be written first: the restart below reads it again and would return early on
    // the old value.
    engine::Settings::instance().setBool(kMusicMuteKey, muted);
    if (muted)
        engine::Audio::stopBackgroundMusic();
    else if (!requestedTune().empty())
        Music().playbackGroundMusic(requestedTune());
}

void Music::setEffectsMuted(bool muted) {
    engine::Settings::instance().setBool(kEffectsMuteKey, muted);
    if (muted) engine::Audio::stopAllEffects();
}
