#pragma once
// One finger on the design space, the way a child's goes: every touch event
// reaches the game in a frame of its own, and that frame is stepped at once,
// in exactly 1/60 s. The script player and the tests both play with it, so a
// tap or a drag in a test is the very same gesture as in a replayed script.
// One touch at a time, as the engine's dispatch has it.
#include <functional>

#include "engine/core/director/Director.h"
#include "engine/core/base/Math.h"

namespace engine::headless {

class Finger {
public:
    // Runs after every frame a gesture steps; false stops the gesture there
    // (a script played in a window stops when the window closes).
    using AfterFrame = std::function<bool()>;

    explicit Finger(Director& director, AfterFrame afterFrame = nullptr);

    // Each touch event, then one frame. False when `afterFrame` said stop.
    bool down(Vec2 at);
    bool move(Vec2 at);
    bool up(Vec2 at);
    bool cancel(Vec2 at);
    // Down, then up at the same point: two frames.
    bool tap(Vec2 at);
    // Down at `from`; `moves` moves evenly spaced along the line, the last
    // one at `to`; up at `to`. A frame for each.
    bool drag(Vec2 from, Vec2 to, int moves);

private:
    bool touch(TouchPhase phase, Vec2 at);

    Director& director_;
    AfterFrame afterFrame_;
};

}  // namespace engine::headless
