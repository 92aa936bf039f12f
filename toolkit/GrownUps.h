#pragma once
// What the main menu keeps for grown-ups, drawn by the game itself so that it
// looks and works the same in a window, headless and on a phone, with no font
// or program of the machine's:
//
//   GrownUpGate    a sum of two two-digit numbers and three answers; the
//                  right one lets the grown-up through, a wrong one or the
//                  close button just takes the panel away;
//   GrownUpsCorner behind the gate: a switch for each sound (one row each of
//                  kCornerSwitches) and the "more fun" link.
//
// Each is a panel over the whole scene that swallows every touch beneath it,
// so a child's taps on the scene behind do nothing while it is up. The node
// tree shows what a grown-up sees: the question's numbers and each answer
// button carry their value as their tag, the switches their state.
#include <functional>
#include <vector>

#include "engine/core/graph/Layer.h"
#include "engine/core/graph/Menu.h"
#include "toolkit/GateQuestion.h"

// A panel for grown-ups over the scene: the shade, the card, a close button.
class GrownUpPanel : public engine::Layer {
public:
    bool init() override;
    // Swallowed while the panel is up, wherever the finger lands.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Takes the panel away (it leaves the tree at the next frame) and
    // answers touches no more.
    void close();
    bool isClosing() const { return closing_; }

protected:
    // A button on the card that plays the click and, unless the panel is
    // already closing, calls `pressed`.
    engine::MenuItemImage* addButton(const char* picture, engine::Vec2 at, std::function<void()> pressed);

private:
    engine::Menu* menu_ = nullptr;
    bool closing_ = false;
};

class GrownUpGate : public GrownUpPanel {
public:
    // `passed` runs once, after the panel has been taken away, when the right answer is pressed.
    static GrownUpGate* create(std::function<void()> passed);
    const char* typeName() const override { return "GrownUpGate"; }
    using GrownUpPanel::init;
    bool init(std::function<void()> passed);

    const GateQuestion& question() const { return question_; }
    // The answer buttons in the order shown, left to right.
    const std::vector<engine::MenuItemImage*>& answerButtons() const { return answers_; }

private:
    void answered(std::size_t index);

    GateQuestion question_;
    std::function<void()> passed_;
    std::vector<engine::MenuItemImage*> answers_;
};

// One sound switch of the corner: the stored key (true = that sound off),
// its pictures, and what makes the change heard at once.
struct CornerSwitch {
    const char* key;
    const char* pictureOn;
    const char* pictureOff;
    void (*setMuted)(bool muted);
};
extern const std::vector<CornerSwitch> kCornerSwitches;

class GrownUpsCorner : public GrownUpPanel {
public:
    // `moreApps` runs when the "more fun" link is pressed (the corner closes first).
    static GrownUpsCorner* create(std::function<void()> moreApps);
    const char* typeName() const override { return "GrownUpsCorner"; }
    using GrownUpPanel::init;
    bool init(std::function<void()> moreApps);

    // The switches, in the order of kCornerSwitches.
    const std::vector<engine::MenuItemImage*>& switches() const { return switches_; }

private:
    void flip(std::size_t index);
    void show(std::size_t index);

    std::vector<engine::MenuItemImage*> switches_;
};
