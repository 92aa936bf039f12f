/*
 * Builds the main menu and leads on from it. init() lays out the doctor, the dog and the buttons
 * and starts their loops, but leaves the title and subtitle above the top edge;
 * onEnterTransitionDidFinish() brings them down once the fade is over. The three buttons share one
 * handler, eventHandler(), which tells them apart by comparing the sender with the stored
 * pointers. Play moves on to the level map, while the other two put the grown-ups' gate over the
 * menu and go further from its callback.
 */
#include "scenes/MainMenu.h"

#include "bridge/MoreAppsLink.h"
#include "bridge/HostMessages.h"
#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "engine/core/base/Values.h"
#include "engine/core/render/TextureCache.h"
#include "scenes/GamePlaySceneSelection.h"
#include "toolkit/GrownUps.h"
#include "toolkit/Placed.h"
#include "toolkit/SceneSwitch.h"

using namespace engine;

namespace {

constexpr const char* kMusic = "sounds/bg.mp3";
constexpr const char* kWelcome = "sounds/welcome.mp3";

// The layer's own pictures.
constexpr Placed kBackground{"mainMenu/bg1.png", {320, 480}};
constexpr const char* kBackgroundFrames = "mainMenu/ani/";
constexpr Placed kTitle{"mainMenu/title.png", {282, 1160}};        // above the top edge
constexpr Placed kSubtitle{"mainMenu/t2.png", {336, 1260}};        // likewise
// Where the moves in onEnterTransitionDidFinish() end: the title drops 360 from y 1160, the
// subtitle 560 from y 1260. AppTest expects the title at 800.
constexpr Vec2 kTitleShown{282, 800};
constexpr Vec2 kSubtitleShown{336, 700};
constexpr Placed kDoctor{"mainMenu/girl.png", {366, 338}};
constexpr Placed kEyeBlink{"mainMenu/eye-blink.png", {376, 604}};
constexpr float kEyeClosedFor = 0.3f;
constexpr Placed kGlow{"mainMenu/1.png", {116, 562}};
// Same centre as the glow, so move the two together.
constexpr Placed kPlay{"mainMenu/play_btn.png", {116, 562}};
constexpr Placed kMoreApps{"mainMenu/more_fun.png", {140, 90}};
constexpr float kMoreAppsScale = 0.7f;
// Small and out of the way in the top corner: it is for a grown-up.
constexpr Placed kGrownUps{"grownUps/buttons/corner.png", {590, 910}};
// The gate and the corner come over everything on the menu.
constexpr int kGrownUpsZ = 10;

// The dog: the body on the layer, tail and neck on the body, head on the neck.
constexpr Placed kDogBody{"mainMenu/dog/body.png", {184, 224}};
constexpr Placed kDogTail{"mainMenu/dog/tail.png", {34, 51.5f}};
// The tail is pinned by its bottom right corner and the neck by the middle of its bottom edge, so
// wag() swings them from where they join the body instead of about their centres.
constexpr Vec2 kDogTailAnchor{1, 0};
constexpr Placed kDogNeck{"mainMenu/dog/neck.png", {78, 142}};
constexpr Vec2 kDogNeckAnchor{0.5f, 0};
constexpr Placed kDogHead{"mainMenu/dog/ani/0.png", {140.5f, 72.5f}};
constexpr const char* kDogHeadFrames = "mainMenu/dog/ani/";

constexpr int kForever = -1;

// The endless loops of the scene. Each call makes a fresh action: an action
// runs on one node only.
Action* breathing() {
    // A round takes 4 s and ends at scale 1. The scales are absolute, so a node with a size of its
    // own would lose it here.
    return act::forever(act::sequence({act::scaleTo(2, 1.009f), act::scaleTo(1, 1.0f), act::wait(1)}));
}
Action* dogBreathing() {
    return act::forever(act::sequence({act::scaleTo(2, 1.04f), act::scaleTo(2, 1.0f), act::wait(2)}));
}
Action* wag() {
    // The turns are relative: +5 and -5 must cancel, or the part would creep further round with
    // each 4 s round.
    return act::forever(act::sequence({act::rotateBy(1, 5), act::wait(1), act::rotateBy(1, -5), act::wait(1)}));
}
Action* stretch() {
    // One axis grows while the other shrinks. After the first round the picture swings between
    // these two shapes without stopping at its true proportions.
    return act::forever(
        act::sequence({act::scaleTo(2, 1.08f, 0.97f), act::wait(2), act::scaleTo(2, 0.97f, 1.08f)}));
}
Action* pulse() {
    return act::forever(act::sequence({act::scaleTo(0.65, 0.9f), act::wait(0.65), act::scaleTo(0.65, 1.08f)}));
}

}  // namespace

bool MainMenu::init() {
    if (!Animations::init()) return false;
    // Nothing an earlier scene showed stays loaded.
    Director::instance().textureCache().removeAllTextures();
    playbackGroundMusic(kMusic);

    // The cache is emptied before this first picture is made, so what the scene loads from here on
    // stays in it.
    background_ = place(this, kBackground, 0);
    playAnimation(background_, 2, kBackgroundFrames, 4.0f, kForever, true);

    title_ = place(this, kTitle, 1);
    subtitle_ = place(this, kSubtitle, 1);

    addDoctor();
    addDog();

    title_->runAction(stretch());
    subtitle_->runAction(stretch());

    auto* glow = place(this, kGlow, 1);
    glow->runAction(pulse());

    addButtons();
    return true;
}

