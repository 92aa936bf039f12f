/*
 * Runs the game frame by frame on one thread: each step runs queued work, changes scene, delivers
 * touches, updates nodes and actions, advances a fade and then draws. Scene changes, touches and
 * captures are only recorded when asked for and take effect at their fixed place in a step. A fade
 * is itself the running scene while it holds the outgoing and incoming ones. PNG files are written
 * on worker threads, which report back through the mutex-guarded work queue.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/FileUtils.h"
#include "engine/core/Trace.h"

namespace engine {

// --- fade ----------------------------------------------------------------

TransitionFade* TransitionFade::create(double duration, Scene* scene) {
    return createAutoreleased<TransitionFade>(duration, scene);
}

bool TransitionFade::init(double duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    in_ = scene;
    duration_ = std::max(0.0, duration);
    return true;
}

std::string TransitionFade::displayName() const { return in_ ? in_->displayName() : "TransitionFade"; }

// Rises to full black at the halfway point and falls again: a quarter of the way gives 0.5, half
// gives 1, three quarters 0.5.
float TransitionFade::blackness() const {
    if (duration_ <= 0) return 0;
    const double t = std::clamp(elapsed_ / duration_, 0.0, 1.0);
    return static_cast<float>(t < 0.5 ? t * 2 : 2 - t * 2);
}

// --- director ------------------------------------------------------------

Director& Director::instance() {
    static Director director;
    return director;
}

void Director::reset() {
    // Writers post their reports to the queue as they end, so they are joined before it is
    // cleared; the other way round, old callbacks could survive the reset.
    finishPendingWrites();
    captures_.clear();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    auto end = [](RefPtr<Scene>& scene) {
        if (!scene) return;
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene = nullptr;
    };
    // A running fade holds two scenes that may both have been entered, so each is ended before the
    // fade itself.
    if (auto* fade = dynamic_cast<TransitionFade*>(running_.get())) {
        end(fade->out_);
        end(fade->in_);
    }
    end(running_);
    end(next_);
    actions_.removeAllActions();
    dispatcher_.reset();
    AutoreleasePool::drain();
    textures_.removeAllTextures();
    updated_.clear();
    touches_.clear();
    view_ = nullptr;
    renderer_ = nullptr;
    contentScale_ = 1;
    interval_ = 1.0 / 60;
    animating_ = true;
    frames_ = 0;
    time_ = 0;
    waitForCaptures_ = false;
    random_.reseed(1);
    actions_.setCurrentFrame(0);
}

Size Director::getWinSize() const { return view_ ? view_->designResolutionSize() : Size{640, 960}; }

Size Director::getWinSizeInPixels() const {
    const Size s = getWinSize();
    return {s.width * contentScale_, s.height * contentScale_};
}

// A requested scene counts as current before it has been entered, and a fade is looked through to
// the scene it leads to.
Scene* Director::getCurrentGameScene() const {
    if (next_) {
        auto* fade = dynamic_cast<TransitionFade*>(next_.get());
        return fade ? fade->inScene() : next_.get();
    }
    auto* fade = dynamic_cast<TransitionFade*>(running_.get());
    return fade ? fade->inScene() : running_.get();
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionFade*>(running_.get()) != nullptr ||
           dynamic_cast<TransitionFade*>(next_.get()) != nullptr;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    Trace::emit("scene", {{"name", scene->displayName()}});
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

// Only the last request before the next step counts, as each one overwrites next_. The running
// scene stays untouched until then, so a node may ask for this from its own update.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    Trace::emit("scene", {{"name", scene->displayName()}});
    next_ = scene;
}

void Director::setNextScene() {
    if (!next_) return;
    // A fade still under way is cut short, so its incoming scene becomes the old one here. next_
    // is read afterwards because the callbacks may replace it.
    if (dynamic_cast<TransitionFade*>(running_.get())) finishTransition();
    RefPtr<Scene> next = next_;
    // Cleared before any scene callback runs, so a replaceScene made from onEnter is kept for the
    // next step.
    next_ = nullptr;
    RefPtr<Scene> old = running_;
    if (auto* fade = dynamic_cast<TransitionFade*>(next.get())) {
        // Both scenes live until the fade ends; the new one runs from now on.
        fade->out_ = old;
        running_ = next;
        if (old) old->onExitTransitionDidStart();
        fade->in_->onEnter();
        if (fade->duration_ <= 0) finishTransition();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    running_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
    auto* fade = dynamic_cast<TransitionFade*>(running_.get());
    if (!fade) return;
    // Replacing running_ may drop the last other reference to the fade; this one keeps it alive
    // until the method returns.
    RefPtr<Scene> keepFade = running_;
    RefPtr<Scene> in = fade->in_;
    RefPtr<Scene> out = fade->out_;
    fade->out_ = nullptr;
    fade->in_ = nullptr;
    running_ = in;
    if (out) {
        out->onExit();
        out->cleanup();
    }
    out = nullptr;  // the old scene goes now, with everything it owns
    in->onEnterTransitionDidFinish();
}

void Director::queueTouch(TouchPhase phase, Vec2 location) { touches_.push_back({phase, location}); }

void Director::performInEngineThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
}

// The queue is emptied under the lock but run outside it, so work can post more work without
// deadlock; that waits for the next call.
void Director::runQueuedWork() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& w : work) w();
}

void Director::scheduleUpdate(Node* node) {
    if (std::find(updated_.begin(), updated_.end(), node) == updated_.end()) updated_.push_back(node);
}

void Director::unscheduleUpdate(Node* node) {
    updated_.erase(std::remove(updated_.begin(), updated_.end(), node), updated_.end());
}

void Director::step(double dt) {
    if (!animating_) return;
    ++frames_;
    time_ += dt;
    actions_.setCurrentFrame(frames_);
    // Joining here, just before the queue runs, makes a capture's callback arrive exactly one step
    // after its frame. Without waiting, it arrives in whichever step finds the file written.
    if (waitForCaptures_) finishPendingWrites();
    else joinFinishedWrites();
    runQueuedWork();
    setNextScene();

    std::vector<QueuedTouch> touches;
    touches.swap(touches_);
    // The transition is checked for each touch, since handling one may request a fade; those after
    // it then go out without a scene.
    for (const auto& t : touches)
        dispatcher_.dispatchTouch(t.phase, t.location, isInTransition() ? nullptr : running_.get());

    // Updates may add or remove nodes, so a copy is walked. The pointers own nothing: looking each
    // one up in the live list first avoids touching a node that was unscheduled, and perhaps
    // destroyed, by an earlier update.
    for (Node* node : std::vector<Node*>(updated_))
        if (std::find(updated_.begin(), updated_.end(), node) != updated_.end() && node->isRunning() &&
            !node->isPaused())
            node->update(static_cast<float>(dt));
    actions_.update(dt, frames_);

    if (auto* fade = dynamic_cast<TransitionFade*>(running_.get())) {
        fade->elapsed_ += dt;
        // Sixty additions of 1/60 can land just under 1, so the tolerance keeps a one-second fade
        // from lasting an extra frame.
        if (fade->elapsed_ >= fade->duration_ - kTimeEpsilon) finishTransition();
    }

    render();
    AutoreleasePool::drain();
}

DrawList Director::buildFrame() const {
    DrawList list;
    const Size win = getWinSize();
    if (auto* fade = dynamic_cast<TransitionFade*>(running_.get())) {
        const double t = fade->duration_ > 0 ? fade->elapsed_ / fade->duration_ : 1;
        // The scenes swap at the halfway point, where the black quad is opaque and hides the cut.
        // Without an outgoing scene the first half draws only the quad.
        Scene* shown = t < 0.5 ? fade->out_.get() : fade->in_.get();
        if (shown) shown->visit(list, AffineTransform::identity());
        DrawItem black;
        black.corners[0] = {0, 0};
        black.corners[1] = {win.width, 0};
        black.corners[2] = {win.width, win.height};
        black.corners[3] = {0, win.height};
        black.color = {0, 0, 0, fade->blackness()};
        list.push_back(black);
    } else if (running_) {
        running_->visit(list, AffineTransform::identity());
    }
    return list;
}

void Director::render() {
    if (!renderer_) {
        for (auto& c : captures_) {
            auto cb = c.callback;
            auto file = c.file;
            // Failure is reported through the queue as well, so a callback runs in a later step
            // and not while captures_ is being walked.
            performInEngineThread([cb, file] {
                Trace::emit("capture", {{"file", file}, {"ok", false}});
                if (cb) cb(false, file);
            });
        }
        captures_.clear();
        return;
    }
    const Size win = getWinSize();
    renderer_->render(buildFrame(), win.width, win.height);
    if (captures_.empty()) return;
    std::vector<PendingCapture> captures;
    captures.swap(captures_);
    Image image;
    // One read serves all captures of this frame; each writer thread gets its own copy of the
    // image.
    const bool read = renderer_->readPixels(image);
    for (auto& c : captures) {
        auto report = [this, c](bool ok) {
            performInEngineThread([c, ok] {
                Trace::emit("capture", {{"file", c.file}, {"ok", ok}});
                if (c.callback) c.callback(ok, c.file);
            });
        };
        if (!read) {
            report(false);
            continue;
        }
        // The thread shares ownership of the renderer, so the renderer can be replaced while a
        // file is still being written.
        std::shared_ptr<RenderBackend> writer = renderer_;
        auto done = std::make_shared<std::atomic<bool>>(false);
        writers_.push_back({std::thread([writer, image, file = c.file, report, done] {
                                report(writer->writePng(image, file));
                                // Set after the report is queued, so a writer found done has its
                                // callback waiting already and joining it hardly blocks. The flag
                                // is shared because entries move about within writers_.
                                done->store(true);
                            }),
                            done});
    }
}

void Director::captureScreen(CaptureCallback callback, const std::string& filename) {
    std::string file = filename;
    if (file.empty() || file.front() != '/') file = FileUtils::instance().writablePath() + file;
    captures_.push_back({file, std::move(callback)});
}

void Director::finishPendingWrites() {
    for (auto& w : writers_)
        if (w.thread.joinable()) w.thread.join();
    writers_.clear();
}

void Director::joinFinishedWrites() {
    std::erase_if(writers_, [](Writer& w) {
        if (!w.done->load()) return false;
        w.thread.join();
        return true;
    });
}

}  // namespace engine
