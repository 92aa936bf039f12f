#pragma once
// Screen captures: a PNG of the next frame drawn. The frame is read back on
// the engine's thread and written on a thread of its own, so a large PNG
// does not hold up the game. Each capture reports back exactly once, on the
// engine's thread, with a "capture" trace event and then its call-back.
//
// Finished writers are joined at the start of a frame, the rest when the
// engine resets. With waiting on (scripts, tests), the start of a frame waits
// for every writer instead, so a result always arrives on the frame after
// the one it was taken in.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/render/Render.h"

namespace engine {

using CaptureCallback = std::function<void(bool succeeded, const std::string& file)>;

class ScreenCapture {
public:
    // How work is handed to the engine's thread, to run at its next frame.
    using PostToEngine = std::function<void(std::function<void()>)>;
    explicit ScreenCapture(PostToEngine post) : post_(std::move(post)) {}

    // Asks for the next frame drawn; a bare name goes to the writable folder.
    void request(CaptureCallback callback, const std::string& filename);
    void setWaitForWrites(bool wait) { waitForWrites_ = wait; }
    // Captures asked for and not taken yet: the next frame must be drawn.
    bool waiting() const { return !pending_.empty(); }

    // The start of a frame: joins the writers that are done (or all, when waiting).
    void startFrame();
    // After drawing: the pending captures take the frame `renderer` has just
    // drawn. Without a renderer nothing was drawn, and each of them fails.
    void takeDrawnFrame(const std::shared_ptr<RenderBackend>& renderer);
    // Waits for every writer.
    void finishWrites();
    // Waits for every writer and forgets the captures not taken yet.
    void reset();

private:
    struct Pending {
        std::string file;
        CaptureCallback callback;
    };
    // What a writer's thread hands back. It is all the thread touches besides
    // the image and the renderer: the call-back may hold the last reference
    // to a scene, and a scene must never be released off the engine's thread.
    struct Outcome {
        std::atomic<bool> done{false};
        bool ok = false;  // read only once `done` is seen
    };
    struct Writer {
        std::thread thread;
        std::shared_ptr<Outcome> outcome;
        Pending capture;
        std::shared_ptr<RenderBackend> renderer;  // kept alive here, not by the thread
    };
    // On the engine's thread: the result reaches the call-back at the next frame.
    void report(Pending capture, bool ok);
    // Joins a writer and reports what it did.
    void finish(Writer& writer);

    PostToEngine post_;
    std::vector<Pending> pending_;
    std::vector<Writer> writers_;
    bool waitForWrites_ = false;
};

}  // namespace engine
