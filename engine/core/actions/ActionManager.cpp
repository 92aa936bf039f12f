/*
 * Keeps the running actions and steps them once per update, in the order they were added.
 * Callbacks run by a step may add or remove actions, so removal first marks an entry and stops its
 * action; compact erases marked entries once no update is walking the list. Until then an entry
 * holds on to its node and action, and the counts skip it.
 */
#include "engine/core/actions/ActionManager.h"

#include <algorithm>

#include "engine/core/graph/Node.h"  // it keeps each action's node alive and asks whether it runs

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    RefPtr<Action> keep(action);
    action->startWithTarget(target);
    // Stamped with the last frame seen, so an action added while update runs isn't stepped in that
    // same frame.
    entries_.push_back({RefPtr<Node>(target), keep, frame_, false});
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (e.action.get() == action && !e.removed) {
            e.removed = true;
            e.action->stop();
        }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    bool any = false;
    for (auto& e : entries_)
        if (e.target.get() == target && !e.removed) {
            e.removed = true;
            e.action->stop();
            any = true;
        }
    if (any) compact();
}

void ActionManager::removeAllActions() {
    for (auto& e : entries_)
        if (!e.removed) {
            e.removed = true;
            e.action->stop();
        }
    compact();
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.target.get() == target && !e.removed;
    }));
}

std::size_t ActionManager::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::compact() {
    if (updating_) return;
    // Dropping an entry may free its node; take them out of the list first.
    std::vector<Entry> dropped;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    std::move(keep, entries_.end(), std::back_inserter(dropped));
    entries_.erase(keep, entries_.end());
}

void ActionManager::update(double dt, std::uint64_t frame) {
    frame_ = frame;
    updating_ = true;
    // Actions started by what runs here join the list behind this count.
    const std::size_t count = entries_.size();
    // Goes by index, since an action added during a step can reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].addedInFrame == frame) continue;
        Node* target = entries_[i].target.get();
        // An action on a paused or inactive node keeps its place and progress; its time just
        // stands still.
        if (!target->isRunning() || target->isPaused()) continue;
        RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        // The step may have removed this action, which already stopped it, so the flag is tested
        // again to avoid a second stop.
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
