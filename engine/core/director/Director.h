#pragma once
// The engine's one thread of control. `step(dt)` is a frame:
//   1. work handed to the engine's thread (host messages, capture results);
//   2. a scene change asked for since the last frame;
//   3. input (touches, in design space);
//   4. per-frame updates, then actions, then the fade between scenes;
//   5. drawing (and screen captures of what was drawn);
//   6. release of the frame's temporary objects.
// The window runner steps with real time; tests and scripts in exact 1/60 s
// frames. Nothing in the engine reads the wall clock.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/base/Random.h"
#include "engine/core/base/Ref.h"
#include "engine/core/render/Render.h"
#include "engine/core/render/ScreenCapture.h"

namespace engine {

// The director runs these but its callers need not see them: whoever uses
// one includes its own header.
class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class TextureCache;
class View;
enum class TouchPhase;

class Director {
public:
    static Director& instance();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    // Ends the running scene and empties every engine-wide table; tests start afresh.
    void reset();

    View* getView() const { return view_.get(); }
    void setView(View* view);
    // The design size (640 × 960 unless the view says otherwise).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    float getContentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    // The first scene, shown at once.
    void runWithScene(Scene* scene);
    // A scene (or a fade to one) to show from the next frame on.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene being shown or faded to (the game's scene, never the fade).
    Scene* getCurrentGameScene() const;
    bool isInTransition() const;

    // The frame loop: while stopped, `step` draws nothing and steps nothing.
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    void step(double dt);
    // A touch at a design-space point, delivered in the next frame.
    void queueTouch(TouchPhase phase, Vec2 location);

    std::uint64_t frameCount() const { return frames_; }
    // Game time: the sum of the steps taken.
    double time() const { return time_; }

    ActionManager& actionManager() { return *actions_; }
    EventDispatcher& eventDispatcher() { return *dispatcher_; }
    TextureCache& textureCache() { return *textures_; }
    Random& random() { return random_; }

    void setRenderBackend(std::shared_ptr<RenderBackend> backend) { renderer_ = std::move(backend); }
    // Off (headless scripts): a frame is drawn only when something needs its
    // picture, a screen capture. Drawing changes nothing in the game, so
    // the log, the trees and the captures are those of a run that draws
    // every frame; only the time spent is not. On by default: a window shows every frame.
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    bool drawsEveryFrame() const { return drawEveryFrame_; }
    // How many frames were drawn since the engine was reset.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    RenderBackend* renderBackend() const { return renderer_.get(); }
    // The frame as quads, in drawing order.
    DrawList buildFrame() const;

    // Writes the next frame drawn into a PNG (a bare name goes to the
    // writable folder). The file is written away from this thread; the
    // call-back comes back on it, once the file is complete.
    void captureScreen(CaptureCallback callback, const std::string& filename) {
        capture_.request(std::move(callback), filename);
    }
    // The game will ask for a capture before long (a level that ends in a
    // photo says so as it is built, `scene` its root). Headless, where
    // frames are drawn only for captures, the renderer may get ready
    // meanwhile, its pictures too; nothing else changes.
    void expectCapture(const Node& scene);
    // The frame a capture has just written into `file` (a full path), while
    // that file is unchanged, for the call-back's frame: see ScreenCapture.h.
    std::shared_ptr<const Image> capturedFrame(const std::string& file) const { return capture_.writtenFrame(file); }
    // With this on (scripts, tests), a frame waits for the captures begun in
    // the frame before, so results arrive on the same frame every run.
    void setWaitForCaptures(bool wait) { capture_.setWaitForWrites(wait); }
    // Captures and settings on their way to disk get there.
    void finishPendingWrites();

    // Safe from any thread: runs on the engine's thread at the next frame.
    void performInEngineThread(std::function<void()> work);
    // Safe from any thread: runs on the engine's thread at the next call of
    // step, before the frame and even while the frame loop is stopped, so
    // that a host's "resume" can start the loop again.
    void performAtNextStep(std::function<void()> work);
    // True on the thread that steps the engine (the last to call step);
    // false everywhere before the first step.
    bool isEngineThread() const { return engineThread_.load() == std::this_thread::get_id(); }

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

private:
    Director();
    void setNextScene();
    void finishTransition();
    void runQueuedWork();
    void runBeforeStepWork();
    void render();

    RefPtr<View> view_;
    float contentScale_ = 1;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool sceneLeft_ = false;  // a scene was handed over this frame

    RefPtr<Scene> running_, next_;
    std::uint64_t frames_ = 0;
    double time_ = 0;

    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::unique_ptr<TextureCache> textures_;
    Random random_;
    std::vector<Node*> updated_;

    struct QueuedTouch {
        TouchPhase phase;
        Vec2 location;
    };
    std::vector<QueuedTouch> touches_;

    std::shared_ptr<RenderBackend> renderer_;
    bool drawEveryFrame_ = true;
    std::uint64_t framesDrawn_ = 0;

    std::mutex queueMutex_;
    std::deque<std::function<void()>> queue_;
    std::deque<std::function<void()>> beforeStep_;  // under queueMutex_ too
    std::atomic<std::thread::id> engineThread_{};
    // Its results come back through the queue above.
    ScreenCapture capture_{[this](std::function<void()> work) { performInEngineThread(std::move(work)); }};
};

}  // namespace engine
