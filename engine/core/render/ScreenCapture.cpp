#include "engine/core/render/ScreenCapture.h"

#include <sys/stat.h>

#include "engine/core/services/FileUtils.h"
#include "engine/core/base/Trace.h"

namespace engine {

void ScreenCapture::request(CaptureCallback callback, const std::string& filename) {
    std::string file = filename;
    if (file.empty() || file.front() != '/') file = FileUtils::instance().writablePath() + file;
    pending_.push_back({file, std::move(callback)});
}

bool ScreenCapture::stampOf(const std::string& file, FileStamp& out) {
    struct stat s {};
    if (::stat(file.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
    out = FileStamp::of(s);
    return true;
}

std::shared_ptr<const Image> ScreenCapture::writtenFrame(const std::string& file) const {
    FileStamp now;
    if (!written_.frame || written_.file != file || !stampOf(file, now) || !(now == written_.stamp)) return nullptr;
    return written_.frame;
}

void ScreenCapture::startFrame() {
    // A written frame is kept for the frame its call-back runs in (it is
    // reported from here, and runs later in this frame), no longer.
    written_ = {};
    if (waitForWrites_) {
        finishWrites();
        return;
    }
    std::erase_if(writers_, [this](Writer& w) {
        if (!w.outcome->done.load(std::memory_order_acquire)) return false;
        finish(w);
        return true;
    });
}

void ScreenCapture::takeDrawnFrame(const std::shared_ptr<RenderBackend>& renderer) {
    if (pending_.empty()) return;
    std::vector<Pending> captures;
    captures.swap(pending_);
    Image image;
    const bool read = renderer && renderer->readPixels(image);
    for (std::size_t i = 0; i < captures.size(); ++i) {
        Pending& c = captures[i];
        if (!read) {
            report(std::move(c), false);
            continue;
        }
        auto outcome = std::make_shared<Outcome>();
        RenderBackend* writer = renderer.get();
        // The frame is copied for each writer but the last, which takes it.
        auto frame = std::make_shared<const Image>(i + 1 == captures.size() ? std::move(image) : image);
        std::thread thread([writer, frame = std::move(frame), file = c.file, outcome]() mutable {
            outcome->ok = writer->writePng(*frame, file);
            // The file's stamp once it is in place: if anything writes it
            // after this, the stamp no longer matches and the file is read.
            if (outcome->ok && stampOf(file, outcome->stamp)) outcome->frame = std::move(frame);
            outcome->done.store(true, std::memory_order_release);
        });
        writers_.push_back({std::move(thread), std::move(outcome), std::move(c), renderer});
    }
}

void ScreenCapture::report(Pending capture, bool ok) {
    post_([capture = std::move(capture), ok] {
        Trace::emit("capture", {{"file", capture.file}, {"ok", ok}});
        if (capture.callback) capture.callback(ok, capture.file);
    });
}

void ScreenCapture::finish(Writer& writer) {
    writer.thread.join();
    if (writer.outcome->frame) written_ = {writer.capture.file, writer.outcome->stamp, std::move(writer.outcome->frame)};
    report(std::move(writer.capture), writer.outcome->ok);
}

void ScreenCapture::finishWrites() {
    for (auto& w : writers_) finish(w);
    writers_.clear();
}

void ScreenCapture::reset() {
    finishWrites();
    pending_.clear();
    written_ = {};
    waitForWrites_ = false;
}

}  // namespace engine
