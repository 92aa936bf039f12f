// The manifest: every picture and sound the game names, with the recipe that
// makes it. Parsed with Jansson; the JSON document stays alive as long as the
// Manifest so that recipes can be read in place.
#pragma once

#include <jansson.h>

#include <string>
#include <vector>

namespace respack {

struct PictureEntry {
    std::string path;
    int w = 0, h = 0;
    const json_t* draw = nullptr;  // the recipe; "fn" names the routine
    std::string description;
};

struct SoundEntry {
    std::string path;
    const json_t* synth = nullptr;  // the recipe; "fn" names the instrument
    std::string text;               // a spoken line's words ("fn": "speech")
    std::string description;
};

class Manifest {
public:
    // Throws std::runtime_error with the line of the fault when unreadable.
    explicit Manifest(const std::string& file);
    ~Manifest();
    Manifest(const Manifest&) = delete;
    Manifest& operator=(const Manifest&) = delete;

    const std::vector<PictureEntry>& pictures() const { return pictures_; }
    const std::vector<SoundEntry>& sounds() const { return sounds_; }

private:
    json_t* root_ = nullptr;
    std::vector<PictureEntry> pictures_;
    std::vector<SoundEntry> sounds_;
};

}  // namespace respack
