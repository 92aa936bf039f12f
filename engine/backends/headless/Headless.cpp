/*
 * Steps the shared director by a fixed frame and logs sound requests in lists that grow until
 * clear().
 */
#include "engine/backends/headless/Headless.h"

#include <cmath>

#include "engine/core/director/Director.h"

namespace engine::headless {

void Clock::stepFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) Director::instance().step(kFrame);
}

std::uint64_t Clock::framesFor(double seconds) {
    // 0.11 s is 6.6 frames and gives 7; 0.008 s gives 0, so repeated tiny advances never step. A
    // negative count would turn huge as unsigned.
    return seconds <= 0 ? 0 : static_cast<std::uint64_t>(std::llround(seconds * 60.0));
}

void Clock::advance(double seconds) { stepFrames(framesFor(seconds)); }

void RecordingAudio::playBackgroundMusic(const std::string& fullPath, bool) {
    music_.push_back(fullPath);
    // An empty path is still logged, but counts as no music playing.
    musicPlaying_ = !fullPath.empty();
}

void RecordingAudio::playEffect(EffectId id, const std::string& fullPath, bool loop, float pitch, float pan,
                                float gain) {
    effects_.push_back({id, fullPath, loop, pitch, pan, gain, false});
}

void RecordingAudio::stopAllEffects() {
    ++stopAll_;
    for (auto& e : effects_) e.stopped = true;
}

void RecordingAudio::playVoice(const std::string& fullPath) {
    stopVoice();
    voices_.push_back({fullPath, false});
}

void RecordingAudio::stopVoice() {
    // Only the newest line can still be sounding, since playVoice stops the one before it.
    if (!voices_.empty()) voices_.back().stopped = true;
}

void RecordingAudio::clear() {
    voices_.clear();
    musicGain_ = 1.0f;
    effects_.clear();
    music_.clear();
    stopAll_ = 0;
    musicPlaying_ = false;
}

}  // namespace engine::headless
