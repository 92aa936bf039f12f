#include "scenes/GamePlaySceneT3.h"

#include "scenes/GamePlayScene2.h"
#include "scenes/GamePlaySceneSelection.h"

using namespace engine;

namespace {

// A picture, where it stands in its parent and its z among its siblings.
struct Placed {
    const char* picture;
    Vec2 at;
    int z = 0;
};

// The doctor and the parts of her face, in the order they are built.
constexpr Placed kCharacter{"scene1/character/1.png", {448, 408}};
constexpr Placed kStethoscope{"scene1/stathoscope/1.png", {-50, 266}};  // on the character
constexpr Placed kFace{"scene1/character/face.png", {165, 806.5f}};     // on the character
constexpr Placed kHair{"scene1/character/hair-brush.png", {106, 140.3f}, -1};  // on the face, behind it
constexpr Placed kLips{"scene1/blinkLips/lip-1.png", {71.7f, 25}, 1};
constexpr Placed kEyelids{"scene1/blinkLips/eye-blink.png", {70, 62}, 1};
constexpr Placed kFoam{"scene1/teethD/teeth-jhag.png", {71.7f, 25}, 1};
constexpr const char* kLipsOpen = "scene1/blinkLips/lip-2.png";
constexpr const char* kLipsClosed = "scene1/blinkLips/lip-1.png";
constexpr float kStethoscopeSmall = 0.55f;
constexpr float kHairStart = 0.92f;
constexpr float kEyeBlinkHold = 0.3f;

// Task 1 and 2: the brushes come in from their buttons to the same spot.
constexpr Placed kToothbrush{"scene1/teethD/1.png", {114, 792}, 11};
constexpr Placed kHairbrush{"scene1/brushWork.png", {116, 640}, 11};
constexpr Vec2 kBrushAt{280, 792};
constexpr float kBrushAwayX = 800;  // off the right edge
constexpr int kStrokesPerTask = 400;
constexpr int kSprayEvery = 30;
constexpr float kHairGrowth = 0.02f, kHairLongest = 1.5f;
constexpr const char* kSpraySound = "sounds/mouthT/water-bottle-spray.mp3";

// Task 3: the bag drops in with its three items, which go in one after another.
constexpr Placed kBag{"scene1/dressPack/2.png", {326, 1414}, 11};
constexpr Vec2 kBagShown{326, 506};
constexpr Placed kBagDetail{"scene1/dressPack/6.png", {299, 126}, 11};  // on the bag
struct BagItem {
    Placed item;  // on the bag
    Vec2 packedAt;
};
constexpr std::array<BagItem, 3> kBagItems{{
    {{"scene1/dressPack/3.png", {144, 284}, 11}, {307, 122}},
    {{"scene1/dressPack/4.png", {378, 321}, 11}, {305, 151}},
    {{"scene1/dressPack/5.png", {190, 382}, 11}, {333, 144}},
}};
constexpr float kPackedScale = 0.25f;

// Task 4: the handbag, on the character.
constexpr Placed kHandbag{"scene1/handBag/1.png", {-50, 406}, 11};
constexpr Placed kHandbag2{"scene1/handBag/2.png", {14.7f, 680}, 11};
constexpr float kHandbagSmall = 0.55f;
constexpr Vec2 kHandbagAt{18, 630};

// Task 5: the stethoscope goes round her neck.
constexpr Vec2 kStethoscopeAt{195.3f, 686};

// The pulse of whatever the child should touch next.
constexpr float kPulseTime = 0.15f, kPulseUp = 1.25f, kPulseDown = 1.0f;
// The next arrow's nudge once the level is done.
constexpr float kNudgeX = 6, kNudgeTime = 0.15f;

Sprite* place(Node* parent, const Placed& p) {
    auto* sprite = Sprite::create(p.picture);
    sprite->setPosition(p.at);
    parent->addChild(sprite, p.z);
    return sprite;
}

}  // namespace

void GamePlaySceneT3::resetState() {
    currentTool_ = bag_ = handbag_ = handbag2_ = nullptr;
    bagItems_ = {};
    strokes_ = 0;
    teethActive_ = hairActive_ = toothbrushHeld_ = hairbrushHeld_ = false;
    itemTappable_ = {};
}

