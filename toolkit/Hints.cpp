#include "toolkit/Hints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/director/Director.h"
#include "engine/core/base/Trace.h"

using namespace engine;

namespace {

// Frames step in sums of 1/60 s, which fall a hair short of round seconds.
constexpr double kSlack = 1e-6;

// A press: the hand comes down on the spot and lifts off, 0.8 s each.
constexpr double kPressCycle = 0.8;
constexpr float kPressLift = 26;       // how far off the spot the hand lifts
constexpr float kPressedScale = 0.88f; // a hand pressing looks a little smaller
// A carry: take the tool, carry it, rub where it goes, lift off.
constexpr double kTake = 0.5, kCarryTime = 1.2, kRubTime = 1.6, kLiftTime = 0.3;
constexpr double kCarryCycle = kTake + kCarryTime + kRubTime + kLiftTime;
constexpr double kRubStroke = 0.4;  // one stroke there and back
constexpr float kRubReach = 34;
// A pulse: what to press swells and settles back, 0.6 s a throb.
constexpr double kThrob = 0.6;
constexpr float kThrobBy = 0.22f;

// 0 at the spot, 1 lifted off: down over the first half, up over the second.
float lift(double phase) { return static_cast<float>(0.5 + 0.5 * std::cos(2 * std::numbers::pi * phase)); }

double easeInOut(double p) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(p, 0.0, 1.0)); }

const char* gestureName(HintGesture g) {
    switch (g) {
        case HintGesture::Press: return "press";
        case HintGesture::Carry: return "carry";
        case HintGesture::Pulse: return "pulse";
    }
    return "press";
}

double shownFor(HintGesture g) {
    switch (g) {
        case HintGesture::Press: return Hints::kPressShown;
        case HintGesture::Carry: return Hints::kCarryShown;
        case HintGesture::Pulse: return Hints::kPulseShown;
    }
    return Hints::kPressShown;
}

// The hand lifts away down and to the right of the fingertip, where it is drawn.
Vec2 liftedFrom(Vec2 spot, float by) { return {spot.x + by * 0.6f, spot.y - by}; }

}  // namespace

// --- where a task waits ----------------------------------------------------

