#pragma once
// The frame all six levels are built on: the touch listener, the previous and
// next arrows behind the ad overlay, the completion burst, the background,
// the level's own content, the task pad with its boxes and hidden ticks, the
// tool bar and the start screen with its opening sequence.
//
// A level derives from LevelScene, hands it its frame values (a LevelFrame
// at the top of the level's own file) and fills in the hooks: its own state,
// its own content and what each tool button does. Where the arrows lead is
// the chain of scenes, which the frame values name.
#include <array>
#include <span>
#include <vector>

#include "engine/core/actions/Action.h"
#include "engine/core/input/EventDispatcher.h"
#include "engine/core/graph/Menu.h"
#include "engine/core/graph/ParticleSystem.h"
#include "engine/core/graph/Sprite.h"
#include "toolkit/DraggedTool.h"
#include "toolkit/Hints.h"
#include "toolkit/loadAd.h"

// What the frame does when the opening sequence ends.
enum class StartCue {
    ArmFirstTool,  // arm tool 1
    LevelOwn,      // the level's own levelStart()
};

// Builds the scene at a place of the chain of scenes (the level map, the
// levels by number, then the photo); null where there is none.
using SceneAt = engine::Scene* (*)(int place);

// What differs from level to level in the frame.
struct LevelFrame {
    int level;                                    // its place in the chain, 1 … 6
    const char* background;
    const char* toolPrefix;                       // tool i shows prefix + number + ".png"
    int firstToolPicture;                         // picture number of tool 1
    std::span<const engine::Vec2> toolPositions;  // tool 1 first; its size is the tool count
    std::span<const engine::Vec2> tickPositions;  // task-pad space, task 1 first
    bool toolsHidden;                             // Level 6 keeps its tools out of sight
    const char* startScreen;
    int startScreenZ;
    StartCue startCue;
    SceneAt chain;                                // where the arrows lead
    const char* startVoice;                       // the start screen read out as it lands
};

inline constexpr int kTaskCount = 5;
inline constexpr const char* kCompletionSound = "sounds/completion.mp3";

// The task pad's five boxes, in its own space, task 1 (the top line) first.
// Every level's own copy names these same points.
extern const std::array<engine::Vec2, kTaskCount> completionTickPositions;

class LevelScene : public loadAd {
public:
    explicit LevelScene(const LevelFrame& frame) : frame_(frame) {}

    // The build step: the frame in its fixed order, the level's own content in the middle.
    bool init() override;

    // The tool bar's handler: the common opening, then the level's branch by tag.
    void buttonHandler(engine::Ref* sender);
    // The arrows' handler.
    void eventHandler(engine::Ref* sender);

    // A touch that is cancelled is handled exactly as one that ends.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Every frame: the idle watch that gives a stalled child a hint.
    void update(float dt) override;
    const Hints& hints() const { return hints_; }

    int level() const { return frame_.level; }
    const LevelFrame& frame() const { return frame_; }
    // Tool button `tag` (1 first); null where there is none.
    engine::MenuItemImage* tool(int tag) const;

protected:
    // --- hooks for the level --------------------------------------------
    // Clears the level's own flags and counters (step 2 of the build).
    virtual void resetState() {}
    // Lays out the level's own nodes, between the background and the task pad.
    virtual void buildContent() {}
    // The level's branch of buttonHandler for tool `tag`.
    virtual void onToolPressed(int tag, engine::MenuItemImage* button) {
        (void)tag;
        (void)button;
    }
    // The start call-back of a level whose table row says LevelOwn.
    virtual void levelStart() {}
    // One hint step per task, in the level's order: its line and where it
    // waits for the child beyond its tool button (an armed tool button of
    // the task's tag is pressed in every level, and needs no row of its own).
    virtual std::vector<HintStep> hintSteps() { return {}; }
    // The next arrow's move to the next scene of the chain; Level 6 takes
    // its photo instead.
    virtual void leaveForward();

    // --- frame operations ------------------------------------------------
    // The endless pulse of whatever the child should touch next.
    void pulse(engine::Node* node);
    // Enables tool `tag` and starts its pulse.
    void arm(int tag);
    // Enables tool `tag` and bobs it by `by` and back, `seconds` each way, for ever.
    void armBobbing(int tag, engine::Vec2 by, float seconds);
    // A dragged tool the child may take now: ready, and pulsing where it is.
    void offer(DraggedTool& tool);
    // The finger let go: a tool that was held falls silent and pulses where it
    // lies, to be taken up again. False when the finger held nothing.
    bool putDown(DraggedTool& tool);
    // A dragging task is over: the tool is done with, the cue plays and the
    // tool leaves off the right edge.
    void toolDone(DraggedTool& tool);
    // The reward of every finished task: the completion sound and one burst.
    void completionCue();
    // The task pad drops into view / ticks its boxes top to bottom / goes back up.
    void padDown();
    void showTicks();
    void padUp();
    // A finished tool leaves off the right edge, at its height.
    void leaveRight(engine::Node* node, double seconds = 1.25);
    // Runs `steps` on the layer, so that leaving the scene cancels them.
    void runOnLayer(std::initializer_list<engine::FiniteTimeAction*> steps);

    const LevelFrame& frame_;
    engine::MenuItemImage* prevArrow_ = nullptr;
    engine::MenuItemImage* nextArrow_ = nullptr;
    engine::Menu* arrowMenu_ = nullptr;
    engine::ParticleSystem* burst_ = nullptr;
    engine::Sprite* taskPad_ = nullptr;
    std::array<engine::Sprite*, kTaskCount> boxes_{};
    std::array<engine::Sprite*, kTaskCount> ticks_{};
    std::vector<engine::MenuItemImage*> tools_;
    engine::Menu* toolBar_ = nullptr;
    engine::Sprite* startScreen_ = nullptr;
    Hints hints_;

private:
    void addArrows();
    void addCompletionBurst();
    void addTaskPad();
    void addToolBar();
    void addStartScreen();
    void runStartCue();
    void watchForStalls();
    // Reads the start screen out now, or once the advert's overlay is down
    // while the screen is still shown for `stillShown` seconds.
    void readStartScreen(double stillShown);
};
