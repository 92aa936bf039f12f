/*
 * Settles whether a touch takes a piece, and shrinks a node away.
 */
#include "toolkit/TapTarget.h"

#include "engine/core/actions/Action.h"

using namespace engine;

bool TapTarget::take(Vec2 at, const Rect& box) {
    if (!tappable_ || !node_ || !box.containsPoint(at)) return false;
    tappable_ = false;
    node_->stopAllActions();
    return true;
}

// The null test comes first, as the box is read from the node.
bool TapTarget::take(Vec2 at) { return node_ && take(at, node_->getBoundingBox()); }

void shrinkAway(Node* node, double seconds) { node->runAction(act::scaleTo(seconds, 0.0f)); }
