#pragma once
// A fresh engine per test: headless clock, recording sound engine, a temp
// folder holding the pictures a test names (PNG headers of the wanted size
// are all the core reads) and the writable folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/Headless.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Trace.h"
#include "tests/support/HeadlessSession.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_.emplace(HeadlessSession::Options{.label = "engine-" + currentTestName(), .resources = {"res"}});
        scratch_ = &session_->scratch();
        root_ = session_->folder();
        audio_ = session_->audio();
        session_->listen([this](const std::string& e, const engine::TraceFields& f) {
            events_.push_back(e);
            for (const auto& [k, v] : f)
                if (k == "text" && std::holds_alternative<std::string>(v)) logLines_.push_back(std::get<std::string>(v));
        });
    }
    void TearDown() override {
        session_.reset();
        scratch_ = nullptr;
    }

    // A picture of the given size under the resource folder.
    void picture(const std::string& name, int w, int h) {
        const auto path = root_ / "res" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        auto be32 = [&](unsigned v) {
            const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
            out.write(b, 4);
        };
        be32(static_cast<unsigned>(w));
        be32(static_cast<unsigned>(h));
    }

    static void frames(std::uint64_t n) { engine::headless::Clock::stepFrames(n); }
    static void seconds(double s) { engine::headless::Clock::advance(s); }

    // Everything the process keeps, set up for this test alone and put back after it.
    std::optional<HeadlessSession> session_;
    const ScratchDir* scratch_ = nullptr;  // the session's folder
    std::filesystem::path root_;           // the same; pictures go in root_ / "res"
    std::shared_ptr<engine::headless::RecordingAudio> audio_;
    std::vector<std::string> events_;
    std::vector<std::string> logLines_;
};
