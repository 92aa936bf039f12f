#pragma once
// Every sound of the game goes through here, so that the two mute switches of
// the settings store are honoured everywhere. The keys are read afresh on
// every call: a switch flipped between two calls takes effect on the second.
#include <string>

#include "engine/core/services/Audio.h"

// Settings-store keys the game reads; only a grown-up's switch writes them
// (the corner on the main menu, the window's M and S keys). Absent means false.
inline constexpr const char* kMusicMuteKey = "isMuteOnOff";   // true: no background music
inline constexpr const char* kEffectsMuteKey = "isSoundMute";  // true: no effects
inline constexpr const char* kVoiceMuteKey = "isVoiceMute";    // true: nothing is spoken

class Music {
public:
    // Starts the file as looping background music, unless music is muted.
    void playbackGroundMusic(const std::string& path);
    // Starts an effect (pitch 1, pan 0, gain 1) and returns its id; 0 when effects are muted.
    engine::EffectId playEffect(const std::string& path, bool loop = false);
    // Stops every playing effect, muted or not; a line being spoken goes on.
    void stopAllEffect();

    // Speaks the line at path ("voice/…mp3"; its words come from the pack's
    // table of lines), stopping the line before and lowering the music while
    // it lasts; unless the voice is muted. Returns how long the child hears
    // it, in seconds: 0 when muted or missing.
    double playVoice(const std::string& path);
    // Stops the line being spoken, muted or not.
    void stopVoice();

    // The tune the game last asked for, muted or not ("" before any): what a
    // switch that turns the music back on starts again.
    static const std::string& requestedTune();
    // Back to "" (a fresh start of the game: a new test session).
    static void forgetRequestedTune();

    // A grown-up's switches: each writes its key, and the sound follows at
    // once. Muting stops what plays (the music, every effect, or the line
    // being spoken); turning the music back on starts the requested tune
    // again, as it would have played.
    static void setMusicMuted(bool muted);
    static void setEffectsMuted(bool muted);
    static void setVoiceMuted(bool muted);
    static bool musicMuted();
    static bool effectsMuted();
    static bool voiceMuted();
};