void MainMenu::addDoctor() {
    auto* doctor = place(this, kDoctor, 1);

    eyeBlink_ = Sprite::create(kEyeBlink.picture);
    eyeBlink_->setPosition(kEyeBlink.at);
    eyeBlink(eyeBlink_, kEyeClosedFor);
    addChild(eyeBlink_, 1);

    // The eyelids are a sibling of the doctor, not a child, so they need their own breathing loop.
    // Both start together with the same timing, which keeps the lids in step with the face.
    doctor->runAction(breathing());
    eyeBlink_->runAction(breathing());
}

void MainMenu::addDog() {
    auto* body = place(this, kDogBody, 1);
    // Tail, neck and head hang below the body in the tree, so they swell with it and need no
    // breathing of their own.
    body->runAction(dogBreathing());

    auto* tail = place(body, kDogTail, -1);
    tail->setAnchorPoint(kDogTailAnchor);
    auto* neck = place(body, kDogNeck, 1);
    neck->setAnchorPoint(kDogNeckAnchor);
    auto* head = place(neck, kDogHead, 1);
    playAnimation(head, 4, kDogHeadFrames, 1.5f, kForever, true);

    // The head rides on the neck and both swing in step, so at the end of a swing it is tilted 10
    // degrees: the neck's 5 plus its own 5.
    for (Node* part : {static_cast<Node*>(tail), static_cast<Node*>(neck), static_cast<Node*>(head)})
        part->runAction(wag());
}

void MainMenu::addButtons() {
    // A further button can share this handler, but needs a stored pointer and a branch in
    // eventHandler().
    auto handler = [this](Ref* sender) { eventHandler(sender); };

    playButton_ = MenuItemImage::create(kPlay.picture, kPlay.picture, handler);
    playButton_->setPosition(kPlay.at);
    playButton_->runAction(pulse());

    moreAppsButton_ = MenuItemImage::create(kMoreApps.picture, kMoreApps.picture, handler);
    moreAppsButton_->setPosition(kMoreApps.at);
    moreAppsButton_->setScale(kMoreAppsScale);
    scaleUpDown(moreAppsButton_, 0.65f, 0.8f, 0.7f);

    buttonMenu_ = Menu::create({moreAppsButton_, playButton_});
    // With the menu at the origin, the buttons' positions are plain layer positions.
    buttonMenu_->setPosition(0, 0);
    addChild(buttonMenu_, 1);

    grownUpsButton_ = MenuItemImage::create(kGrownUps.picture, kGrownUps.picture, handler);
    grownUpsButton_->setPosition(kGrownUps.at);
    auto* grownUpsMenu = Menu::create({grownUpsButton_});
    grownUpsMenu->setPosition(0, 0);
    addChild(grownUpsMenu, 1);
}

void MainMenu::askAtTheGate(std::function<void()> passed) {
    addChild(GrownUpGate::create(std::move(passed)), kGrownUpsZ);
}

// Both callers reach this from a callback that runs after the gate; keep it so for a new one.
void MainMenu::sendMoreApps() { sendLoadMoreApp(moreAppsLink()); }

void MainMenu::onEnterTransitionDidFinish() {
    Animations::onEnterTransitionDidFinish();
    sendLoadAdMobBanner();
    playEffect(kWelcome);
    scaleUpDown(playButton_, 0.8f, 1.15f, 1.0f);
    title_->runAction(act::bounceInOut(act::moveTo(1, kTitleShown)));
    // The ease wraps the whole 2 s sequence, wait included, so the subtitle starts down as the
    // title lands at 1 s and lands itself at 2 s.
    subtitle_->runAction(act::bounceInOut(act::sequence({act::wait(1), act::moveTo(1, kSubtitleShown)})));
}

void MainMenu::eventHandler(Ref* sender) {
    stopAllActions();
    // Cuts off the welcome if it is still speaking. It has to come before the click, which it
    // would silence too.
    stopAllEffect();
    playEffect(kClickSound);

    // Both lead to what a child must not reach alone: a link out of the game,
    // the switches that silence it. The scene stays.
    if (sender == moreAppsButton_) {
        askAtTheGate([this] { sendMoreApps(); });
        return;
    }
    if (sender == grownUpsButton_) {
        // One pass through the gate opens the corner; the callback given to the corner sends the
        // request without asking again from here.
        askAtTheGate([this] { addChild(GrownUpsCorner::create([this] { sendMoreApps(); }), kGrownUpsZ); });
        return;
    }
    if (sender == playButton_) {
        // The layer's actions are already stopped and the first click played.
        SceneMove move;
        move.stopLayerActions = false;
        // Once disabled, the button cannot start the same move by a second tap.
        move.cleanup = [this] { playButton_->setEnabled(false); };
        move.fade = 0.5;
        moveToScene(*this, move, [] { return GamePlaySceneSelection::createScene(); });
    }
}
