#pragma once
// The soak: the game played headless from scene to scene for a long time,
// each scene left with work still pending — its advert unanswered, a tool
// held mid-drag, the photo's capture not yet back — and what the process
// holds counted at each return to the level map. Shared by the soak test
// (the counts come back to their baseline) and the benchmark (the memory).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/sdl/SdlRenderer.h"
#include "tests/support/GameSession.h"

struct LiveCounts {
    // Textures: those in use; the cache may keep unused ones until it is swept.
    std::size_t nodes = 0, textures = 0, listeners = 0, selectors = 0, actions = 0;
    // The renderer's pictures decoded ahead of a fade, and its decoder threads.
    std::size_t decodedAhead = 0, decoderThreads = 0;
    bool operator==(const LiveCounts&) const = default;
};
std::string describe(const LiveCounts& c);

class Soak {
public:
    Soak();
    ~Soak();

    // One round from the map and back to it: a level (place 1 … 6 in turn)
    // through its button, left mid-drag with its advert up; the photo scene,
    // left with a capture pending; the map again. Three scene switches.
    // False (with a reason) when the round could not be played as planned.
    bool round(std::string& why);
    // Scene switches so far (each a scene handed to the engine).
    std::size_t switches() const { return switches_; }

    // Counted on the map, once the fade is over and the frame's leftovers freed.
    LiveCounts count() const;
    // The process's resident memory, in bytes.
    static std::size_t residentBytes();

private:
    bool settle(const std::string& scene, std::string& why);
    bool lastReaderJoined(std::string& why);
    std::optional<GameSession> session_;
    std::shared_ptr<engine::sdl::SdlRenderer> renderer_;
    std::size_t switches_ = 0;
    int place_ = 0;
};
