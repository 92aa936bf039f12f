/*
 * Keeps the grab, follow and release state of a dragged tool, and separately counts strokes.
 */
#include "toolkit/DraggedTool.h"

using namespace engine;

bool DraggedTool::grab(Vec2 at) {
    if (!ready_ || !node_ || !node_->getBoundingBox().containsPoint(at)) return false;
    held_ = true;
    node_->stopAllActions();
    return true;
}

bool DraggedTool::follow(Vec2 at) {
    if (!ready_ || !held_ || !node_) return false;
    node_->setPosition(at);
    return true;
}

bool DraggedTool::release() {
    const bool wasHeld = held_;
    held_ = false;
    return wasHeld;
}

StrokeCounter::Rub StrokeCounter::rub(bool touching) {
    if (touching && count_ < goal_) {
        // With the defaults, stroke 390 is the last milestone and stroke 400 is merely Counted;
        // the next call returns Done, touching or not.
        ++count_;
        return count_ % milestone_ == 0 ? Rub::Milestone : Rub::Counted;
    }
    if (count_ == goal_) {
        count_ = 0;
        return Rub::Done;
    }
    return Rub::Missed;
}
