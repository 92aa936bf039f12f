#pragma once
// A committed replay script played in this process, from launch, as the
// runner plays it headless with `--host manual`: the real pack, silent
// sound, a scratch folder of its own for settings and photos, every frame
// drawn by the renderer given. What happens after each frame is the
// caller's: timing it (the benchmarks), comparing renderers (the window
// tests).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/render/Render.h"

struct ScriptReplay {
    std::string script;     // the script file
    std::string resources;  // the pack
    int width = 640, height = 960;
    std::shared_ptr<engine::RenderBackend> renderer;  // draws every frame (none: nothing drawn)
    std::function<void()> launched;                   // the game launched, before the first frame
    std::function<bool()> afterFrame;                 // false stops the replay
    std::function<void()> finished;                   // after the last frame, before the scenes go
};

// False, with `error`, when the script cannot be read or one of its commands fails.
bool replayScript(const ScriptReplay& replay, std::string& error);
