/*
 * Gives layers and scenes a common start: init puts the node at the origin with a zero anchor and
 * the director's window size, and the default touch handlers do nothing.
 */
#include "engine/core/Layer.h"

#include <string>

#include "engine/core/Director.h"

namespace engine {

namespace {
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

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    fillDesignSpace(*this);
    return true;
}

// An empty scene gives its own type name; otherwise the front child names the scene, so child
// order matters.
std::string Scene::displayName() const {
    const auto& kids = getChildren();
    return kids.empty() ? std::string(typeName()) : std::string(kids.front()->typeName());
}

}  // namespace engine
