#pragma once
// The two halves of every "drag a tool over something" task.
//
// DraggedTool: a tool the child drags. It can be grabbed only while it is
// ready, and only by a touch that begins on it; a finger that starts
// elsewhere and slides over it takes nothing. While held it follows the
// finger; where it is let go, it stays.
//
// StrokeCounter: counts the moves that rub the tool over its target, up to
// a goal, with a milestone every so many strokes. The task ends on the first
// move after the goal is reached (wherever the finger is then), so a finger
// lifted right after the last stroke leaves the task open until the next drag.
#include "engine/core/graph/Node.h"

class DraggedTool {
public:
    void attach(engine::Node* node) { node_ = node; }
    engine::Node* node() const { return node_; }

    void setReady(bool ready) { ready_ = ready; }
    bool ready() const { return ready_; }
    bool held() const { return held_; }

    // A touch began at `at`: grabs the tool when it is ready and the touch
    // lies on it, stopping its actions (its pulse ends where it is).
    bool grab(engine::Vec2 at);
    // The finger moved: while the tool is ready and held, it is put where
    // the finger is and this answers true.
    bool follow(engine::Vec2 at);
    // The finger lifted: true when it was holding the tool.
    bool release();
    // The task is over: the tool is neither ready nor held any more.
    void finish() { ready_ = held_ = false; }

private:
    engine::Node* node_ = nullptr;  // owned by the scene graph
    bool ready_ = false;
    bool held_ = false;
};

class StrokeCounter {
public:
    enum class Rub {
        Missed,     // not over the target: nothing counted
        Counted,    // one more stroke
        Milestone,  // one more stroke, and a multiple of the milestone
        Done,       // the move after the goal: the task is over, counting starts afresh
    };

    explicit StrokeCounter(int goal = 400, int milestone = 30) : goal_(goal), milestone_(milestone) {}

    // One move of the held tool; `touching` says whether it is over its target.
    Rub rub(bool touching);
    int count() const { return count_; }
    void reset() { count_ = 0; }

private:
    int goal_;
    int milestone_;
    int count_ = 0;
};
