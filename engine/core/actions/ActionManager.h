#pragma once
// Steps every running action once a frame, in the order they were started.
// An action started during a frame is first stepped in the next one, so a
// 1 s move begun by a tap ends exactly 60 frames later.
#include <cstdint>
#include <vector>

#include "engine/core/actions/Action.h"
#include "engine/core/base/Ref.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    std::size_t size() const;

    // Steps the actions of running, unpaused nodes by dt (frame `frame`).
    void update(double dt, std::uint64_t frame);
    void setCurrentFrame(std::uint64_t frame) { frame_ = frame; }

private:
    struct Entry {
        RefPtr<Node> target;
        RefPtr<Action> action;
        std::uint64_t addedInFrame;
        bool removed;
    };
    void compact();
    std::vector<Entry> entries_;
    std::uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace engine
