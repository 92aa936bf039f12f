// Spoken lines for the pack: Festival's US English HTS voice says the words
// offline, and the result is tidied (silence trimmed, level set, turned into
// the speaker's voice) to mono PCM at the pack's rate, ready for LAME like
// every other sound. The doctor speaks in the voice as it is; the girl in the
// same voice pitched up, so a child hears two people.
#pragma once

#include <string>
#include <vector>

namespace respack {

struct SpeechSettings {
    std::string text2wave;  // Festival's text2wave program
    std::string cacheDir;   // Festival's output kept by the words' hash; "" keeps none
};

// Throws std::runtime_error for an unknown speaker or when Festival fails.
std::vector<float> speak(const std::string& words, const std::string& speaker, const SpeechSettings& settings);

}  // namespace respack
