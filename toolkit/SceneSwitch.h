#pragma once
// How a handler leaves its scene. Every move between scenes takes these
// steps, in this order, with the ones it asks for:
//   1. stop the actions of the scene's layer itself (its children keep theirs);
//   2. stop all effects and play the click (as often as `clicks` says);
//   3. remove every event listener: from here on no touch reaches the old scene;
//   4. the scene's own clean-up (disable the pressed button, mark a level …);
//   5. build the next scene — its own listeners are registered now, so they survive 3;
//   6. hand it to the engine inside a fade through black of `fade` seconds
//      (then, when asked, stop all effects once more: the click is cut short).
#include <functional>

#include "engine/core/graph/Layer.h"

struct SceneMove {
    bool stopLayerActions = true;
    int clicks = 1;
    bool removeListeners = true;
    std::function<void()> cleanup;
    double fade = 0.8;
    bool stopEffectsAfter = false;
};

inline constexpr const char* kClickSound = "sounds/Selection.mp3";

void moveToScene(engine::Layer& from, const SceneMove& move, const std::function<engine::Scene*()>& build);
