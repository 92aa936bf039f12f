/*
 * Opens SDL's audio device through SDL_mixer and returns the left channel of what it loads or
 * plays as 16-bit samples. The constructor keeps a failure in error_, and while that is set both
 * decode and playLooped answer nullopt. decode reads a chunk held in memory, while playLooped lets
 * the audio thread fill a Capture through keepLeft and polls it until enough has arrived.
 */
#include "Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace pack {

namespace {
// As the game's mixer opens the device: the default rate and format, stereo,
// 1024-sample buffers.
constexpr int kChannels = 2, kBuffer = 1024;

// The audio thread appends to left while playLooped reads its size, so both take the lock; wanted
// is set before the hook goes in.
struct Capture {
    std::mutex lock;
    std::vector<short> left;
    std::size_t wanted = 0;
};

// Runs after each mixed buffer and stops storing at wanted. For 2 s at 44100 Hz wanted is 88200:
// 86 buffers of 1024 frames give 88064, and the 87th adds its first 136.
void keepLeft(void* data, Uint8* stream, int bytes) {
    auto* capture = static_cast<Capture*>(data);
    std::lock_guard guard(capture->lock);
    const auto frames = static_cast<std::size_t>(bytes) / (kChannels * sizeof(short));
    for (std::size_t i = 0; i < frames && capture->left.size() < capture->wanted; ++i) {
        short s;
        std::memcpy(&s, stream + i * kChannels * sizeof(short), sizeof s);
        capture->left.push_back(s);
    }
}

int openRate() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) ? rate : 0;
}
}  // namespace

Mixer::Mixer() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("SDL audio: ") + SDL_GetError();
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, kChannels, kBuffer) != 0) {
        error_ = std::string("SDL_mixer: ") + Mix_GetError();
        return;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // keepLeft and decode step through interleaved pairs of shorts, so another layout would be
    // misread.
    if (format != AUDIO_S16SYS || channels != kChannels) error_ = "the mixer opened in another format than asked";
}

Mixer::~Mixer() {
    if (openRate()) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<Pcm> Mixer::decode(const std::string& file) const {
    if (!error_.empty() || file.empty()) return std::nullopt;
    // Loading converts the file to the opened device's format, which is why openRate is also the
    // chunk's rate.
    std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(Mix_LoadWAV(file.c_str()), Mix_FreeChunk);
    if (!chunk) return std::nullopt;
    Pcm pcm;
    pcm.rate = openRate();
    const std::size_t frames = chunk->alen / (kChannels * sizeof(short));
    pcm.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) std::memcpy(&pcm.samples[i], chunk->abuf + i * kChannels * sizeof(short), sizeof(short));
    return pcm;
}

std::optional<Pcm> Mixer::playLooped(const std::string& file, double fromSeconds, double seconds) const {
    if (!error_.empty() || file.empty()) return std::nullopt;
    std::unique_ptr<Mix_Music, decltype(&Mix_FreeMusic)> music(Mix_LoadMUS(file.c_str()), Mix_FreeMusic);
    if (!music) return std::nullopt;
    Capture capture;
    capture.wanted = static_cast<std::size_t>(seconds * openRate());
    // Started at the position in one call (a fade of no length), so not one
    // buffer is mixed from the start of the tune first.
    Mix_SetPostMix(keepLeft, &capture);
    const bool playing = Mix_FadeInMusicPos(music.get(), -1, 0, fromSeconds) == 0;
    // Bounds the wait if the device stalls: 3 s of sound may take up to 17 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 4 + 5);
    while (playing && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard guard(capture.lock);
            if (capture.left.size() >= capture.wanted) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The hook points at the local capture, so it must be removed before this function returns.
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    std::lock_guard guard(capture.lock);
    if (!playing || capture.left.size() < capture.wanted) return std::nullopt;
    Pcm pcm;
    pcm.rate = openRate();
    pcm.samples = capture.left;
    return pcm;
}

}  // namespace pack
