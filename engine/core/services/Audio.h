#pragma once
// The sound engine the game talks to. A backend (SDL mixer, or the headless
// recorder) does the playing; this facade traces every request so that a
// replay shows what a child would have heard.
#include <memory>
#include <string>

namespace engine {

using EffectId = unsigned;  // 0 is never an effect

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Resolved full path ("" when the file is missing: the backend plays nothing).
    virtual void playBackgroundMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Returns the id the facade chose; the backend maps it to its channel.
    virtual void playEffect(EffectId id, const std::string& fullPath, bool loop, float pitch,
                            float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
};

class Audio {
public:
    // The backend in use; when none is set a silent one is used.
    static void setBackend(std::shared_ptr<AudioBackend> backend);
    static AudioBackend& backend();

    static void playBackgroundMusic(const std::string& path, bool loop);
    static void stopBackgroundMusic();
    // Ids are unique while the program runs, whatever the backend.
    static EffectId playEffect(const std::string& path, bool loop, float pitch, float pan,
                               float gain);
    static void stopAllEffects();
};

// Plays nothing; what the game runs on when no sound device opens.
class SilentAudio : public AudioBackend {
public:
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    void stopBackgroundMusic() override { playing_ = false; }
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void playEffect(EffectId, const std::string&, bool, float, float, float) override {}
    void stopAllEffects() override {}

private:
    bool playing_ = false;
};

}  // namespace engine
