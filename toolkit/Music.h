#pragma once
// Every sound of the game goes through here, so that the two mute switches of
// the settings store are honoured everywhere. The keys are read afresh on
// every call: a switch flipped between two calls takes effect on the second.
#include <string>

#include "engine/core/Audio.h"

// Settings-store keys the game reads; only a grown-up's switch writes them
// (the corner on the main menu, the window's M and S keys). Absent means false.
inline constexpr const char* kMusicMuteKey = "isMuteOnOff";   // true: no background music
inline constexpr const char* kEffectsMuteKey = "isSoundMute";  // true: no effects

class Music {
public:
    // Starts the file as looping background music, unless music is muted.
    void playbackGroundMusic(const std::string& path);
    // Starts an effect (pitch 1, pan 0, gain 1) and returns its id; 0 when effects are muted.
    engine::EffectId playEffect(const std::string& path, bool loop = false);
    // Stops every playing effect, muted or not.
    void stopAllEffect();

    // A grown-up's switches: write the key, so the choice lasts to the next
    // start, and make it heard at once. Music off stops the tune; back on, the
    // tune the scene asked for starts again, as it would have. Effects off
    // stops every effect playing.
    static void setMusicMuted(bool muted);
    static void setEffectsMuted(bool muted);

    // The tune the game last asked for, muted or not ("" before any): what a
    // switch that turns the music back on starts again.
    static const std::string& requestedTune();
};
