#pragma once
// Help for a child who has stopped. While the scene waits for the child and
// no finger has come for 8 s, a hand shows what to do and the task's line is
// spoken; again every 15 s, at most three times a task. The first touch takes
// the hand away at once and the 8 s start afresh.
//
// No hint comes while nothing waits for the child (a tool on its way, a
// tool's own animation), during a fade, or while the scene says it is
// blocked (the start card, an advert's overlay). A finger held on the screen
// is not a stall.
//
// A scene gives one step per task: its number, its line and where it waits
// now (nothing while it does not). The steps are asked in order every frame;
// the first that waits is the task of the moment. The hand is the pack's own
// picture, made only when the first hint comes, so a scene played without a
// stall looks and draws exactly as it would without hints.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input/EventDispatcher.h"
#include "engine/core/graph/Sprite.h"
#include "toolkit/DraggedTool.h"
#include "toolkit/Music.h"
#include "toolkit/TapTarget.h"

enum class HintGesture {
    Press,  // the hand presses on what to tap
    Carry,  // the hand takes the tool, carries it where it goes and rubs there
    Pulse,  // what to tap throbs, with no hand over it
};

// Where a hint points, in the scene's own space (the design space).
struct HintAim {
    HintGesture gesture = HintGesture::Press;
    engine::Vec2 at;                  // what to press, or where the tool lies
    engine::Vec2 to;                  // Carry: where it goes and is rubbed
    engine::Node* pulsing = nullptr;  // Pulse: what throbs
    std::string what;                 // what it points at, as the event log names it
};

using HintWait = std::function<std::optional<HintAim>()>;

// One task of a scene: its number (a level's tool tag), its spoken line, and
// where it waits for the child now; empty or nothing while it does not.
struct HintStep {
    int task;
    const char* line;
    HintWait waits;
};

// --- where a task waits: the common cases ------------------------------
namespace hint {
// A press on the middle of `node`, where it is drawn now.
HintAim press(const engine::Node* node, std::string what);
// A carry of `tool` from where it is drawn now to `to` (scene space), and a rub there.
HintAim carry(const engine::Node* tool, engine::Vec2 to, std::string what);
// `node` throbs.
HintAim pulse(engine::Node* node, std::string what);
// The middle of `node` in the scene's space (the design space).
engine::Vec2 middleOf(const engine::Node* node);
// A tapping piece that answers now.
std::optional<HintAim> tap(const TapTarget& piece, std::string what);
// The first of `pieces` that answers now.
template <class Pieces>
std::optional<HintAim> firstTap(const Pieces& pieces, const std::string& what) {
    for (const TapTarget& piece : pieces)
        if (auto aim = tap(piece, what)) return aim;
    return std::nullopt;
}
// A dragged tool that lies ready to be taken, to be carried to `to`.
std::optional<HintAim> drag(const DraggedTool& tool, engine::Vec2 to, std::string what);
}  // namespace hint

class Hints {
public:
    // The timing a child gets.
    static constexpr double kFirstAfter = 8.0;  // seconds without a touch before the first
    static constexpr double kAgainEvery = 15.0; // then again, as long as no touch comes
    static constexpr int kMostPerTask = 3;
    // How long the hand shows its gesture each time.
    static constexpr double kPressShown = 3.2;  // four presses
    static constexpr double kCarryShown = 7.2;  // two carries with their rubs
    static constexpr double kPulseShown = 3.0;  // five throbs
    // The hand's picture; its fingertip is the anchor.
    static constexpr const char* kHandPicture = "hints/hand.png";
    static constexpr int kHandZ = 1000;  // above everything a scene draws

    // Starts watching on `layer` (the scene's own layer, which keeps this
    // alive): a watcher hears its touches, `sound` speaks the lines, and
    // `blocked` says when no hint may come. Call `step` every frame.
    void watch(engine::Node* layer, Music& sound, std::vector<HintStep> steps, std::function<bool()> blocked);
    void step(double dt);
    // Hears the scene's touches again, should every listener have been
    // taken away (a scene given back after it was left).
    void watchTouches();

    // The spoken line of a hint: the one place a hint speaks.
    static void say(Music& sound, const std::string& line);

    // What a test or a curious grown-up can see.
    bool showing() const { return showing_; }
    engine::Sprite* hand() const { return hand_; }
    int given(int task) const;

private:
    struct Moment {
        const HintStep* step;
        HintAim aim;
    };
    std::optional<Moment> now() const;
    void fingerDown();
    void fingerUp();
    void give(const Moment& moment);
    void show(double t);
    void putAway();

    engine::Node* layer_ = nullptr;  // not owned: the layer owns this
    engine::RefPtr<engine::EventListenerTouchOneByOne> watcher_;
    Music* sound_ = nullptr;
    std::vector<HintStep> steps_;
    std::function<bool()> blocked_;

    bool fingerOn_ = false;
    int task_ = 0;           // the task of the moment, 0 for none
    double idle_ = 0;        // seconds it has waited without a touch
    int givenIdle_ = 0;      // hints given since the last touch
    std::map<int, int> givenPerTask_;

    bool showing_ = false;
    double shownFor_ = 0;
    HintAim aim_;
    engine::Sprite* hand_ = nullptr;  // owned by the layer, once made
    float pulseScaleX_ = 1, pulseScaleY_ = 1;
};
