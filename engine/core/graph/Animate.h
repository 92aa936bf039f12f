#pragma once
// Picture animations: the frames of an animation, and the action that shows
// them one after another on a sprite. They change a sprite's picture, so they
// sit with the sprite, above the timed actions they are built on.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/actions/Action.h"
#include "engine/core/base/Ref.h"
#include "engine/core/render/Texture.h"

namespace engine {

// Frames of a picture animation.
class Animation : public Ref {
public:
    static Animation* create(double delayPerFrame);
    bool init(double delay) { delay_ = delay; return true; }
    // Adds a frame from a picture file (missing pictures are logged and skipped).
    void addFrameWithFile(const std::string& path);
    double delayPerFrame() const { return delay_; }
    std::size_t frameCount() const { return frames_.size(); }
    const std::vector<RefPtr<Texture>>& frames() const { return frames_; }

private:
    double delay_ = 0;
    std::vector<RefPtr<Texture>> frames_;
};

// Shows the frames of an animation on a sprite, `delay` seconds each; the
// sprite keeps the last frame at the end.
class Animate : public FiniteTimeAction {
public:
    explicit Animate(Animation* animation);
    // Hears every animation as it starts on its node, before its first frame
    // is shown; for tools that check the frames against the node's picture.
    // Returns the previous observer.
    using StartObserver = std::function<void(const Node& target, const Animation& animation)>;
    static StartObserver setStartObserver(StartObserver observer);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    RefPtr<Animation> animation_;
    int shown_ = -1;
};

namespace act {
FiniteTimeAction* animate(Animation* animation);
}  // namespace act

}  // namespace engine
