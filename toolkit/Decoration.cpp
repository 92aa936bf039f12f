/*
 * Turns a list of legs into one looping action and starts it on a newly placed sprite.
 */
#include "toolkit/Decoration.h"

using namespace engine;

namespace {

FiniteTimeAction* legAction(const Leg& leg) {
    switch (leg.kind) {
        case Leg::Kind::MoveTo: return act::moveTo(leg.seconds, leg.to);
        case Leg::Kind::Turn: return act::rotateBy(leg.seconds, leg.degrees);
        case Leg::Kind::Rest: break;
    }
    // A Rest leg breaks out of the switch to land here.
    return act::wait(leg.seconds);
}

}  // namespace

Action* roundOf(const std::vector<Leg>& legs) {
    std::vector<FiniteTimeAction*> steps;
    steps.reserve(legs.size());
    for (const Leg& leg : legs) steps.push_back(legAction(leg));
    return act::forever(act::sequence(std::move(steps)));
}

Sprite* decorate(Node* parent, const Decoration& decoration) {
    Sprite* sprite = place(parent, decoration.placed);
    sprite->setAnchorPoint(decoration.anchor);
    // Without legs the sprite just stands, and no empty sequence is built for it.
    if (!decoration.legs.empty()) sprite->runAction(roundOf(decoration.legs));
    return sprite;
}
