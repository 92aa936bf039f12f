/*
 * Saves drawn frames as PNG files on worker threads. Requests wait in a queue until a frame has
 * been drawn; its pixels are read once for all of them, then each file is written on its own
 * thread. Results go through post_, and startFrame later joins the threads that have finished.
 */
#include "engine/core/ScreenCapture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Trace.h"

namespace engine {

void ScreenCapture::request(CaptureCallback callback, const std::string& filename) {
    std::string file = filename;
    if (file.empty() || file.front() != '/') file = FileUtils::instance().writablePath() + file;
    pending_.push_back({file, std::move(callback)});
}

void ScreenCapture::startFrame() {
    if (waitForWrites_) {
        finishWrites();
        return;
    }
    std::erase_if(writers_, [](Writer& w) {
        if (!w.done->load()) return false;
        w.thread.join();
        return true;
    });
}

void ScreenCapture::takeDrawnFrame(const std::shared_ptr<RenderBackend>& renderer) {
    if (pending_.empty()) return;
    std::vector<Pending> captures;
    // Emptying the queue first keeps a request made during this work for a later frame.
    captures.swap(pending_);
    Image image;
    const bool read = renderer && renderer->readPixels(image);
    for (auto& c : captures) {
        if (!read) {
            report(c, false);
            continue;
        }
        std::shared_ptr<RenderBackend> writer = renderer;
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The thread has its own copy of the image but calls report through this, so it must be
        // joined before the object goes.
        writers_.push_back({std::thread([this, writer, image, c, done] {
                                report(c, writer->writePng(image, c.file));
                                done->store(true);
                            }),
                            done});
    }
}

void ScreenCapture::report(const Pending& capture, bool ok) {
    post_([capture, ok] {
        Trace::emit("capture", {{"file", capture.file}, {"ok", ok}});
        if (capture.callback) capture.callback(ok, capture.file);
    });
}

void ScreenCapture::finishWrites() {
    for (auto& w : writers_)
        if (w.thread.joinable()) w.thread.join();
    writers_.clear();
}

void ScreenCapture::reset() {
    // Joins the writers, but queued requests are dropped without a callback.
    finishWrites();
    pending_.clear();
    waitForWrites_ = false;
}

}  // namespace engine
