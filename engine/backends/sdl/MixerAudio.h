#pragma once
// Sound through SDL2_mixer: one music stream, a channel kept for the voice
// and a pool of effect channels beside it.
// Loop flag, pan (-1 left … 1 right) and gain (0 … 1) are honoured; pitch
// other than 1.0 plays at 1.0. Effect ids come from the engine's facade and
// are mapped here to the channel that plays them.
//
// Limits: MP3 and the formats SDL2_mixer reads; decoded sounds are kept for
// the life of the backend. Needs: an audio device; `openAudio` falls back to
// silence when none opens.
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

private:
    friend std::shared_ptr<AudioBackend> openAudio();
    MixerAudio() = default;
    Mix_Chunk* chunkFor(const std::string& fullPath);

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<EffectId, int> channels_;
};

// The mixer when an audio device opens; otherwise silence and one log line.
std::shared_ptr<AudioBackend> openAudio();

}  // namespace engine::sdl
