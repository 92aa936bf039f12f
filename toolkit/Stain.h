#pragma once
// A mark that a rubbing tool washes off: it fades a little on the strokes
// that count but never below a faint trace, so the child sees there is still
// work to do, and it vanishes only when the task is done.
#include <cstdint>

#include "engine/core/graph/Node.h"

class Stain {
public:
    // Opacity a stain fades to while it is being rubbed, out of 255.
    static constexpr int kFaintest = 20;

    void attach(engine::Node* node) { node_ = node; }
    engine::Node* node() const { return node_; }

    // One stroke's worth of washing: `by` less opacity while it is above the trace.
    void wear(int by) {
        const int now = node_->getOpacity();
        if (now > kFaintest) node_->setOpacity(static_cast<std::uint8_t>(now - by));
    }
    // The task is done: nothing of it is left.
    void wash() { node_->setOpacity(0); }

private:
    engine::Node* node_ = nullptr;  // owned by the scene graph
};
