#pragma once
// One test's engine, from nothing and back to nothing. The engine keeps a
// good deal for the whole life of the process: the director (scenes, actions,
// touch listeners, textures, clock and random seed), the lines it logs only
// once, where files are looked up and written, the settings store, the sound
// engine, the trace sink, the picture and animation observers, the view
// factory and the desktop host registry. A session sets all of it up afresh
// when it starts and puts it all back when it ends, so no test sees what an
// earlier one left behind, whatever order the tests run in.
//
// Each session has a folder of its own, unique per run and removed with it;
// the writable folder and the settings store live inside it. Sounds are
// recorded, and every trace event goes to each listener a test adds.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/Headless.h"
#include "engine/core/base/Trace.h"
#include "tests/support/Scratch.h"

class HeadlessSession {
public:
    struct Options {
        // Names the session's folder (which is made unique all the same).
        std::string label = "session";
        // Where pictures and sounds are looked up, in order. A relative one is
        // a folder made inside the session's own, for pictures a test writes.
        std::vector<std::filesystem::path> resources = {};
        // The writable folder, inside the session's own; empty: that folder itself.
        std::filesystem::path writable = "w";
    };

    explicit HeadlessSession(const Options& options);
    virtual ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    const ScratchDir& scratch() const { return scratch_; }
    const std::filesystem::path& folder() const { return scratch_.path(); }
    const std::filesystem::path& writable() const { return writable_; }
    const std::shared_ptr<engine::headless::RecordingAudio>& audio() const { return audio_; }

    // Hears every trace event from now on; listeners hear each event in the
    // order they were added.
    void listen(engine::TraceSink listener);

private:
    // Every engine-wide table and setting back to how a fresh process has it.
    static void forgetEngineState();

    ScratchDir scratch_;
    std::filesystem::path writable_;
    std::shared_ptr<engine::headless::RecordingAudio> audio_;
    std::vector<engine::TraceSink> listeners_;
};

// "Suite-Name" of the test running now, to name its session's folder by.
std::string currentTestName();
