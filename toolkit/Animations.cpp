/*
 * Starts ready-made effects on nodes the caller passes in, and offers two helpers, one for
 * swapping a texture and one for a child's box. The effects share no state here: each builds an
 * action and hands it to the node. A null node makes a call do nothing.
 */
#include "toolkit/Animations.h"

#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/Animate.h"
#include "engine/core/render/TextureCache.h"

using namespace engine;

Animations::~Animations() = default;

std::string animationFrame(const std::string& prefix, int k) { return prefix + std::to_string(k) + ".png"; }

void Animations::scaleUpDown(Node* node, float t, float s1, float s2) {
    if (!node) return;
    // The ease wraps the sequence, not single steps, so the waits are warped along with the
    // scaling; a cycle lasts 4t, 2 s for t = 0.5.
    node->runAction(act::forever(act::bounceInOut(
        act::sequence({act::wait(t), act::scaleTo(t, s1), act::wait(t), act::scaleTo(t, s2)}))));
}

void Animations::shakeNode(Node* node, float dx, float dy, float t) {
    if (!node) return;
    // The two relative moves cancel, so the node swings from wherever it stood without drifting.
    node->runAction(act::forever(act::sequence({act::moveBy(t, {dx, dy}), act::moveBy(t, {-dx, -dy})})));
}

void Animations::eyeBlink(Node* node, float t) {
    if (!node) return;
    node->runAction(
        act::forever(act::sequence({act::fadeIn(0.2), act::wait(t), act::fadeOut(0.2), act::wait(2.0)})));
}

void Animations::playAnimation(Node* node, int count, const std::string& prefix, float delay, int loops,
                               bool reverse) {
    if (!node) return;
    auto* animation = Animation::create(delay);
    // For count 3 reversed, i = 0, 1, 2 asks for frames 2, 1, 0.
    for (int i = 0; i < count; ++i) animation->addFrameWithFile(animationFrame(prefix, reverse ? count - 1 - i : i));
    // With every frame missing the animation lasts no time at all, and
    // repeating it (all but) for ever would stall the frame loop.
    if (animation->frameCount() == 0) return;
    node->runAction(act::repeat(act::animate(animation), static_cast<unsigned>(loops)));
}

void Animations::changeTexture(Sprite* node, const std::string& path) {
    if (!node) return;
    Texture* texture = Director::instance().textureCache().addImage(path);
    node->setContentSize(texture ? texture->size() : Size{});
    if (texture) node->setTexture(texture);
}

Rect Animations::getChildRect(Node* parent, Node* child) {
    if (!parent || !child) return {};
    const Rect box = child->getBoundingBox();
    const Vec2 origin = parent->nodeToParentTransform().apply(box.origin);
    return {origin, box.size};
}
