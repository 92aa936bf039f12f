#pragma once
// The scene graph's element. A node has a place in its parent (position,
// anchor, content size, scale, rotation), a look (visibility, opacity), an
// order among its siblings (z, then order of arrival), a tag, and children
// that it owns.
//
// Its node-to-parent transform is: translate by position, rotate clockwise by
// `rotation` degrees, scale, then move the anchor point to the origin. Its
// bounding box is its content rectangle carried by that transform into the
// parent's space, axis-aligned.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/base/Ref.h"
#include "engine/core/render/Render.h"

namespace engine {

class Action;

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    // The kind of node, as tree dumps and the event log name it. Scene
    // layers name their class.
    virtual const char* typeName() const { return "Node"; }
    virtual bool init() { return true; }

    // --- hierarchy -------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    // `cleanup` stops the actions of the removed subtree.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return parent_; }
    // In drawing order: by z, then by order of arrival.
    const std::vector<Node*>& getChildren() const;
    Node* getChildByTag(int tag) const;

    // --- geometry --------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    // Degrees, positive turns clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    Rect getBoundingBox() const;

    // --- look and order --------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible, and so is every ancestor.
    bool isVisibleOnScreen() const;
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // --- actions ---------------------------------------------------------
    // Starts the action on this node at once; it is stepped from the next frame on.
    Action* runAction(Action* action);
    // Cancels every action of this node, with whatever it had pending.
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;
    // A paused node's actions (and updates) wait until it is resumed.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // Per-frame update for nodes that ask for one (particle emitters).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // --- lifecycle -------------------------------------------------------
    // A node is running while it belongs to the scene the engine shows (or
    // the one it is fading to). Actions of a node that is not running wait.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions of this node and all its descendants.
    virtual void cleanup();

    // --- drawing ---------------------------------------------------------
    void visit(DrawList& out, const AffineTransform& parentToWorld) const;
    // Adds this node's own quads (children are drawn by visit).
    virtual void draw(DrawList& out, const AffineTransform& nodeToWorld) const;

    // The quads of this node and all below it, shown or hidden, for reading
    // their pictures ahead: a picture hidden now is first drawn when it is
    // shown, and that frame should not have to read it. Where they would
    // stand does not matter here.
    void gatherPictures(DrawList& out) const;

    // Offered to a visitor in drawing order: children below (z < 0), the node, children above.
    template <class F>
    void forEachInDrawOrder(F&& f) const;

    Node();

public:
    // Nodes alive in the process, whoever holds them: a scene left behind by
    // a switch shows here as a figure that keeps growing.
    static std::size_t liveCount();

private:
    void sortChildren() const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // retained
    mutable bool dirtyOrder_ = false;
    std::uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    int z_ = 0;
    int tag_ = -1;

    bool running_ = false;
    bool paused_ = false;
    bool scheduled_ = false;
};

template <class F>
void Node::forEachInDrawOrder(F&& f) const {
    const auto& kids = getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) kids[i]->forEachInDrawOrder(f);
    f(this);
    for (; i < kids.size(); ++i) kids[i]->forEachInDrawOrder(f);
}

}  // namespace engine
