#include "engine/backends/sdl/MixerAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/core/base/Trace.h"

namespace engine::sdl {

namespace {
constexpr int kChannels = 16;
// Channel 0 speaks; the rest, one group, play the effects.
constexpr int kVoiceChannel = 0;
constexpr int kEffectGroup = 1;
// A sound cut dead mid-wave clicks: what is stopped fades out over a few ms.
constexpr int kFadeMs = 10;
// Decoded clips kept: about 24 s of sound at 44.1 kHz, 16-bit stereo. A
// scene's lines and its effects fit; a whole day's lines (8.5 MB) do not.
constexpr std::size_t kClipBudget = std::size_t{4} << 20;

// Whether any channel is playing this clip, fading out included.
bool playing(const Mix_Chunk* chunk) {
    for (int channel = 0; channel < kChannels; ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return true;
    return false;
}
}

namespace {

// The sound libraries under SDL (ALSA above all) write a screenful of their
// own complaints to the standard error stream when there is no device. Those
// lines tell a player nothing: while the device is opened they go nowhere,
// and the one line below says what happened.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

bool openDevice() {
    QuietStderr quiet;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

}  // namespace

std::shared_ptr<AudioBackend> openAudio() {
    if (!openDevice()) {
        engine::log(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_shared<SilentAudio>();
    }
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);  // effects never take the voice's channel
    Mix_GroupChannels(kVoiceChannel + 1, kChannels - 1, kEffectGroup);
    return std::shared_ptr<AudioBackend>(new MixerAudio());
}

MixerAudio::MixerAudio() : budget_(kClipBudget) {}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, clip] : chunks_)
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::playBackgroundMusic(const std::string& fullPath, bool loop) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    if (fullPath.empty()) return;
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
        logOnce("music:" + fullPath, "audio: cannot play " + fullPath + ": " + Mix_GetError());
        return;
    }
    Mix_PlayMusic(music_, loop ? -1 : 0);
}

void MixerAudio::stopBackgroundMusic() { Mix_HaltMusic(); }

bool MixerAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() != 0; }

Mix_Chunk* MixerAudio::chunkFor(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) {
        it->second.heard = ++asked_;
        return it->second.chunk;
    }
    // The file is closed here: SDL_mixer leaves it open when it refuses one
    // at its first bytes (it would leak the handle once per such file).
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file) SDL_RWclose(file);
    if (!chunk) logOnce("effect:" + fullPath, "audio: cannot play " + fullPath + ": " + Mix_GetError());
    const std::size_t bytes = chunk ? chunk->alen : 0;
    chunks_[fullPath] = Clip{chunk, bytes, ++asked_};
    keptBytes_ += bytes;
    keepWithinBudget(chunk);
    return chunk;
}

void MixerAudio::keepWithinBudget(const Mix_Chunk* keep) {
    while (keptBytes_ > budget_) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            const Clip& clip = it->second;
            if (!clip.chunk || clip.chunk == keep || playing(clip.chunk)) continue;
            if (oldest == chunks_.end() || clip.heard < oldest->second.heard) oldest = it;
        }
        if (oldest == chunks_.end()) return;  // all that is left is playing: freed once heard again past the budget
        keptBytes_ -= oldest->second.bytes;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);
    }
}

bool MixerAudio::keepsClip(const std::string& fullPath) const {
    auto it = chunks_.find(fullPath);
    return it != chunks_.end() && it->second.chunk;
}

void MixerAudio::playEffect(EffectId id, const std::string& fullPath, bool loop, float /*pitch*/, float pan,
                            float gain) {
    if (fullPath.empty()) return;
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: the effect is skipped
    for (auto it = channels_.begin(); it != channels_.end();)
        it = it->second == channel ? channels_.erase(it) : std::next(it);
    channels_[id] = channel;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Equal loudness at the centre; one side fades out as the pan moves away from it.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

void MixerAudio::stopAllEffects() {
    // Every button press stops all effects before its own click: each fades
    // out over a few ms; the voice speaks on.
    Mix_FadeOutGroup(kEffectGroup, kFadeMs);
    channels_.clear();
}

void MixerAudio::playVoice(const std::string& fullPath) {
    Mix_HaltChannel(kVoiceChannel);
    if (Mix_Chunk* chunk = chunkFor(fullPath)) Mix_PlayChannel(kVoiceChannel, chunk, 0);
}

void MixerAudio::stopVoice() { Mix_FadeOutChannel(kVoiceChannel, kFadeMs); }

void MixerAudio::setMusicGain(float gain) {
    Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

int MixerAudio::channelOf(EffectId id) const {
    auto it = channels_.find(id);
    return it != channels_.end() && Mix_Playing(it->second) ? it->second : -1;
}

}  // namespace engine::sdl
