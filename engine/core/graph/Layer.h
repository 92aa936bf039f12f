#pragma once
// Scenes and layers: full-screen nodes whose origin is the design space's
// lower-left corner. A layer has the four single-touch handlers that a
// touch listener can be connected to.
#include "engine/core/graph/Node.h"

namespace engine {

class Touch;
class Event;
class EventListenerTouchOneByOne;

class Layer : public Node {
public:
    static Layer* create();
    const char* typeName() const override { return "Layer"; }
    bool init() override;

    // Connects a single-touch listener to the four handlers below, asked
    // with this layer's scene-graph priority, and returns it.
    EventListenerTouchOneByOne* addTouchListener(bool swallow);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
};

class Scene : public Node {
public:
    static Scene* create();
    const char* typeName() const override { return "Scene"; }
    bool init() override;
    // The name a scene goes by in logs: the type of its first child (the game's layer).
    virtual std::string displayName() const;
};

}  // namespace engine
