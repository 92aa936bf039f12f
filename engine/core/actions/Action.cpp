/*
 * Turns elapsed seconds into changes on a node. For finite actions step adds up time and calls
 * update with progress t; simple ones blend from the state they read in startWithTarget, while
 * Sequence, Repeat and EaseAction work out a t for their inner actions and pass it down through
 * update. RepeatForever has no end, so it steps its inner action instead. Start an action before
 * its first step: that sets the target and resets the progress.
 */
#include "engine/core/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/graph/Node.h"  // an action moves, turns, scales or fades the node it runs on

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() {}

// --- finite actions ------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

bool FiniteTimeAction::isDone() const {
    // A zero-length action is past its duration from the start, so firstStep_ keeps it from
    // counting as done before it has had its one update.
    return !firstStep_ && elapsed_ >= duration_ - kTimeEpsilon;
}

void FiniteTimeAction::step(double dt) {
    firstStep_ = false;
    elapsed_ += dt;
    double t = 1;
    // Within the epsilon of the end t stays exactly 1, which the t >= 1 tests further down rely
    // on; zero duration goes straight to 1 without a division.
    if (duration_ > 0 && elapsed_ < duration_ - kTimeEpsilon) t = std::max(0.0, elapsed_ / duration_);
    update(t);
}

static float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveTo::update(double t) {
    target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveBy::update(double t) {
    target_->setPosition(lerp(from_.x, from_.x + by_.x, t), lerp(from_.y, from_.y + by_.y, t));
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(double t) { target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t)); }

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getRotation();
}
void RotateBy::update(double t) { target_->setRotation(lerp(from_, from_ + by_, t)); }

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(double t) {
    // Clamps before the cast, since a byte would wrap; a fade from 255 to 0 gives 127.5 halfway,
    // rounded to 128.
    const double v = from_ + (to_ - from_) * std::clamp(t, 0.0, 1.0);
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
}

void CallFunc::update(double t) {
    // Fires at the end of progress and once per start, even if an easing swings back and reaches
    // the end again; Repeat re-arms it by starting it again.
    if (t < 1.0 - kTimeEpsilon || called_) return;
    called_ = true;
    if (fn_) fn_();
}

// --- sequence ------------------------------------------------------------

Sequence::Sequence(std::vector<FiniteTimeAction*> actions) : FiniteTimeAction(0) {
    double end = 0;
    for (auto* a : actions) {
        // Null steps are left out here, so actions_ and ends_ keep matching indices.
        if (!a) continue;
        actions_.emplace_back(a);
        end += a->getDuration();
        ends_.push_back(end);
    }
    duration_ = end;
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = -1;
    started_.assign(actions_.size(), false);
}

void Sequence::stop() {
    if (current_ >= 0 && current_ < static_cast<int>(actions_.size())) actions_[current_]->stop();
    FiniteTimeAction::stop();
}

void Sequence::enter(int i) {
    // Starts an action when its turn comes, so a relative move begins where the one before left
    // the node. A swing back must not start it again, or it would take a new origin.
    if (started_[i]) return;
    started_[i] = true;
    actions_[i]->startWithTarget(target_);
}

void Sequence::update(double t) {
    const int n = static_cast<int>(actions_.size());
    if (n == 0) return;
    const double now = t * duration_;
    int k = 0;  // the action that runs at `now`
    if (t >= 1.0) k = n;
    else
        while (k < n - 1 && now >= ends_[k] - kTimeEpsilon) ++k;

    // Forward: everything passed over ends, so none of its steps is skipped.
    for (int i = std::max(current_, 0); i < std::min(k, n); ++i) {
        enter(i);
        actions_[i]->update(1);
    }
    if (k == n) {
        // Stays on a valid index so stop and a later swing back can still reach the last action.
        current_ = n - 1;
        return;
    }
    // Backward (an easing that swings back): later actions return to their start.
    for (int i = current_; i > k; --i)
        if (started_[i]) actions_[i]->update(0);

    current_ = k;
    enter(k);
    const double start = k == 0 ? 0 : ends_[k - 1];
    const double d = actions_[k]->getDuration();
    actions_[k]->update(d > 0 ? std::clamp((now - start) / d, 0.0, 1.0) : 1.0);
}

// --- repetition ----------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : FiniteTimeAction(action ? action->getDuration() * times : 0), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    completed_ = 0;
    if (inner_ && times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_) inner_->stop();
    FiniteTimeAction::stop();
}

