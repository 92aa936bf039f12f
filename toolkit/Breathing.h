#pragma once
// How the levels' characters stand at rest: a breath in over 1 s, out over
// 1 s, a second's pause, for ever. Only the depth of the breath differs.
#include "engine/core/actions/Action.h"
#include "engine/core/graph/Node.h"

inline void breathe(engine::Node* node, float deepest) {
    namespace act = engine::act;
    node->runAction(act::forever(act::sequence({act::scaleTo(1.0, deepest), act::scaleTo(1.0, 1.0f), act::wait(1.0)})));
}
