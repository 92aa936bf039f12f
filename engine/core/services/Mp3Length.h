#pragma once
// How long an MP3 file plays, read from its frame headers: what the sound
// engine needs to know when a spoken line ends without asking the device
// (headless, there is none), so that a replay hears every line end at the
// same frame.
#include <optional>
#include <string>

namespace engine {

// Seconds of sound in the MPEG audio data (layers I-III, MPEG 1, 2 and 2.5),
// counting every frame after an ID3v2 tag and leaving out the encoder's
// Xing/Info frame. Nothing when the bytes hold no frame at all.
std::optional<double> mp3Length(const std::string& bytes);

}  // namespace engine
