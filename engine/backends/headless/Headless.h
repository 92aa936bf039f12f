#pragma once
// Headless backend: no window and no sound device. A manual clock steps the
// engine in whole frames of exactly 1/60 s, and a recording sound engine keeps
// what was asked of it, so tests can say what a child would have heard.
// Drawing, when wanted, goes through an offscreen renderer set on the director.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/services/Audio.h"

namespace engine::headless {

constexpr double kFrame = 1.0 / 60.0;

class Clock {
public:
    // Steps the director `frames` times by exactly 1/60 s.
    static void stepFrames(std::uint64_t frames);
    // Steps as many whole frames as fit in `seconds` (rounded to the nearest frame).
    static void advance(double seconds);
    static std::uint64_t framesFor(double seconds);
};

class RecordingAudio : public AudioBackend {
public:
    struct Effect {
        EffectId id;
        std::string path;  // full path ("" when the file was missing)
        bool loop;
        float pitch, pan, gain;
        bool stopped;
    };

    void playBackgroundMusic(const std::string& fullPath, bool loop) override;
    void stopBackgroundMusic() override { musicPlaying_ = false; }
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void playEffect(EffectId id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float gain) override;
    void stopAllEffects() override;
    void playVoice(const std::string& fullPath) override;
    void stopVoice() override;
    void setMusicGain(float gain) override { musicGain_ = gain; }

    struct Voice {
        std::string path;  // full path
        bool stopped;      // ended, or cut short by the next line
    };
    const std::vector<Voice>& voices() const { return voices_; }
    float musicGain() const { return musicGain_; }

    const std::vector<Effect>& effects() const { return effects_; }
    const std::vector<std::string>& music() const { return music_; }
    std::size_t stopAllCount() const { return stopAll_; }
    void clear();

private:
    std::vector<Effect> effects_;
    std::vector<std::string> music_;
    bool musicPlaying_ = false;
    std::size_t stopAll_ = 0;
    std::vector<Voice> voices_;
    float musicGain_ = 1.0f;
};

}  // namespace engine::headless
