#pragma once
// The resource pack as the checks see it: the manifest's entries and the
// generated files, decoded the way a player's device would need them.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pack {

struct Picture {
    std::string path;
    int width = 0, height = 0;  // as the manifest promises
    // Set for a frame of a frame animation.
    std::string animationPrefix, startsFrom;
    int frame = -1, frameCount = 0;
    // The edges ("left", "right", "top", "bottom") that the picture's content
    // is meant to run into: a background, a panel cut to the screen, a piece
    // that joins another picture there.
    std::set<std::string> bleed;
};

struct Manifest {
    std::map<std::string, Picture> pictures;
    std::vector<std::string> sounds;
    std::vector<std::string> duplicates;  // paths named more than once
    bool has(const std::string& path) const;
};

// Throws std::runtime_error when the manifest cannot be read.
Manifest readManifest(const std::string& file);

// The generated file of a path inside the pack ("" when it is not there).
std::string packFile(const std::string& path);

// A PNG decoded with cairo; nullopt when it does not decode.
struct Image {
    int width = 0, height = 0;
    // Alpha 0 … 255 of the pixel at (x, y), y counted from the top.
    std::vector<unsigned char> alpha;
    // Premultiplied ARGB of each pixel, as cairo keeps it.
    std::vector<std::uint32_t> argb;
    int alphaAt(int x, int y) const { return alpha[static_cast<std::size_t>(y * width + x)]; }
};
std::optional<Image> decodePng(const std::string& file);

// Pictures of the pack laid on the 640 x 960 design space, each centred on
// its point (y up), in order; nullopt when one does not decode.
struct Placed {
    std::string path;
    double x, y;
};
std::optional<Image> composeOnScreen(const std::vector<Placed>& pictures);

// An MP3 decoded with LAME's decoder; nullopt when it has no valid first frame.
struct Sound {
    int sampleRate = 0, channels = 0;
    long samples = 0;  // per channel
    int peak = 0;      // largest absolute sample, 0 … 32768
    // The left channel's first and last samples, where a loop wraps round.
    std::vector<short> head, tail;
    double seconds() const { return sampleRate ? static_cast<double>(samples) / sampleRate : 0; }
};
std::optional<Sound> decodeMp3(const std::string& file);

}  // namespace pack
