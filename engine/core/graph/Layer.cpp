/*
 * Sets up full-screen layers and scenes and links a layer's touch handlers to the event
 * dispatcher. Both read the window size once, in init. A layer hears no touches until
 * addTouchListener registers a listener that forwards to the virtual handlers.
 */
#include "engine/core/graph/Layer.h"

#include <string>

#include "engine/core/director/Director.h"
#include "engine/core/input/EventDispatcher.h"

namespace engine {

namespace {
// Nodes start with a centred anchor; (0, 0) puts the lower-left corner on the position instead.
void fillDesignSpace(Node& node) {
    node.setAnchorPoint({0, 0});
    node.setPosition(0, 0);
    node.setContentSize(Director::instance().getWinSize());
}
}  // namespace

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    fillDesignSpace(*this);
    return true;
}

EventListenerTouchOneByOne* Layer::addTouchListener(bool swallow) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // The lambdas hold a bare `this`; ~Node removes the listeners registered for it.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return listener;
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    fillDesignSpace(*this);
    return true;
}

// The first child in drawing order, not the first added, so one at z -1 comes first.
std::string Scene::displayName() const {
    const auto& kids = getChildren();
    return kids.empty() ? std::string(typeName()) : std::string(kids.front()->typeName());
}

}  // namespace engine
