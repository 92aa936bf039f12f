#pragma once
// Touch delivery. One touch at a time (a finger, or the mouse). Listeners
// are tied to a node and asked in scene-graph order, top-drawn first: a menu
// drawn above its layer is asked before the layer's own listener. The
// listener whose began handler claims a touch gets its moves and its end; a
// swallowing listener keeps the touch from those below it.
//
// Listeners may be removed (one, a node's, or all) from inside a handler:
// they stop hearing at once and are dropped when the dispatch ends; those
// added afterwards, even in the same handler, are kept.
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/base/Ref.h"

namespace engine {

class Node;

class Touch {
public:
    int id() const { return id_; }
    Vec2 getLocation() const { return location_; }          // design space
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }

private:
    friend class EventDispatcher;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {};

// Where each node that may hear a touch stands in the frame's drawing order:
// a higher place is drawn later and asked first. The nodes of the running
// scene that are running have a place; a listener of any other node is not asked.
using DrawOrder = std::unordered_map<const Node*, int>;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventListenerTouchOneByOne : public Ref {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool isRegistered() const { return registered_; }
    bool isWatcher() const { return watcher_; }
    Node* target() const { return target_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool watcher_ = false;
    bool registered_ = false;
    bool claimed_ = false;
    Node* target_ = nullptr;
};

class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    // A watcher hears every phase of every touch delivered to the scene its
    // node is in, before any listener is asked and whatever they claim or
    // swallow; it claims nothing (what its began handler answers is ignored).
    // For what only needs to know that a finger came, moved or left, such as
    // an idle timer. It is removed like any listener.
    void addTouchWatcher(EventListenerTouchOneByOne* watcher, Node* node);
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    // Forgets every listener and the touch in progress (the engine starts afresh).
    void reset();
    // Listeners still registered.
    std::size_t listenerCount() const;

    // Delivers one touch event, in design space, to the listeners of the
    // nodes placed in `order`; with no order (no scene, or a fade under way)
    // the touch is followed but nobody hears it.
    void dispatchTouch(TouchPhase phase, Vec2 location, const DrawOrder* order);

private:
    void purge();
    std::vector<RefPtr<EventListenerTouchOneByOne>> listeners_;
    int dispatching_ = 0;
    bool touchActive_ = false;
    Touch touch_;
    int nextTouchId_ = 0;
};

}  // namespace engine
