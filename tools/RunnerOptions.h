#pragma once
// The runner's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct RunnerOptions {
    bool headless = false;
    bool drawEveryFrame = false;  // headless: draw every frame, not only those a capture takes
    bool software = false;        // window: SDL's software renderer, not the GPU
    int width = 640, height = 960;
    std::string resources;  // "" until defaulted
    std::string writable;   // "" until defaulted
    std::string script;
    std::string events;
    bool manualAds = false;
    std::uint64_t seed = 1;
    std::string moreAppsLink;
    bool allowOpen = false;
    std::string galleryDir;
    bool help = false;
    bool version = false;
    bool muteMusic = false;    // start with the music off (and keep it so)
    bool muteEffects = false;  // start with the sound effects off
    bool muteVoice = false;    // start with the voice off
};

// Parses argv (without the program name). On failure returns nullopt and
// puts a one-line reason in `error`.
std::optional<RunnerOptions> parseOptions(const std::vector<std::string>& args, std::string& error);

// The text `--help` prints.
std::string usage();
// The line `--version` prints.
std::string versionLine();

}  // namespace runner
