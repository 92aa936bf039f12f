/*
 * Plays a list of textures on a sprite by turning an action's progress into a frame index.
 * Starting the action forgets the frame last shown and tells the observer; each update then swaps
 * the texture only when the index changes.
 */
#include "engine/core/graph/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director/Director.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/render/TextureCache.h"

namespace engine {

Animation* Animation::create(double delayPerFrame) { return createAutoreleased<Animation>(delayPerFrame); }

void Animation::addFrameWithFile(const std::string& path) {
    if (Texture* t = Director::instance().textureCache().addImage(path)) frames_.emplace_back(t);
}

// The length is fixed here: 4 frames at 0.1 s give 0.4 s, and frames added later share that same
// time.
Animate::Animate(Animation* animation)
    : FiniteTimeAction(animation ? animation->delayPerFrame() * animation->frameCount() : 0),
      animation_(animation) {}

namespace {
Animate::StartObserver& startObserver() {
    static Animate::StartObserver observer;
    return observer;
}
}  // namespace

Animate::StartObserver Animate::setStartObserver(StartObserver observer) {
    StartObserver old = std::move(startObserver());
    startObserver() = std::move(observer);
    return old;
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // No index equals -1, so a rerun sets its texture even on the index where the last run ended.
    shown_ = -1;
    if (startObserver() && target && animation_) startObserver()(*target, *animation_);
}

void Animate::update(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const int n = animation_ ? static_cast<int>(animation_->frameCount()) : 0;
    if (!sprite || n == 0) return;
    // With 4 frames, t = 0.5 gives index 2; the epsilon lifts a product rounded just below a whole
    // number. At t = 1 the product would be 4, one past the end.
    int frame = t >= 1.0 ? n - 1 : static_cast<int>(std::floor(t * n + kTimeEpsilon));
    frame = std::clamp(frame, 0, n - 1);
    if (frame == shown_) return;
    shown_ = frame;
    sprite->setTexture(animation_->frames()[frame].get());
}

FiniteTimeAction* act::animate(Animation* animation) {
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

}  // namespace engine
