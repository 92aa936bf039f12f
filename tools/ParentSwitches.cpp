/*
 * Turns start-up flags into stored mute settings, and key presses into flips of the mute state
 * that Music holds.
 */
#include "tools/ParentSwitches.h"

#include "engine/core/services/Settings.h"
#include "toolkit/Music.h"

namespace runner {

void muteAtStart(bool music, bool effects, bool voice) {
    // Before anything plays, so only the store is told; an unasked key keeps what it holds.
    auto& settings = engine::Settings::instance();
    if (music) settings.setBool(kMusicMuteKey, true);
    if (effects) settings.setBool(kEffectsMuteKey, true);
    if (voice) settings.setBool(kVoiceMuteKey, true);
}

std::string parentSwitch(int key) {
    if (key == 'm') {
        // No copy of the state is kept here: with music already muted, off becomes false, so the
        // press unmutes and answers "music on".
        const bool off = !Music::musicMuted();
        Music::setMusicMuted(off);
        return off ? "music off (M turns it on again)" : "music on";
    }
    if (key == 's') {
        const bool off = !Music::effectsMuted();
        Music::setEffectsMuted(off);
        return off ? "sound effects off (S turns them on again)" : "sound effects on";
    }
    if (key == 'v') {
        const bool off = !Music::voiceMuted();
        Music::setVoiceMuted(off);
        return off ? "voice off (V turns it on again)" : "voice on";
    }
    // Only lower-case codes match, so an upper-case 'M' also ends here, with nothing flipped.
    return "";
}

}  // namespace runner
