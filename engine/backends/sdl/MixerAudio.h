#pragma once
// Sound through SDL2_mixer: one music stream, a channel kept for the voice
// and a pool of effect channels beside it.
// Loop flag, pan (-1 left … 1 right) and gain (0 … 1) are honoured; pitch
// other than 1.0 plays at 1.0. Effect ids come from the engine's facade and
// are mapped here to the channel that plays them.
//
// Decoded clips are kept for when they are heard again, within a budget of
// bytes: past it, the clips heard longest ago go first, and a clip that a
// channel is playing (or fading out) is never freed under the mixer. A clip
// let go of is read again from its file when next played.
//
// Limits: MP3 and the formats SDL2_mixer reads. Needs: an audio device;
// `openAudio` falls back to silence when none opens.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <SDL_mixer.h>

#include "engine/core/services/Audio.h"

namespace engine::sdl {

class MixerAudio : public AudioBackend {
public:
    ~MixerAudio() override;

    void playBackgroundMusic(const std::string& fullPath, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void playEffect(EffectId id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float gain) override;
    void stopAllEffects() override;
    void playVoice(const std::string& fullPath) override;
    void stopVoice() override;
    void setMusicGain(float gain) override;

    // The mixer's channel now playing this effect, or -1.
    int channelOf(EffectId id) const;

    // Decoded clips kept, in bytes of the device's format; at most about
    // the budget, beyond it only by clips still playing.
    std::size_t keptClipBytes() const { return keptBytes_; }
    // Whether this file's clip is kept decoded.
    bool keepsClip(const std::string& fullPath) const;
    // A budget other than the default (a few seconds of speech and the
    // effects around it); applied at the next clip read.
    void setClipBudget(std::size_t bytes) { budget_ = bytes; }

private:
    friend std::shared_ptr<AudioBackend> openAudio();
    MixerAudio();
    // The clip of a file, read if it is not kept; null if it cannot be read.
    Mix_Chunk* chunkFor(const std::string& fullPath);
    // Frees the clips heard longest ago, none playing and never `keep`,
    // until what is kept is inside the budget.
    void keepWithinBudget(const Mix_Chunk* keep);

    struct Clip {
        Mix_Chunk* chunk = nullptr;  // null: the file cannot be played (said once, not read again)
        std::size_t bytes = 0;
        std::uint64_t heard = 0;  // when last asked for, in clips asked for
    };
    Mix_Music* music_ = nullptr;
    std::map<std::string, Clip> chunks_;
    std::size_t keptBytes_ = 0;
    std::size_t budget_;
    std::uint64_t asked_ = 0;
    std::map<EffectId, int> channels_;
};

// The mixer when an audio device opens; otherwise silence and one log line.
std::shared_ptr<AudioBackend> openAudio();

}  // namespace engine::sdl
