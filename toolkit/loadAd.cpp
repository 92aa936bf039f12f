#include "toolkit/loadAd.h"

#include "bridge/NDKHelper.h"
#include "engine/core/Action.h"
#include "engine/core/Trace.h"

using namespace engine;

namespace {
constexpr const char* kAdGroup = "AdSelectors";
constexpr const char* kAdAnswer = "returnFromAD";
}  // namespace

loadAd::loadAd() = default;

loadAd::~loadAd() {
    // The host may still answer after this scene is gone. Take our selector
    // out so that the answer reaches no freed object — but only our own: the
    // next scene is built (and registers) before this one is released.
    auto& list = NDKHelper::selectorList;
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].getGroup() == kAdGroup && list[i].getTarget() == adLayer_ && adLayer_)
            NDKHelper::RemoveAtIndex(i);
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

    auto* params = Dictionary::create();
    params->set("bundleid", String::create("loadADMob"));
    SendMessageWithParams("loadAdMobInterstitial", params);
}

void loadAd::returnFromAD(Node*, Ref*) {
    // A second answer for the same overlay finds nothing left to take down.
    if (adImage_) {
        adImage_->removeFromParent(true);
        adImage_ = nullptr;
    }
    log("// ad Show remove from parent //");
    if (lockedMenu_) lockedMenu_->setEnabled(true);
}
