/*
 * Keeps the scene tree: ownership of children, drawing order, transforms, and the passing of
 * lifecycle calls and drawing down the tree. A parent retains its children, while a child's
 * parent_ is a bare pointer that is cleared when the two separate. Changes of order only mark the
 * list dirty; getChildren sorts it on demand, and the traversals go through it. Actions and
 * per-frame updates are handed to the Director.
 */
#include "engine/core/graph/Node.h"

#include <algorithm>

#include "engine/core/actions/ActionManager.h"
#include "engine/core/director/Director.h"
#include "engine/core/input/EventDispatcher.h"

namespace engine {

namespace {
// Numbers grow across the whole process, so a child removed and added again is placed after its
// siblings of equal z.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

namespace {
// Nodes are made and freed on the engine's thread only.
std::size_t gLiveNodes = 0;
}  // namespace

Node::Node() { ++gLiveNodes; }

std::size_t Node::liveCount() { return gLiveNodes; }

Node* Node::create() { return createAutoreleased<Node>(); }

// Listeners and updates are withdrawn so that neither reaches a dead node. Children may outlive
// this node if someone else retains them, so their parent_ is cleared before the release. No exit
// hooks or cleanup run here.
Node::~Node() {
    --gLiveNodes;
    Director& director = Director::instance();
    director.eventDispatcher().removeEventListenersForTarget(this);
    if (scheduled_) director.unscheduleUpdate(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- hierarchy -----------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z, int tag) {
    // A child that already has a parent is ignored, not moved; remove it from the old parent
    // first.
    if (!child || child->parent_ || child == this) return;
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    dirtyOrder_ = true;
    // This node's own enter calls have already begun, so a late child gets both of its hooks here.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeFromParent(bool cleanupChild) {
    if (parent_) parent_->removeChild(this, cleanupChild);
}

// The exit hooks and cleanup run while the child is still attached. The release comes last because
// it may destroy the child. A node that is not a direct child is ignored.
void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanupChild) child->cleanup();
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren(bool cleanupChildren) {
    while (!children_.empty()) removeChild(children_.back(), cleanupChildren);
}

// For example, (z 0, arrival 5), (z -1, arrival 9), (z 0, arrival 2) becomes arrivals 9, 2, 5.
// Const readers can trigger this because the list and its flag are mutable.
void Node::sortChildren() const {
    if (!dirtyOrder_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    dirtyOrder_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Looks at direct children only, in the list's present order, without sorting first. Tags need not
// be unique, and -1 matches children that were never tagged.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    if (parent_) parent_->dirtyOrder_ = true;
}

// --- geometry ------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // At 90 degrees cs is 0 and sn is 1, so (1, 0) goes to (0, -1): right turns to down.
    const float rad = degreesToRadians(rotation_);
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Clockwise rotation in a y-up space: (x, y) -> (x cos + y sin, -x sin + y cos).
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Shifts the result so that the anchor lands on position_. A 100 x 50 node with a centred
    // anchor at (200, 100), unscaled and unrotated, gets tx 150 and ty 75.
    t.tx = position_.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
    t.ty = position_.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the nearest transform is applied first.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// A 100 x 50 node turned by 90 degrees gives a box 50 wide and 100 high.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- actions -------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action) Director::instance().actionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::instance().actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::instance().actionManager().removeAction(action); }

std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    if (scheduled_) return;
    // The flag keeps a node from being registered twice and tells the destructor whether to
    // withdraw it.
    scheduled_ = true;
    Director::instance().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (!scheduled_) return;
    scheduled_ = false;
    Director::instance().unscheduleUpdate(this);
}

// --- lifecycle -----------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // Walks a copy, since a hook may change children_. A child added meanwhile is not in the copy,
    // but addChild enters it itself because running_ is already true.
    for (Node* child : std::vector<Node*>(getChildren())) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (Node* child : std::vector<Node*>(getChildren())) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (Node* child : std::vector<Node*>(getChildren())) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit hook is not entered.
    running_ = false;
    for (Node* child : std::vector<Node*>(getChildren())) child->onExit();
}

// Also ends per-frame updates, so a node that is added again must schedule itself anew, as
// ParticleSystem does in onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    for (Node* child : std::vector<Node*>(getChildren())) child->cleanup();
}

// --- drawing -------------------------------------------------------------

void Node::visit(DrawList& out, const AffineTransform& parentToWorld) const {
    // Hiding a node hides its whole subtree.
    if (!visible_) return;
    const AffineTransform world = parentToWorld * nodeToParentTransform();
    const auto& kids = getChildren();
    std::size_t i = 0;
    // The list is sorted, so one index splits it: z values -1, 0, 2 draw as -1, this node, 0, 2.
    // Only the transform is passed down; opacity is not.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(out, world);
    draw(out, world);
    for (; i < kids.size(); ++i) kids[i]->visit(out, world);
}

// Skips the visible_ test but still relies on draw, so a menu button at opacity 0 adds nothing.
void Node::gatherPictures(DrawList& out) const {
    draw(out, AffineTransform::identity());
    for (const auto& kid : getChildren()) kid->gatherPictures(out);
}

void Node::draw(DrawList&, const AffineTransform&) const {}

}  // namespace engine
