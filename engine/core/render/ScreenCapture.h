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
//
// A file just written can be had again from memory (writtenFrame) by the
// call-back and whatever it starts in that frame: the photo scene shows the
// photo the level has just taken, and reading back a PNG gives exactly the
// pixels it was made of. It is only ever the file's own frame: the file
// must still be the one written, by what the file system says of it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/render/Render.h"
#include "engine/core/services/FileUtils.h"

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
    // The frame last written into `file` (a full path), while its call-back's
    // frame lasts and the file is still the very one written (the same file,
    // size, and times of writing and change): the pixels reading the file
    // would give. Null otherwise; the file is then for reading as any other.
    // Captures replace a file whole (a new file under the name), which the
    // stamp always tells; what it could miss is a rewrite in place to the
    // same size within one tick of the file system's clock, by another program.
    std::shared_ptr<const Image> writtenFrame(const std::string& file) const;

private:
    struct Pending {
        std::string file;
        CaptureCallback callback;
    };
    // The file's stamp as it is now; false when it is not a plain file.
    static bool stampOf(const std::string& file, FileStamp& out);
    // What a writer's thread hands back. It is all the thread touches besides
    // the image and the renderer: the call-back may hold the last reference
    // to a scene, and a scene must never be released off the engine's thread.
    struct Outcome {
        std::atomic<bool> done{false};
        bool ok = false;  // read only once `done` is seen, as the two below
        FileStamp stamp;  // of the file as written
        std::shared_ptr<const Image> frame;
    };
    struct Written {
        std::string file;
        FileStamp stamp;
        std::shared_ptr<const Image> frame;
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
    Written written_;  // the last file written, for its call-back's frame
    bool waitForWrites_ = false;
};

}  // namespace engine