Vec2 hint::middleOf(const Node* node) {
    const Rect box = node->getBoundingBox();
    const Vec2 mid{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(mid) : mid;
}

namespace {
HintAim aimAt(HintGesture gesture, const Node* node, std::string what) {
    HintAim aim;
    aim.gesture = gesture;
    aim.at = hint::middleOf(node);
    aim.what = std::move(what);
    return aim;
}
}  // namespace

HintAim hint::press(const Node* node, std::string what) { return aimAt(HintGesture::Press, node, std::move(what)); }

HintAim hint::carry(const Node* tool, Vec2 to, std::string what) {
    HintAim aim = aimAt(HintGesture::Carry, tool, std::move(what));
    aim.to = to;
    return aim;
}

HintAim hint::pulse(Node* node, std::string what) {
    HintAim aim = aimAt(HintGesture::Pulse, node, std::move(what));
    aim.pulsing = node;
    return aim;
}

std::optional<HintAim> hint::tap(const TapTarget& piece, std::string what) {
    if (!piece.tappable() || !piece.node() || !piece.node()->isVisibleOnScreen()) return std::nullopt;
    return press(piece.node(), std::move(what));
}

std::optional<HintAim> hint::drag(const DraggedTool& tool, Vec2 to, std::string what) {
    if (!tool.ready() || tool.held() || !tool.node()) return std::nullopt;
    return carry(tool.node(), to, std::move(what));
}

// --- the watch ---------------------------------------------------------------

void Hints::watch(Node* layer, Music& sound, std::vector<HintStep> steps, std::function<bool()> blocked) {
    layer_ = layer;
    sound_ = &sound;
    steps_ = std::move(steps);
    blocked_ = std::move(blocked);
    watcher_ = RefPtr<EventListenerTouchOneByOne>(EventListenerTouchOneByOne::create());
    watcher_->onTouchBegan = [this](Touch*, Event*) {
        fingerDown();
        return false;
    };
    watcher_->onTouchEnded = [this](Touch*, Event*) { fingerUp(); };
    watcher_->onTouchCancelled = [this](Touch*, Event*) { fingerUp(); };
    watchTouches();
}

void Hints::watchTouches() {
    if (!watcher_ || watcher_->isRegistered()) return;
    fingerOn_ = false;  // whatever finger there was went with the listeners
    Director::instance().eventDispatcher().addTouchWatcher(watcher_.get(), layer_);
}

int Hints::given(int task) const {
    const auto it = givenPerTask_.find(task);
    return it == givenPerTask_.end() ? 0 : it->second;
}

std::optional<Hints::Moment> Hints::now() const {
    for (const HintStep& step : steps_)
        if (step.waits)
            if (auto aim = step.waits()) return Moment{&step, std::move(*aim)};
    return std::nullopt;
}

void Hints::fingerDown() {
    fingerOn_ = true;
    idle_ = 0;
    givenIdle_ = 0;
    putAway();
}

void Hints::fingerUp() {
    fingerOn_ = false;
    idle_ = 0;
    givenIdle_ = 0;
}

void Hints::step(double dt) {
    if (!layer_ || !layer_->isRunning()) return;
    const bool held = Director::instance().isInTransition() || (blocked_ && blocked_()) || fingerOn_;
    const std::optional<Moment> moment = held ? std::nullopt : now();
    if (!moment) {
        // Nothing waits for the child now: the 8 s start when something does.
        putAway();
        idle_ = 0;
        givenIdle_ = 0;
        return;
    }
    if (moment->step->task != task_) {
        putAway();
        task_ = moment->step->task;
        idle_ = 0;
        givenIdle_ = 0;
    }
    idle_ += dt;
    if (showing_) {
        // A piece that wanders is followed where it goes.
        aim_.at = moment->aim.at;
        aim_.to = moment->aim.to;
        shownFor_ += dt;
        if (shownFor_ >= shownFor(aim_.gesture) - kSlack)
            putAway();
        else
            show(shownFor_);
    }
    const int given = this->given(task_);
    if (given < kMostPerTask && idle_ >= kFirstAfter + kAgainEvery * givenIdle_ - kSlack) give(*moment);
}

void Hints::give(const Moment& moment) {
    putAway();
    const int count = ++givenPerTask_[moment.step->task];
    ++givenIdle_;
    aim_ = moment.aim;
    showing_ = true;
    shownFor_ = 0;
    Trace::emit("hint", {{"scene", std::string(layer_->typeName())},
                         {"task", static_cast<std::int64_t>(moment.step->task)},
                         {"what", aim_.what},
                         {"gesture", std::string(gestureName(aim_.gesture))},
                         {"x", static_cast<double>(aim_.at.x)},
                         {"y", static_cast<double>(aim_.at.y)},
                         {"count", static_cast<std::int64_t>(count)},
                         {"path", std::string(moment.step->line)}});
    if (aim_.gesture == HintGesture::Pulse && aim_.pulsing) {
        pulseScaleX_ = aim_.pulsing->getScaleX();
        pulseScaleY_ = aim_.pulsing->getScaleY();
    } else {
        if (!hand_) {
            hand_ = Sprite::create(kHandPicture);
            hand_->setAnchorPoint({40.0f / 120, 140.0f / 150});  // the fingertip
            layer_->addChild(hand_, kHandZ);
        }
        hand_->setVisible(true);
    }
    show(0);
    if (sound_) say(*sound_, moment.step->line);
}

// The line is spoken on the sound helper's voice channel: it stops the line
// before, ducks the music, and is silent when a grown-up turned the voice off.
void Hints::say(Music& sound, const std::string& line) { sound.playVoice(line); }

void Hints::show(double t) {
    switch (aim_.gesture) {
        case HintGesture::Press: {
            const double phase = std::fmod(t, kPressCycle) / kPressCycle;
            const float up = lift(phase);
            hand_->setPosition(liftedFrom(aim_.at, kPressLift * up));
            hand_->setScale(kPressedScale + (1 - kPressedScale) * up);
            break;
        }
        case HintGesture::Carry: {
            double c = std::fmod(t, kCarryCycle);
            Vec2 at = aim_.at;
            float up = 0;
            if (c < kTake) {
                up = static_cast<float>(1 - easeInOut(c / kTake));
            } else if ((c -= kTake) < kCarryTime) {
                const double p = easeInOut(c / kCarryTime);
                at = {static_cast<float>(aim_.at.x + (aim_.to.x - aim_.at.x) * p),
                      static_cast<float>(aim_.at.y + (aim_.to.y - aim_.at.y) * p)};
            } else if ((c -= kCarryTime) < kRubTime) {
                at = {aim_.to.x + kRubReach * static_cast<float>(std::sin(2 * std::numbers::pi * c / kRubStroke)),
                      aim_.to.y};
            } else {
                c -= kRubTime;
                at = aim_.to;
                up = static_cast<float>(easeInOut(c / kLiftTime));
            }
            hand_->setPosition(liftedFrom(at, kPressLift * up));
            hand_->setScale(kPressedScale + (1 - kPressedScale) * up);
            break;
        }
        case HintGesture::Pulse: {
            if (!aim_.pulsing) break;
            const double s = std::sin(std::numbers::pi * std::fmod(t, kThrob) / kThrob);
            const float by = 1 + kThrobBy * static_cast<float>(s * s);
            aim_.pulsing->setScale(pulseScaleX_ * by, pulseScaleY_ * by);
            break;
        }
    }
}

void Hints::putAway() {
    if (!showing_) return;
    showing_ = false;
    if (hand_) hand_->setVisible(false);
    if (aim_.gesture == HintGesture::Pulse && aim_.pulsing) aim_.pulsing->setScale(pulseScaleX_, pulseScaleY_);
}
