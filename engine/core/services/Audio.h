#pragma once
// The sound engine the game talks to. A backend (SDL mixer, or the headless
// recorder) does the playing; this facade traces every request so that a
// replay shows what a child would have heard.
//
// Beside the music and the effects there is a voice: one spoken line at a
// time, on a channel of its own. While a line speaks the music is lowered,
// and it comes back when the line ends. The facade times the line on the game
// clock from the file's own length, so a replay hears it end at the same
// frame on every machine and headless alike.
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
    // The voice channel: a new line replaces the one playing; effects are
    // never stopped by it, nor is it by stopAllEffects.
    virtual void playVoice(const std::string& fullPath) = 0;
    virtual void stopVoice() = 0;
    // The music's loudness, 0 … 1; 1 until the facade lowers it under a voice.
    virtual void setMusicGain(float gain) = 0;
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

    // How loud the music stays while a line speaks.
    static constexpr float kMusicUnderVoice = 0.3f;
    // Speaks the file at path on the voice channel, stopping the line before,
    // and lowers the music until it ends. `text` is the line's words, for the
    // trace. Returns the line's length in seconds (0 when the file is missing
    // or holds no sound: nothing is heard and the music stays as it is).
    static double playVoice(const std::string& path, const std::string& text);
    // Stops the line now and brings the music back.
    static void stopVoice();
    static bool isVoiceSpeaking();
    // The director moves the voice's clock on with every frame.
    static void advance(double dt);
};

// Plays nothing; what the game runs on when no sound device opens.
class SilentAudio : public AudioBackend {
public:
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    void stopBackgroundMusic() override { playing_ = false; }
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void playEffect(EffectId, const std::string&, bool, float, float, float) override {}
    void stopAllEffects() override {}
    void playVoice(const std::string&) override {}
    void stopVoice() override {}
    void setMusicGain(float) override {}

private:
    bool playing_ = false;
};

}  // namespace engine