void GamePlaySceneT3::buildContent() {
    character_ = place(this, kCharacter);
    character_->runAction(act::forever(act::sequence({act::scaleTo(1.0, 1.02f), act::scaleTo(1.0, 1.0f), act::wait(1.0)})));

    stethoscope_ = place(character_, kStethoscope);
    stethoscope_->setScale(kStethoscopeSmall);
    stethoscope_->setVisible(false);

    face_ = place(character_, kFace);
    face_->runAction(act::forever(act::sequence(
        {act::rotateBy(1.0, 8), act::wait(2.0), act::rotateBy(1.0, -10), act::rotateBy(1.0, 2), act::wait(1.0)})));

    hair_ = place(face_, kHair);
    hair_->setAnchorPoint({0.5f, 1.0f});
    hair_->setScale(kHairStart);

    lips_ = place(face_, kLips);
    eyeBlink(place(face_, kEyelids), kEyeBlinkHold);
    foam_ = place(face_, kFoam);
    foam_->setScale(0);
}

void GamePlaySceneT3::onToolPressed(int tag, MenuItemImage* button) {
    button->setVisible(false);
    switch (tag) {
        case 1: bringToothbrush(); break;
        case 2: bringHairbrush(); break;
        case 3: bringBag(); break;
        case 4: giveHandbag(); break;
        case 5: hangStethoscope(); break;
        default: break;
    }
}

void GamePlaySceneT3::bringToothbrush() {
    currentTool_ = place(this, kToothbrush);
    currentTool_->runAction(act::moveTo(1.0, kBrushAt));
    runOnLayer({act::wait(1.0), act::call([this] {
                    teethActive_ = true;
                    scaleUpDown(currentTool_, kPulseTime, kPulseUp, kPulseDown);
                })});
}

void GamePlaySceneT3::bringHairbrush() {
    if (currentTool_) currentTool_->removeFromParent(true);
    currentTool_ = place(this, kHairbrush);
    currentTool_->runAction(act::moveTo(1.0, kBrushAt));
    runOnLayer({act::wait(1.0), act::call([this] {
                    hairActive_ = true;
                    scaleUpDown(currentTool_, kPulseTime, kPulseUp, kPulseDown);
                })});
}

void GamePlaySceneT3::bringBag() {
    bag_ = place(this, kBag);
    place(bag_, kBagDetail);
    for (std::size_t i = 0; i < kBagItems.size(); ++i) bagItems_[i] = place(bag_, kBagItems[i].item);
    bag_->runAction(act::bounceInOut(act::moveTo(1.0, kBagShown)));
    runOnLayer({act::wait(1.0), act::call([this] {
                    itemTappable_[0] = true;
                    scaleUpDown(bagItems_[0], kPulseTime, kPulseUp, kPulseDown);
                })});
}

void GamePlaySceneT3::giveHandbag() {
    handbag_ = place(character_, kHandbag);
    handbag_->setScale(kHandbagSmall);
    handbag2_ = place(character_, kHandbag2);
    handbag_->runAction(act::bounceIn(act::moveTo(1.0, kHandbagAt)));
    runOnLayer({act::wait(1.0), act::call([this] { handbag_->setScale(1.0f); }),  //
                act::wait(1.0), act::call([this] { completionCue(); }),           //
                act::wait(1.0), act::call([this] { arm(5); })});
}

void GamePlaySceneT3::hangStethoscope() {
    stethoscope_->setVisible(true);
    stethoscope_->runAction(act::bounceIn(act::moveTo(1.0, kStethoscopeAt)));
    runOnLayer({act::wait(1.0), act::call([this] { stethoscope_->setScale(1.0f); }),  //
                act::wait(1.0), act::call([this] { completionCue(); }),               //
                act::wait(1.0), act::call([this] { padDown(); }),                     // 3 s
                act::wait(2.25), act::call([this] { showTicks(); }),                  // 5.25 s
                act::wait(3.5), act::call([this] { padUp(); }),                       // 8.75 s
                act::wait(2.0), act::call([this] { shakeNode(nextArrow_, kNudgeX, 0, kNudgeTime); })});
}

// --- touches -------------------------------------------------------------

