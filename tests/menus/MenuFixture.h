#pragma once
// The main menu and the level map as a child and the host see them: the
// level tests' fingers and clock, plus a desktop host that keeps every
// message the game sends, and the game's trace (sounds, scene changes and
// messages) as one ordered list of lines such as "effect sounds/bg.mp3".
#include <string>
#include <vector>

#include "GameDriver.h"
#include "bridge/HostNames.h"
#include "engine/core/base/Trace.h"
#include "engine/native/NativeCall.h"
#include "toolkit/GrownUps.h"

class MenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::native::DesktopRegistry::instance().registerMethod(
            kHostClass, kHostMethod, kHostMethodSignature,
            [this](const std::string& text) { hostReceived_.push_back(text); });
        // Heard after the driver's own bookkeeping.
        session_->listen([this](const std::string& event, const engine::TraceFields& fields) {
            std::string line = event;
            for (const auto& [key, value] : fields)
                if (std::holds_alternative<std::string>(value)) line += " " + std::get<std::string>(value);
            trace_.push_back(line);
        });
    }

    // The messages the host was handed with this name, as their exact text.
    std::vector<std::string> received(const std::string& name) const {
        const std::string tag = "\"calling_method_name\":\"" + name + "\"";
        std::vector<std::string> out;
        for (const auto& text : hostReceived_)
            if (text.find(tag) != std::string::npos) out.push_back(text);
        return out;
    }
    // How many trace lines are exactly `line`.
    int traced(const std::string& line) const {
        int n = 0;
        for (const auto& l : trace_) n += l == line;
        return n;
    }
    static constexpr const char* kClick = "sounds/Selection.mp3";

    // The grown-ups' gate or corner standing over the scene, if one is up.
    template <class Panel>
    static Panel* panelUp() {
        for (engine::Node* child : sceneLayer()->getChildren())
            if (auto* panel = dynamic_cast<Panel*>(child); panel && panel->isVisible()) return panel;
        return nullptr;
    }
    // Answers the gate as a grown-up (or a child guessing) would: reads the
    // sum from the numbers on the card and taps the button showing it, or
    // one that does not. The answers are read from the buttons' own figures.
    bool answerGate(bool right) {
        auto* gate = panelUp<GrownUpGate>();
        if (!gate) return false;
        std::vector<int> numbers;  // the question's two numbers, in the row
        for (engine::Node* piece : gate->getChildren())
            if (piece->getTag() >= 0) numbers.push_back(shownNumber(piece));
        if (numbers.size() != 2) return false;
        for (engine::MenuItemImage* button : gate->answerButtons()) {
            const bool isSum = shownNumber(button->getChildren().front()) == numbers[0] + numbers[1];
            if (isSum == right) {
                tap(centreOf(button));
                return true;
            }
        }
        return false;
    }
    // The number a row of figure pictures shows ("grownUps/digits/4.png" …).
    static int shownNumber(const engine::Node* number) {
        int value = 0;
        for (engine::Node* figure : number->getChildren()) {
            const std::string* picture = pictureOf(figure);
            if (!picture || picture->size() < 5) return -1;
            value = value * 10 + ((*picture)[picture->size() - 5] - '0');
        }
        return value;
    }

    std::vector<std::string> hostReceived_;
    std::vector<std::string> trace_;
};
