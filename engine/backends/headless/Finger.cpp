/*
 * Plays gestures as queued touches, each followed by one director step. All of them go through
 * touch(), and a tap or drag stopped early sends no Ended.
 */
#include "engine/backends/headless/Finger.h"

#include <utility>

#include "engine/backends/headless/Headless.h"
#include "engine/core/input/EventDispatcher.h"

namespace engine::headless {

Finger::Finger(Director& director, AfterFrame afterFrame) : director_(director), afterFrame_(std::move(afterFrame)) {}

bool Finger::touch(TouchPhase phase, Vec2 at) {
    director_.queueTouch(phase, at);
    director_.step(kFrame);
    return !afterFrame_ || afterFrame_();
}

bool Finger::down(Vec2 at) { return touch(TouchPhase::Began, at); }
bool Finger::move(Vec2 at) { return touch(TouchPhase::Moved, at); }
bool Finger::up(Vec2 at) { return touch(TouchPhase::Ended, at); }
bool Finger::cancel(Vec2 at) { return touch(TouchPhase::Cancelled, at); }

bool Finger::tap(Vec2 at) { return down(at) && up(at); }

bool Finger::drag(Vec2 from, Vec2 to, int moves) {
    if (!down(from)) return false;
    // Counting from 1 avoids a second event at `from`: 4 moves give k = 0.25, 0.5, 0.75, 1. With 0
    // moves nothing is divided and the finger lifts at `to`.
    for (int i = 1; i <= moves; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(moves);
        if (!move(from + (to - from) * k)) return false;
    }
    return up(to);
}

}  // namespace engine::headless
