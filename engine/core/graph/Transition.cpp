#include "engine/core/graph/Transition.h"

#include <algorithm>

#include "engine/core/actions/Action.h"

namespace engine {

namespace {
// Ends a scene that is going for good: it leaves the stage if it is on it,
// stops what it runs and is let go.
void endScene(RefPtr<Scene>& scene) {
    if (!scene) return;
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene = nullptr;
}
}  // namespace

// --- transition -----------------------------------------------------------

bool Transition::init(double duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    in_ = scene;
    duration_ = std::max(0.0, duration);
    return true;
}

std::string Transition::displayName() const { return in_ ? in_->displayName() : typeName(); }

void Transition::start(Scene* outgoing) {
    out_ = outgoing;
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
}

bool Transition::finished() const { return elapsed_ >= duration_ - kTimeEpsilon; }

void Transition::finish() {
    RefPtr<Scene> in = std::move(in_);
    RefPtr<Scene> out = std::move(out_);
    if (out) {
        out->onExit();
        out->cleanup();
    }
    out = nullptr;  // the old scene goes now, with everything it owns
    in->onEnterTransitionDidFinish();
}

void Transition::abandon() {
    endScene(out_);
    endScene(in_);
}

double Transition::progress() const { return duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0; }

// --- fade -----------------------------------------------------------------

TransitionFade* TransitionFade::create(double duration, Scene* scene) {
    return createAutoreleased<TransitionFade>(duration, scene);
}

float TransitionFade::blackness() const {
    const double t = progress();
    return static_cast<float>(t < 0.5 ? t * 2 : 2 - t * 2);
}

void TransitionFade::drawScreen(DrawList& list, Size win) const {
    // Black hides the moment the old scene gives way to the new one.
    Scene* shown = progress() < 0.5 ? outScene() : inScene();
    if (shown) shown->visit(list, AffineTransform::identity());
    DrawItem black;
    black.corners[0] = {0, 0};
    black.corners[1] = {win.width, 0};
    black.corners[2] = {win.width, win.height};
    black.corners[3] = {0, win.height};
    black.color = {0, 0, 0, blackness()};
    list.push_back(black);
}

}  // namespace engine
