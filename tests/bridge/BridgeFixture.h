#pragma once
// A fresh engine on the manual clock, a stand-in host that keeps every text
// the game sends, and the event log as (event, text) pairs.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/NDKHelper.h"
#include "engine/backends/headless/Headless.h"
#include "engine/core/director/Director.h"
#include "tests/support/GameSession.h"

// A test-name-safe form of a case's description.
inline std::string caseName(const char* what) {
    std::string n = what;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a host that records what it is sent.
    void installRecordingHost();
    void frames(std::uint64_t n) { engine::headless::Clock::stepFrames(n); }
    // Texts of the events of one kind, in order.
    std::vector<std::string> events(const std::string& kind) const;
    std::size_t countLog(const std::string& line) const;

    // Everything the process keeps, set up for this test alone and put back after it.
    std::optional<GameSession> session_;
    std::filesystem::path root_;  // this test's own folder
    std::vector<std::string> sent_;
    std::vector<std::pair<std::string, std::string>> trace_;
};
