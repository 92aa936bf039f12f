#pragma once
// Timed actions: values composed into the timed text of a scene — wait,
// move, scale, call — and run on a node. Each finite action maps its
// progress t in [0, 1] onto the node (`update`); the manager steps them once
// a frame. Times are kept in double so a sequence of whole 1/60 s frames
// lands on its marks without drift.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Binds the action to its node and takes the node's current state as the start.
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is stopped.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    Node* getTarget() const { return target_; }

protected:
    Node* target_ = nullptr;
};

class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(double dt) override;
    // t in [0, 1] (eased actions may pass values that go back and forth).
    virtual void update(double t) = 0;

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
    double elapsed_ = 0;
    bool firstStep_ = true;
};

// Time comparisons allow for the rounding of summed frame steps.
constexpr double kTimeEpsilon = 1e-9;

class DelayTime : public FiniteTimeAction {
public:
    explicit DelayTime(double d) : FiniteTimeAction(d) {}
    void update(double) override {}
};

class MoveTo : public FiniteTimeAction {
public:
    MoveTo(double d, Vec2 to) : FiniteTimeAction(d), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 from_, to_;
};

class MoveBy : public FiniteTimeAction {
public:
    MoveBy(double d, Vec2 by) : FiniteTimeAction(d), by_(by) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 from_, by_;
};

class ScaleTo : public FiniteTimeAction {
public:
    ScaleTo(double d, float sx, float sy) : FiniteTimeAction(d), toX_(sx), toY_(sy) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class RotateBy : public FiniteTimeAction {
public:
    RotateBy(double d, float degrees) : FiniteTimeAction(d), by_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    float from_ = 0, by_;
};

// Fades opacity from where it is to `to` (255 fades in, 0 fades out).
class FadeTo : public FiniteTimeAction {
public:
    FadeTo(double d, int to) : FiniteTimeAction(d), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    int from_ = 255, to_;
};

class CallFunc : public FiniteTimeAction {
public:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    void update(double t) override;
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        called_ = false;
    }

private:
    std::function<void()> fn_;
    bool called_ = false;
};

// Runs its actions one after another; its duration is their sum.
class Sequence : public FiniteTimeAction {
public:
    explicit Sequence(std::vector<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    void enter(int i);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // end time of each action
    std::vector<bool> started_;
    int current_ = -1;          // the action now running, -1 before the first
};

// Runs its action `times` times back to back.
class Repeat : public FiniteTimeAction {
public:
    Repeat(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(double dt) override;

private:
    RefPtr<FiniteTimeAction> inner_;
};

// Eases the wrapped action over its whole duration.
class EaseAction : public FiniteTimeAction {
public:
    using Curve = double (*)(double);
    EaseAction(FiniteTimeAction* inner, Curve curve);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    Curve curve_;
};

double bounceOut(double t);
double easeBounceIn(double t);
double easeBounceInOut(double t);

// Builders that read like the timed text of a scene. Each returns a new
// action handed to the autorelease pool.
namespace act {
FiniteTimeAction* wait(double seconds);
FiniteTimeAction* moveTo(double seconds, Vec2 to);
FiniteTimeAction* moveBy(double seconds, Vec2 by);
FiniteTimeAction* scaleTo(double seconds, float scale);
FiniteTimeAction* scaleTo(double seconds, float sx, float sy);
FiniteTimeAction* rotateBy(double seconds, float degrees);
FiniteTimeAction* fadeIn(double seconds);
FiniteTimeAction* fadeOut(double seconds);
FiniteTimeAction* call(std::function<void()> fn);
FiniteTimeAction* sequence(std::initializer_list<FiniteTimeAction*> steps);
FiniteTimeAction* sequence(std::vector<FiniteTimeAction*> steps);
FiniteTimeAction* repeat(FiniteTimeAction* action, unsigned times);
Action* forever(FiniteTimeAction* action);
FiniteTimeAction* bounceIn(FiniteTimeAction* action);
FiniteTimeAction* bounceInOut(FiniteTimeAction* action);
}  // namespace act

}  // namespace engine
