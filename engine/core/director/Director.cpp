#include "engine/core/director/Director.h"

#include <algorithm>

#include "engine/core/actions/ActionManager.h"
#include "engine/core/base/Trace.h"
#include "engine/core/graph/Layer.h"       // the director runs the scene: enters, steps and draws it
#include "engine/core/graph/Transition.h"  // and the fade that hands one scene over to the next
#include "engine/core/input/EventDispatcher.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/render/View.h"
#include "engine/core/services/Audio.h"
#include "engine/core/services/Settings.h"

namespace engine {

namespace {
// The transition a scene is, if it is one.
Transition* asTransition(Scene* scene) { return dynamic_cast<Transition*>(scene); }
}  // namespace

Director::Director()
    : actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()),
      textures_(std::make_unique<TextureCache>()) {}

Director::~Director() = default;

void Director::setView(View* view) { view_ = view; }

Director& Director::instance() {
    static Director director;
    return director;
}

void Director::finishPendingWrites() {
    capture_.finishWrites();
    Settings::instance().flush();
}

void Director::reset() {
    capture_.reset();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
        beforeStep_.clear();
    }
    engineThread_ = std::thread::id{};
    auto end = [](RefPtr<Scene>& scene) {
        if (!scene) return;
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene = nullptr;
    };
    if (auto* transition = asTransition(running_.get())) transition->abandon();
    end(running_);
    end(next_);
    actions_->removeAllActions();
    dispatcher_->reset();
    AutoreleasePool::drain();
    textures_->removeAllTextures();
    updated_.clear();
    touches_.clear();
    view_ = nullptr;
    renderer_ = nullptr;
    drawEveryFrame_ = true;
    framesDrawn_ = 0;
    contentScale_ = 1;
    interval_ = 1.0 / 60;
    animating_ = true;
    frames_ = 0;
    time_ = 0;
    random_.reseed(1);
    actions_->setCurrentFrame(0);
}

Size Director::getWinSize() const { return view_ ? view_->designResolutionSize() : Size{640, 960}; }

Size Director::getWinSizeInPixels() const {
    const Size s = getWinSize();
    return {s.width * contentScale_, s.height * contentScale_};
}

Scene* Director::getCurrentGameScene() const {
    Scene* scene = next_ ? next_.get() : running_.get();
    auto* transition = asTransition(scene);
    return transition ? transition->inScene() : scene;
}

bool Director::isInTransition() const { return asTransition(running_.get()) || asTransition(next_.get()); }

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

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    Trace::emit("scene", {{"name", scene->displayName()}});
    next_ = scene;
}

void Director::setNextScene() {
    if (!next_) return;
    finishTransition();  // one still under way ends at once
    RefPtr<Scene> next = next_;
    next_ = nullptr;
    RefPtr<Scene> old = running_;
    if (auto* transition = asTransition(next.get())) {
        // Both scenes live until it ends; the new one runs from now on.
        running_ = next;
        transition->start(old.get());
        if (transition->duration() <= 0) finishTransition();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        sceneLeft_ = true;
    }
    running_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
    RefPtr<Scene> keep = running_;  // the transition lives until it has handed over
    auto* transition = asTransition(keep.get());
    if (!transition) return;
    running_ = transition->inScene();
    transition->finish();
    sceneLeft_ = true;
}

void Director::queueTouch(TouchPhase phase, Vec2 location) { touches_.push_back({phase, location}); }

void Director::performInEngineThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
}

void Director::performAtNextStep(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    beforeStep_.push_back(std::move(work));
}

void Director::runBeforeStepWork() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(beforeStep_);
    }
    for (auto& w : work) w();
}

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
    engineThread_ = std::this_thread::get_id();
    runBeforeStepWork();
    if (!animating_) return;
    ++frames_;
    time_ += dt;
    actions_->setCurrentFrame(frames_);
    capture_.startFrame();
    runQueuedWork();
    setNextScene();

    std::vector<QueuedTouch> touches;
    touches.swap(touches_);
    for (const auto& t : touches) {
        // Each touch is placed in the scene as the touches before it left it.
        const bool heard = running_ && !isInTransition();
        DrawOrder order;
        if (heard) {
            int place = 0;
            running_->forEachInDrawOrder([&](const Node* n) {
                if (n->isRunning()) order[n] = place;
                ++place;
            });
        }
        dispatcher_->dispatchTouch(t.phase, t.location, heard ? &order : nullptr);
    }

    Audio::advance(dt);
    for (Node* node : std::vector<Node*>(updated_))
        if (std::find(updated_.begin(), updated_.end(), node) != updated_.end() && node->isRunning() &&
            !node->isPaused())
            node->update(static_cast<float>(dt));
    actions_->update(dt, frames_);

    if (auto* transition = asTransition(running_.get())) {
        transition->step(dt);
        if (transition->finished()) finishTransition();
    }

    render();
    AutoreleasePool::drain();
    // A scene that has gone leaves its pictures in the cache; a run of levels
    // would pile them all up. What the scene now showing holds stays.
    if (sceneLeft_) textures_->removeUnusedTextures();
    sceneLeft_ = false;
}

void Director::expectCapture(const Node& scene) {
    if (!renderer_ || drawEveryFrame_) return;
    DrawList pictures;
    scene.gatherPictures(pictures);
    renderer_->expectDrawing(pictures);
}

DrawList Director::buildFrame() const {
    DrawList list;
    if (auto* transition = asTransition(running_.get())) transition->drawScreen(list, getWinSize());
    else if (running_) running_->visit(list, AffineTransform::identity());
    return list;
}

void Director::render() {
    if (renderer_ && (drawEveryFrame_ || capture_.waiting())) {
        ++framesDrawn_;
        const Size win = getWinSize();
        // The new scene of a fade shows half way through: the pictures it
        // holds (its first animation frames too, and those it keeps hidden
        // until a task shows them) are decoded ahead, so that no frame is
        // held up by them. The main menu has just emptied the texture cache,
        // and every one of its pictures is new.
        if (auto* transition = asTransition(running_.get()); transition && transition->inScene()) {
            DrawList coming;
            transition->inScene()->gatherPictures(coming);
            renderer_->prepare(coming);
        }
        renderer_->render(buildFrame(), win.width, win.height);
    }
    capture_.takeDrawnFrame(renderer_);
}

}  // namespace engine
