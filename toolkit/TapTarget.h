#pragma once
// A piece the child taps away: a germ under the lens, a thing that hides the
// key. It answers only while it is tappable and only to a touch that begins
// on its box; once taken it answers no more, so a second tap on a piece that
// is already going does nothing.
#include "engine/core/graph/Node.h"

class TapTarget {
public:
    // A fresh piece waits until the level offers it.
    void attach(engine::Node* node) {
        node_ = node;
        tappable_ = false;
    }
    engine::Node* node() const { return node_; }

    void setTappable(bool tappable) { tappable_ = tappable; }
    bool tappable() const { return tappable_; }

    // A touch began at `at`, and `box` is the piece's box in the same space.
    // When the piece is tappable and the touch lies in the box, it stops being
    // tappable and stops its actions (its pulse, shake or wander), and this
    // answers true.
    bool take(engine::Vec2 at, const engine::Rect& box);
    // The same for a piece whose box in its parent's space is the one to
    // touch (the parent stands where the level's layer is).
    bool take(engine::Vec2 at);

private:
    engine::Node* node_ = nullptr;  // owned by the scene graph
    bool tappable_ = false;
};

// A taken piece shrinks to nothing where it stands.
void shrinkAway(engine::Node* node, double seconds = 0.5);