bool GamePlaySceneT3::onTouchBegan(Touch* touch, Event*) {
    const Vec2 at = touch->getLocation();
    if (teethActive_ && currentTool_ && currentTool_->getBoundingBox().containsPoint(at)) {
        changeTexture(lips_, kLipsOpen);
        currentTool_->stopAllActions();
        toothbrushHeld_ = true;
    }
    if (hairActive_ && currentTool_ && currentTool_->getBoundingBox().containsPoint(at)) {
        currentTool_->stopAllActions();
        hairbrushHeld_ = true;
    }
    for (std::size_t i = 0; i < bagItems_.size(); ++i)
        if (itemTappable_[i] && getChildRect(bag_, bagItems_[i]).containsPoint(at)) tapBagItem(static_cast<int>(i));
    return true;
}

void GamePlaySceneT3::onTouchMoved(Touch* touch, Event*) {
    if ((toothbrushHeld_ && teethActive_) || (hairbrushHeld_ && hairActive_)) brushMove(touch->getLocation());
}

void GamePlaySceneT3::onTouchEnded(Touch*, Event*) {
    if (toothbrushHeld_) {
        foam_->setScale(0);
        changeTexture(lips_, kLipsClosed);
        stopAllEffect();
        scaleUpDown(currentTool_, kPulseTime, kPulseUp, kPulseDown);
        toothbrushHeld_ = false;
    }
    if (hairbrushHeld_) {
        scaleUpDown(currentTool_, kPulseTime, kPulseUp, kPulseDown);
        stopAllEffect();
        hairbrushHeld_ = false;
    }
}

bool GamePlaySceneT3::faceTouchedBy(Node* brush) {
    return brush->getBoundingBox().intersectsRect(getChildRect(character_, face_));
}

void GamePlaySceneT3::brushMove(Vec2 at) {
    currentTool_->setPosition(at);
    const bool teeth = teethActive_;
    if (faceTouchedBy(currentTool_) && strokes_ < kStrokesPerTask) {
        ++strokes_;
        const bool spray = strokes_ % kSprayEvery == 0;
        if (teeth) {
            foam_->setScale(spray ? 0.0f : 1.0f);
        } else if (spray && hair_->getScale() < kHairLongest) {
            hair_->setScale(hair_->getScale() + kHairGrowth);
        }
        if (spray) playEffect(kSpraySound, false);
    } else if (strokes_ == kStrokesPerTask) {
        if (teeth)
            finishTeeth();
        else
            finishHair();
    }
}

// Both brushing tasks end alike: the cue, the brush off the right edge, the count afresh.
void GamePlaySceneT3::rewardAndSendBrushAway() {
    completionCue();
    currentTool_->runAction(act::moveTo(1.25, {kBrushAwayX, currentTool_->getPosition().y}));
    strokes_ = 0;
}

void GamePlaySceneT3::finishTeeth() {
    teethActive_ = toothbrushHeld_ = false;
    rewardAndSendBrushAway();
    foam_->setScale(0);
    runOnLayer({act::wait(1.0), act::call([this] {
                    changeTexture(lips_, kLipsClosed);
                    arm(2);
                })});
}

void GamePlaySceneT3::finishHair() {
    hair_->setScale(1.0f);
    hairActive_ = hairbrushHeld_ = false;
    rewardAndSendBrushAway();
    runOnLayer({act::wait(1.0), act::call([this] { arm(3); })});
}

void GamePlaySceneT3::tapBagItem(int index) {
    const auto i = static_cast<std::size_t>(index);
    Sprite* item = bagItems_[i];
    item->stopAllActions();
    itemTappable_[i] = false;
    item->runAction(act::bounceIn(act::moveTo(1.0, kBagItems[i].packedAt)));
    if (i + 1 < bagItems_.size()) {
        runOnLayer({act::wait(1.0), act::call([this, item, i] {
                        item->runAction(act::scaleTo(0.25, kPackedScale));
                        itemTappable_[i + 1] = true;
                        scaleUpDown(bagItems_[i + 1], kPulseTime, kPulseUp, kPulseDown);
                    })});
        return;
    }
    runOnLayer({act::wait(1.0), act::call([item] { item->runAction(act::scaleTo(0.25, kPackedScale)); }),
                act::wait(1.0), act::call([this] { completionCue(); }),  // 2 s
                act::wait(1.25), act::call([this] {                      // 3.25 s
                    arm(4);
                    bag_->runAction(act::bounceInOut(act::moveTo(1.0, kBag.at)));
                })});
}

// --- arrows --------------------------------------------------------------

Scene* GamePlaySceneT3::previousScene() { return GamePlaySceneSelection::createScene(); }
Scene* GamePlaySceneT3::nextScene() { return GamePlayScene2::createScene(); }