void Repeat::update(double t) {
    if (!inner_ || times_ == 0) return;
    const double d = inner_->getDuration();
    if (d <= 0) {  // nothing to wait for: every run happens now
        while (completed_ < times_ && t >= 1.0) {
            inner_->update(1);
            inner_->stop();
            if (++completed_ < times_) inner_->startWithTarget(target_);
        }
        return;
    }
    const double now = t * duration_;
    // Three runs of 0.5 s at now 1.2 make two due; the third then gets 0.4. At t 1 the count is
    // taken directly, so rounding can't lose the last run.
    unsigned due = times_;
    if (t < 1.0) due = static_cast<unsigned>(std::min<double>(times_, std::floor((now + kTimeEpsilon) / d)));
    while (completed_ < due) {
        inner_->update(1);
        inner_->stop();
        if (++completed_ < times_) inner_->startWithTarget(target_);
    }
    // completed_ doesn't go down during a run, so when an easing swings back before this round the
    // clamp holds it at its start.
    if (completed_ < times_) inner_->update(std::clamp((now - completed_ * d) / d, 0.0, 1.0));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
}

void RepeatForever::step(double dt) {
    if (!inner_) return;
    inner_->step(dt);
    // A frame that ends one round carries its leftover time into the next,
    // so an endless pulse keeps its period exactly.
    for (int rounds = 0; inner_->isDone() && rounds < 64; ++rounds) {
        // Read before the restart clears elapsed_: 0.52 s into a 0.5 s round leaves 0.02 s. A
        // zero-length action's leftover never shrinks, so the 64-round cap ends the loop.
        const double leftover = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (leftover <= kTimeEpsilon) break;
        inner_->step(leftover);
    }
}

// --- easing --------------------------------------------------------------

double bounceOut(double t) {
    // Four parabolas of the same steepness: the first climbs to 1 at t = 1/2.75, the others dip to
    // 0.75, 0.9375 and 0.984375, and the last ends at 1.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double easeBounceIn(double t) { return 1 - bounceOut(1 - t); }

double easeBounceInOut(double t) {
    if (t < 0.5) return (1 - bounceOut(1 - 2 * t)) * 0.5;
    return bounceOut(2 * t - 1) * 0.5 + 0.5;
}

EaseAction::EaseAction(FiniteTimeAction* inner, Curve curve)
    : FiniteTimeAction(inner ? inner->getDuration() : 0), inner_(inner), curve_(curve) {}

void EaseAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseAction::stop() {
    if (inner_) inner_->stop();
}

void EaseAction::update(double t) {
    // Skips the curve at the end so its rounding can't keep the inner action from a full 1.
    if (inner_) inner_->update(t >= 1.0 ? 1.0 : curve_(t));
}

// --- builders ------------------------------------------------------------

namespace act {
template <class T, class... A>
static T* make(A&&... args) {
    T* a = new T(std::forward<A>(args)...);
    a->autorelease();
    return a;
}
FiniteTimeAction* wait(double s) { return make<DelayTime>(s); }
FiniteTimeAction* moveTo(double s, Vec2 to) { return make<MoveTo>(s, to); }
FiniteTimeAction* moveBy(double s, Vec2 by) { return make<MoveBy>(s, by); }
FiniteTimeAction* scaleTo(double s, float k) { return make<ScaleTo>(s, k, k); }
FiniteTimeAction* scaleTo(double s, float sx, float sy) { return make<ScaleTo>(s, sx, sy); }
FiniteTimeAction* rotateBy(double s, float deg) { return make<RotateBy>(s, deg); }
// Fades from the node's current opacity, so a node already at 255 shows no change.
FiniteTimeAction* fadeIn(double s) { return make<FadeTo>(s, 255); }
FiniteTimeAction* fadeOut(double s) { return make<FadeTo>(s, 0); }
FiniteTimeAction* call(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
FiniteTimeAction* sequence(std::initializer_list<FiniteTimeAction*> steps) {
    return make<Sequence>(std::vector<FiniteTimeAction*>(steps));
}
FiniteTimeAction* sequence(std::vector<FiniteTimeAction*> steps) { return make<Sequence>(std::move(steps)); }
FiniteTimeAction* repeat(FiniteTimeAction* a, unsigned times) { return make<Repeat>(a, times); }
Action* forever(FiniteTimeAction* a) { return make<RepeatForever>(a); }
FiniteTimeAction* bounceIn(FiniteTimeAction* a) { return make<EaseAction>(a, &easeBounceIn); }
FiniteTimeAction* bounceInOut(FiniteTimeAction* a) { return make<EaseAction>(a, &easeBounceInOut); }
}  // namespace act

}  // namespace engine
