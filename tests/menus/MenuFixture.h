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

    std::vector<std::string> hostReceived_;
    std::vector<std::string> trace_;
};
