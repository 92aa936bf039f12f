#pragma once
// The pack's sounds as the game hears them: decoded by SDL2_mixer, opened
// the way the game's mixer opens it, on SDL's dummy audio driver so that no
// sound card is needed. SDL2_mixer decodes MP3 through its own path (it
// honours the encoder delay and padding that LAME writes in its info tag),
// which may differ from LAME's own decoder.
#include <optional>
#include <string>
#include <vector>

namespace pack {

// The left channel of what the mixer makes of a file, in -32768 … 32767.
struct Pcm {
    int rate = 0;
    std::vector<short> samples;
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Empty when the mixer opened; why it did not otherwise.
    const std::string& error() const { return error_; }

    // The file loaded as the game loads an effect (a whole chunk in memory);
    // nullopt when it does not load.
    std::optional<Pcm> decode(const std::string& file) const;

    // The file played as the game plays its music, looping for ever, from
    // `fromSeconds` on: what the mixer puts out in the next `seconds` (the
    // dummy driver keeps real time, so this takes that long), starting with
    // whatever silence it mixed before the music began. nullopt when it does
    // not play.
    std::optional<Pcm> playLooped(const std::string& file, double fromSeconds, double seconds) const;

private:
    std::string error_;
};

}  // namespace pack
