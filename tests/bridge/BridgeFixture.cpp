/*
 * Gives a bridge test its own session and records both directions: trace_ collects what the engine
 * reports, sent_ what the game sends to the host. events() and countLog() read the trace.
 */
#include "BridgeFixture.h"

#include <algorithm>

#include "bridge/HostNames.h"
#include "engine/core/base/Trace.h"
#include "engine/native/NativeCall.h"

using namespace engine;

void BridgeTest::SetUp() {
    session_.emplace(GameSession::Options{.label = "bridge-" + currentTestName(), .resources = {CLINIC_RESOURCE_DIR}});
    root_ = session_->folder();
    session_->listen([this](const std::string& event, const TraceFields& fields) {
        std::string text;
        // Keeps the first string field that is not empty. An event without one is still recorded,
        // with an empty text.
        for (const auto& [key, value] : fields)
            if (const auto* s = std::get_if<std::string>(&value); s && text.empty()) text = *s;
        trace_.emplace_back(event, text);
    });
}

// Ends the session while trace_ still exists, since the listener writes into it and members are
// destroyed after this.
void BridgeTest::TearDown() { session_.reset(); }

void BridgeTest::installRecordingHost() {
    native::DesktopRegistry::instance().registerMethod(kHostClass, kHostMethod, kHostMethodSignature,
                                                       [this](const std::string& text) { sent_.push_back(text); });
}

std::vector<std::string> BridgeTest::events(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& [event, text] : trace_)
        if (event == kind) out.push_back(text);
    return out;
}

std::size_t BridgeTest::countLog(const std::string& line) const {
    const auto logs = events("log");
    return static_cast<std::size_t>(std::count(logs.begin(), logs.end(), line));
}
