#include "toolkit/loadAd.h"

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/actions/Action.h"
#include "engine/core/base/Trace.h"

using namespace engine;

namespace {
constexpr const char* kAdGroup = host_message::kReturnFromAD.group;
constexpr const char* kAdAnswer = host_message::kReturnFromAD.name;

// Takes out the answer's registration made for this target, and only that
// one: the next scene is built (and registers its own) before the old scene
// is released, so clearing the whole group here would orphan the new overlay.
void removeAnswerSelectorFor(const Node* target) {
    if (target) NDKHelper::RemoveSelectorsInGroupForTarget(kAdGroup, target);
}
}  // namespace

loadAd::loadAd() = default;

loadAd::~loadAd() {
    // The host may still answer after this scene is gone: the answer must
    // find no selector pointing at a freed object.
    removeAnswerSelectorFor(adLayer_);
    adLayer_ = nullptr;
    lockedMenu_ = nullptr;
}

void loadAd::loadInterAd(Layer* layer, Menu* menu) {
    adLayer_ = layer;
    lockedMenu_ = menu;
    showImage();
}

void loadAd::showImage() {
    if (!adLayer_) return;
    log("ad Show");
    adImage_ = Sprite::create("AdLoad.png");
    adImage_->setAnchorPoint({0, 0});
    adImage_->setPosition(0, 0);
    adLayer_->addChild(adImage_, 100);

    auto* title = Sprite::create("title.png");
    title->setPosition(320, 550);
    adImage_->addChild(title, 100);
    title->runAction(act::forever(act::sequence({act::scaleTo(1.0, 1.1f), act::wait(1.0), act::scaleTo(1.0, 1.0f)})));

    if (lockedMenu_) lockedMenu_->setEnabled(false);

    NDKHelper::RemoveSelectorsInGroup(kAdGroup);
    auto* self = this;
    NDKHelper::AddSelector(kAdGroup, kAdAnswer, [self](Node* sender, Ref* params) { self->returnFromAD(sender, params); },
                           adLayer_);

    if (!sendLoadAdMobInterstitial()) {
        // The request never reached a host (none there, or its method
        // failed), so no answer can ever come: rather than leave the child
        // behind a loading picture with locked arrows, the overlay comes down
        // at once, as if the host had answered straight away.
        log("ad request not delivered");
        returnFromAD(nullptr, nullptr);
    }
}

void loadAd::returnFromAD(Node*, Ref*) {
    // The host promises one answer per advert; a second one (or one for an
    // overlay already gone) finds nothing to take down and does nothing.
    if (!adImage_) return;
    adImage_->removeFromParent(true);
    adImage_ = nullptr;
    log("// ad Show remove from parent //");
    if (lockedMenu_) lockedMenu_->setEnabled(true);
    // Answered: later answers are not for us.
    removeAnswerSelectorFor(adLayer_);
}
