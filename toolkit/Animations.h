#pragma once
// The layer every scene descends from, with the ready-made effects the
// scenes use everywhere. Each effect starts an action on the node it is
// given and returns at once; stopping the node's actions ends it.
#include <string>

#include "engine/core/graph/Layer.h"
#include "engine/core/graph/Sprite.h"

class Animations : public engine::Layer {
public:
    ~Animations() override;

    // Forever, eased bounce-in-out over each whole cycle: wait t, scale to s1
    // over t, wait t, scale to s2 over t.
    void scaleUpDown(engine::Node* node, float t, float s1, float s2);
    // Forever: move by (dx, dy) over t, then back over t.
    void shakeNode(engine::Node* node, float dx, float dy, float t);
    // Forever: fade in over 0.2, wait t, fade out over 0.2, wait 2.
    void eyeBlink(engine::Node* node, float t);
    // count frames named prefix + k + ".png", `delay` seconds each, in order
    // 0 … count-1 (or count-1 … 0 when `reverse`), played `loops` times;
    // the count is unsigned, so -1 plays (all but) for ever.
    void playAnimation(engine::Node* node, int count, const std::string& prefix, float delay,
                       int loops, bool reverse);
    // Shows the picture at path on the sprite, its content size following.
    void changeTexture(engine::Sprite* node, const std::string& path);
    // The child's bounding box, its origin carried through the parent's own
    // transform into the parent's parent's space; the size is unchanged.
    engine::Rect getChildRect(engine::Node* parent, engine::Node* child);
};

// The file name of frame k of an animation.
std::string animationFrame(const std::string& prefix, int k);
