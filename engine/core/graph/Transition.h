#pragma once
// A scene change that takes time. The director runs it in place of a scene
// and only asks it things: it starts it with the scene being replaced, steps
// its clock once a frame, has it draw what the screen shows at that moment
// and, once it says it is finished, lets it hand over to the new scene.
// Both scenes live until then; touches reach neither meanwhile.
#include <string>

#include "engine/core/graph/Layer.h"
#include "engine/core/base/Ref.h"
#include "engine/core/render/Render.h"

namespace engine {

class Transition : public Scene {
public:
    using Scene::init;
    bool init(double duration, Scene* scene);
    const char* typeName() const override { return "Transition"; }
    // Named after the scene it leads to, so logs speak of the game's scenes.
    std::string displayName() const override;

    Scene* inScene() const { return in_.get(); }
    Scene* outScene() const { return out_.get(); }
    double duration() const { return duration_; }
    double elapsed() const { return elapsed_; }

    // The old scene (null for none) starts to leave; the new one enters.
    void start(Scene* outgoing);
    void step(double dt) { elapsed_ += dt; }
    bool finished() const;
    // The old scene goes, with everything it owns; the new one is told its
    // entrance is over. The caller has made the new scene the running one.
    void finish();
    // Ends both scenes at once, without the hand-over (the engine starts afresh).
    void abandon();

    // The frame as the screen shows it now, in a design space of `win`.
    virtual void drawScreen(DrawList& list, Size win) const = 0;

protected:
    // How far along it is, 0 … 1; one of no length is already at its end.
    double progress() const;

private:
    RefPtr<Scene> in_, out_;
    double duration_ = 0, elapsed_ = 0;
};

// Replaces one scene by another through black: the old scene darkens over
// the first half, the new one brightens over the second.
class TransitionFade : public Transition {
public:
    static TransitionFade* create(double duration, Scene* scene);
    const char* typeName() const override { return "TransitionFade"; }
    // How black the screen is now, 0 … 1.
    float blackness() const;
    void drawScreen(DrawList& list, Size win) const override;
};

}  // namespace engine
