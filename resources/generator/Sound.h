// Sound synthesis for the pack: every effect and the background tune are made
// here from sines, noise and envelopes at 44.1 kHz, then encoded with LAME.
#pragma once

#include <jansson.h>

#include <string>
#include <vector>

namespace respack {

inline constexpr int kSampleRate = 44100;
// One MPEG-1 layer III frame holds this many samples.
inline constexpr int kFrameSamples = 1152;

// Renders the recipe to mono PCM in -1..1. Throws std::runtime_error for an
// unknown instrument.
std::vector<float> synthesise(const json_t* recipe);

// Encodes mono PCM to MP3 (CBR, with the LAME info tag so that gapless
// decoders can trim the encoder delay and padding exactly).
void writeMp3(const std::string& file, const std::vector<float>& pcm, int kbps);

}  // namespace respack
