/*
 * Follows one touch at a time and hands each phase of it to the registered listeners whose nodes
 * have a place in the drawing order. Registration only marks a listener and appends it to the
 * list; each dispatch picks and sorts its own copy of that list. Watchers are called first, then
 * the other listeners from the highest rank down. A claim made at the start of a touch decides who
 * hears its moves and its end. Removal clears the marks at once, while the entries themselves go
 * in purge.
 */
#include "engine/core/input/EventDispatcher.h"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener,
                                                             Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->registered_ = true;
    listener->claimed_ = false;
    listener->watcher_ = false;
    listener->target_ = node;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addTouchWatcher(EventListenerTouchOneByOne* watcher, Node* node) {
    // Checked before the call below, because that call leaves a registered listener alone and the
    // last line would then turn it into a watcher.
    if (!watcher || watcher->registered_) return;
    addEventListenerWithSceneGraphPriority(watcher, node);
    // With a null node nothing was registered, so the flag stays false.
    watcher->watcher_ = watcher->registered_;
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    if (!listener) return;
    listener->registered_ = false;
    listener->claimed_ = false;
    purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    for (auto& l : listeners_)
        if (l->target_ == node) {
            l->registered_ = false;
            l->claimed_ = false;
            l->target_ = nullptr;  // the node may be going away
        }
    purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) {
        l->registered_ = false;
        l->claimed_ = false;
    }
    purge();
}

void EventDispatcher::reset() {
    removeAllEventListeners();
    // Moves and ends still to come from the dropped touch are ignored until the next Began.
    touchActive_ = false;
}

std::size_t EventDispatcher::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(
        listeners_.begin(), listeners_.end(), [](const auto& l) { return l->registered_; }));
}

void EventDispatcher::purge() {
    // This is a count and not a flag, so that a dispatch started from inside a handler does not
    // purge while the outer one is still running.
    if (dispatching_ > 0) return;  // dropped once the dispatch ends
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const auto& l) { return !l->registered_; }),
                     listeners_.end());
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 location, const DrawOrder* order) {
    // Single touch: a second finger going down while one is held is ignored,
    // and so are moves and ends that belong to no touch.
    if (phase == TouchPhase::Began) {
        if (touchActive_) return;
        touchActive_ = true;
        touch_.id_ = ++nextTouchId_;
        touch_.start_ = touch_.previous_ = touch_.location_ = location;
        // A touch that ended with no order given never reached the loop that lets go of claims, so
        // old ones are cleared here.
        for (auto& l : listeners_) l->claimed_ = false;
    } else {
        if (!touchActive_) return;
        touch_.previous_ = touch_.location_;
        touch_.location_ = location;
    }
    const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // Done before the early return, so a touch that ends while nobody can hear it still makes room
    // for the next one.
    if (ends) touchActive_ = false;
    if (!order) return;

    // Order of asking: reverse drawing order of the listeners' nodes.
    const DrawOrder& rank = *order;
    // Handlers may add or remove listeners, which can move the contents of listeners_. This copy
    // stays put and its references keep each listener alive; one added by a handler waits for the
    // next event.
    std::vector<RefPtr<EventListenerTouchOneByOne>> asked;
    for (auto& l : listeners_)
        if (l->registered_ && l->target_ && rank.count(l->target_)) asked.push_back(l);
    // Listeners on the same node keep the order in which they were registered.
    std::stable_sort(asked.begin(), asked.end(), [&](const auto& a, const auto& b) {
        return rank.at(a->target_) > rank.at(b->target_);
    });

    ++dispatching_;
    Event event;
    for (auto& w : asked) {
        if (!w->watcher_ || !w->registered_) continue;
        switch (phase) {
            case TouchPhase::Began:
                if (w->onTouchBegan) w->onTouchBegan(&touch_, &event);
                break;
            case TouchPhase::Moved:
                if (w->onTouchMoved) w->onTouchMoved(&touch_, &event);
                break;
            case TouchPhase::Ended:
                if (w->onTouchEnded) w->onTouchEnded(&touch_, &event);
                break;
            case TouchPhase::Cancelled:
                if (w->onTouchCancelled) w->onTouchCancelled(&touch_, &event);
                break;
        }
    }
    for (auto& l : asked) {
        if (l->watcher_ || !l->registered_) continue;  // watchers have heard; removed by an earlier handler
        if (phase == TouchPhase::Began) {
            const bool claims = l->onTouchBegan && l->onTouchBegan(&touch_, &event);
            // A listener that removed itself in its own began handler gets no claim and swallows
            // nothing, so the next one is asked.
            if (claims && l->registered_) {
                l->claimed_ = true;
                if (l->swallow_) break;
            }
            continue;
        }
        if (!l->claimed_) continue;
        if (phase == TouchPhase::Moved) {
            if (l->onTouchMoved) l->onTouchMoved(&touch_, &event);
        } else {
            l->claimed_ = false;
            auto& handler = phase == TouchPhase::Ended ? l->onTouchEnded : l->onTouchCancelled;
            if (handler) handler(&touch_, &event);
        }
        // Listeners above may have claimed without swallowing. With A at rank 5 claiming, B at 3
        // claiming and swallowing, and C at 1, the start reaches A and B; a move then goes to A
        // and B and stops before C.
        if (l->swallow_) break;
    }
    --dispatching_;
    purge();
}

}  // namespace engine
