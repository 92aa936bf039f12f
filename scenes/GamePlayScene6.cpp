#include "scenes/GamePlayScene6.h"

#include <algorithm>

#include "engine/core/director/Director.h"
#include "scenes/GamePlaySceneSnapShot.h"
#include "scenes/SceneOrder.h"
#include "toolkit/Placed.h"
#include "toolkit/SceneSwitch.h"

using namespace engine;

const std::array<Vec2, 4> btnPositions_s6{{{94, 750}, {94, 612}, {94, 470}, {94, 344}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s6 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 6,
    .background = "scene6/scene-bg.png",
    // Level 6 borrows the tool pictures of Level 4 and keeps them hidden.
    .toolPrefix = "scene4/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s6,
    .tickPositions = completionTickPositions_s6,
    .toolsHidden = true,
    .startScreen = "scene6/start screen/1.png",
    .startScreenZ = 15,
    .startCue = StartCue::LevelOwn,
    .chain = sceneAt,
    .startVoice = "voice/start_s6.mp3",
};

// The waiting room: the doctor blinks and waves, and two bubbles wait at
// scale 0, the doctor's growing from its lower-left corner, the girl's from
// its lower-right. The pointers jiggle where a tap is wanted; the two hidden
// tap areas are only boxes to tap in.
constexpr Placed kEye{"scene6/blink/eye.png", {311, 737}, 1};
constexpr float kEyeClosedFor = 0.3f;
constexpr Placed kBubbleA{"scene6/popups/1.png", {378, 720}, 1};
constexpr Vec2 kBubbleAAnchor{0, 0};
constexpr Placed kBubbleB{"scene6/popups/3.png", {280, 336}, 1};
constexpr Vec2 kBubbleBAnchor{1, 0};
constexpr Placed kArm{"scene6/hands/arm.png", {417, 626}, 1};
constexpr Placed kHand{"scene6/hands/hand.png", {441, 694}, 1};
constexpr Placed kIndicator1{"scene6/indi.png", {472, 732}, 1};
constexpr float kIndicator1Scale = 0.45f;
constexpr Placed kIndicator2{"scene6/indi.png", {310, 330}, 1};
constexpr float kIndicator2Scale = 0.4f;
constexpr float kJiggleX = 7, kJiggleY = 0, kJiggleTime = 0.3f;
constexpr Placed kTapAreaA{"scene6/popups/1.png", {314, 712}, 1};
constexpr Placed kTapAreaB{"scene6/popups/3.png", {174, 300}, 1};
constexpr float kTapAreaScale = 1.1f;

// The conversation, one turn after another. A turn waits for a tap in its
// tap area; then its bubble grows, stays up to be read, shrinks, and 0.75 s
// later the cue plays and the next turn is readied: a bubble gets its next
// picture, an indicator shows where to tap.
enum Speaker : std::size_t { A, B };  // the doctor's bubble, the girl's
constexpr int kNoIndicator = 0;

struct Turn {
    Speaker tapArea;
    int indicatorHidden;
    Speaker bubble;  // grows showing its current picture
    double readingTime;
    Speaker newPictureOn;
    const char* newPicture;  // null: none
    int indicatorShown;      // kNoIndicator: the conversation is over
    const char* line;        // the bubble's words, spoken in its speaker's voice
};

// The pictures 1 to 11 are thus shown in their numeric order (last column).
constexpr std::array<Turn, GamePlayScene6::kTurns> kConversation{{
    {A, 1, A, 2.0, A, "scene6/popups/2.png", 1, "voice/s6_bubble1.mp3"},             // 1.png
    {A, 1, A, 2.0, A, "scene6/popups/4.png", 2, "voice/s6_bubble2.mp3"},             // 2.png
    {B, 2, B, 2.0, B, "scene6/popups/11.png", 1, "voice/s6_bubble3.mp3"},            // 3.png
    {A, 1, A, 2.0, A, "scene6/popups/5.png", 1, "voice/s6_bubble4.mp3"},             // 4.png
    {A, 1, A, 3.5, A, "scene6/popups/6.png", 1, "voice/s6_bubble5.mp3"},             // 5.png
    {A, 1, A, 3.8, A, "scene6/popups/7.png", 1, "voice/s6_bubble6.mp3"},             // 6.png
    {A, 1, A, 4.0, A, "scene6/popups/8.png", 1, "voice/s6_bubble7.mp3"},             // 7.png
    {A, 1, A, 4.0, A, "scene6/popups/9.png", 1, "voice/s6_bubble8.mp3"},             // 8.png
    {A, 1, A, 2.8, A, "scene6/popups/10.png", 1, "voice/s6_bubble9.mp3"},            // 9.png
    {A, 1, A, 2.8, A, nullptr, 2, "voice/s6_bubble10.mp3"},                           // 10.png
    {B, 2, B, 2.5, B, nullptr, kNoIndicator, "voice/s6_bubble11.mp3"},                // 11.png
}};
constexpr double kGrowTime = 0.5, kShrinkTime = 0.5, kAfterShrink = 0.75;

const Turn& turn(int n) { return kConversation[static_cast<std::size_t>(n - 1)]; }

// The photo: the frame over the whole scene, then the capture.
constexpr Placed kPhotoFrame{"frame.png", {320, 480}, 10};

// Where the start card goes back to, should a failed photo have stopped it.
constexpr Vec2 kStartScreenAway{354, 1284};
constexpr double kStartScreenLeaves = 1.0;

// A child who stalls is shown where the armed turn is tapped, with the line
// of whose bubble it is; once the conversation is over, the camera arrow
// throbs. Each turn is a task of its own, the photo the last.
constexpr std::array<const char*, 2> kTurnHintLines{"voice/hint_s6_t1.mp3", "voice/hint_s6_t2.mp3"};
constexpr const char* kPhotoHintLine = "voice/hint_s6_photo.mp3";
constexpr int kPhotoTask = GamePlayScene6::kTurns + 1;

}  // namespace

std::vector<HintStep> GamePlayScene6::hintSteps() {
    std::vector<HintStep> steps;
    for (int n = 1; n <= kTurns; ++n) {
        const Speaker area = turn(n).tapArea;
        steps.push_back({n, kTurnHintLines[area], [this, n, area]() -> std::optional<HintAim> {
                             if (!turnArmed(n)) return std::nullopt;
                             return hint::press(tapAreas_[area], area == A ? "doctor's bubble" : "girl's bubble");
                         }});
    }
    steps.push_back({kPhotoTask, kPhotoHintLine, [this]() -> std::optional<HintAim> {
                         const bool conversationOver = opened_ && playing_ == 0 &&
                                                       std::ranges::none_of(turnFlags_, [](bool armed) { return armed; });
                         const bool photoTaken = photoFrame_->isVisible();
                         if (!conversationOver || photoTaken || !arrowMenu_->isEnabled() || !nextArrow_->isVisible())
                             return std::nullopt;
                         return hint::pulse(nextArrow_, "camera arrow");
                     }});
    return steps;
}

GamePlayScene6::GamePlayScene6() : LevelScene(kFrame) {}

void GamePlayScene6::resetState() {
    turnFlags_ = {};
    playing_ = 0;
    opened_ = false;
    photoFrame_ = nullptr;
}

void GamePlayScene6::buildContent() {
    eyeBlink(place(this, kEye), kEyeClosedFor);

    bubbles_[A] = place(this, kBubbleA);
    bubbles_[A]->setAnchorPoint(kBubbleAAnchor);
    bubbles_[B] = place(this, kBubbleB);
    bubbles_[B]->setAnchorPoint(kBubbleBAnchor);
    for (Sprite* bubble : bubbles_) bubble->setScale(0);

    place(this, kArm);
    place(this, kHand);

    indicators_[0] = place(this, kIndicator1);
    indicators_[0]->setScale(kIndicator1Scale);
    indicators_[1] = place(this, kIndicator2);
    indicators_[1]->setScale(kIndicator2Scale);
    for (Sprite* indicator : indicators_) {
        shakeNode(indicator, kJiggleX, kJiggleY, kJiggleTime);
        indicator->setVisible(false);
    }

    // Hidden, they keep their boxes: the places to tap for each bubble.
    tapAreas_[A] = place(this, kTapAreaA);
    tapAreas_[B] = place(this, kTapAreaB);
    for (Sprite* area : tapAreas_) {
        area->setScale(kTapAreaScale);
        area->setVisible(false);
    }

    // Hidden until the photo: so its picture is read with the room's and
    // the frame the photo takes need not stop to read it.
    photoFrame_ = place(this, kPhotoFrame);
    photoFrame_->setVisible(false);
    // The level ends in a photo: a headless replay can load its drawing now.
    Director::instance().expectCapture(*this);
}

// The start card has gone back up: the doctor speaks first.
void GamePlayScene6::levelStart() {
    opened_ = true;
    armTurn(1, 1);
}

void GamePlayScene6::armTurn(int n, int indicator) {
    if (indicator != kNoIndicator) indicators_[static_cast<std::size_t>(indicator - 1)]->setVisible(true);
    if (n <= kTurns) turnFlags_[static_cast<std::size_t>(n - 1)] = true;
}

void GamePlayScene6::playTurn(int n) {
    const Turn& t = turn(n);
    turnFlags_[static_cast<std::size_t>(n - 1)] = false;
    indicators_[static_cast<std::size_t>(t.indicatorHidden - 1)]->setVisible(false);
    playing_ = n;

    Sprite* bubble = bubbles_[t.bubble];
    bubble->runAction(act::scaleTo(kGrowTime, 1.0f));
    // A bubble stays up until its words have been said, however long they take.
    const double heard = playVoice(t.line);
    runOnLayer({
        act::wait(std::max(t.readingTime, heard)),
        act::call([bubble] { bubble->runAction(act::scaleTo(kShrinkTime, 0.0f)); }),
        act::wait(kAfterShrink),
        act::call([this, n] { endTurn(n); }),
    });
}

void GamePlayScene6::endTurn(int n) {
    const Turn& t = turn(n);
    playing_ = 0;
    completionCue();
    if (t.newPicture) changeTexture(bubbles_[t.newPictureOn], t.newPicture);
    if (t.indicatorShown != kNoIndicator) armTurn(n + 1, t.indicatorShown);
}

// Only the armed turn's tap area answers; every touch stops here.
bool GamePlayScene6::onTouchBegan(Touch* touch, Event*) {
    const Vec2 at = touch->getLocation();
    for (int n = 1; n <= kTurns; ++n)
        if (turnArmed(n) && tapAreas_[turn(n).tapArea]->getBoundingBox().containsPoint(at)) {
            playTurn(n);
            break;
        }
    return true;
}

// --- the photo -----------------------------------------------------------

// The photo is a keepsake of the room: the doctor, the girl, her puppy and a
// bubble if one is up, in its frame. What only plays the game is left out:
// the arrows, the tools, the pointers, the start card and a reward's burst
// (caught mid-flight it is a white blotch over the doctor). From here on no
// touch reaches the level.
void GamePlayScene6::leaveForward() {
    SceneMove firstSteps;  // stop the level's timed steps, the click
    firstSteps.removeListeners = false;
    moveToScene(*this, firstSteps, nullptr);
    playEffect(kCameraSound, false);
    Director::instance().eventDispatcher().removeAllEventListeners();
    prevArrow_->setVisible(false);
    nextArrow_->setVisible(false);
    for (MenuItemImage* tool : tools_) tool->setVisible(false);
    for (Node* prompt : promptsOutOfThePhoto()) prompt->setVisible(false);
    photoFrame_->setVisible(true);

    RefPtr<GamePlayScene6> self(this);
    Director::instance().captureScreen(
        [self](bool succeeded, const std::string& file) { self->onScreenShot(succeeded, file); }, kPhotoFileName);
}

std::array<Node*, 4> GamePlayScene6::promptsOutOfThePhoto() const {
    return {burst_, startScreen_, indicators_[0], indicators_[1]};
}

void GamePlayScene6::onScreenShot(bool succeeded, const std::string&) {
    if (!succeeded) {
        putBackAfterFailedPhoto();
        return;
    }
    SceneMove toPhoto;
    toPhoto.clicks = 0;  // the camera was heard already
    moveToScene(*this, toPhoto, [this] { return frame_.chain(kPhotoPlace); });
}

// No photo could be written: the child gets the level back as it was, with
// the frame off, the arrows and the touches back, and the conversation going
// on from where the photo stopped it.
void GamePlayScene6::putBackAfterFailedPhoto() {
    photoFrame_->setVisible(false);

    addTouchListener(true);
    hints_.watchTouches();
    // A menu hears touches through the listener it made when it was built;
    // the photo removed it, so the arrows go into a menu of their own anew.
    RefPtr<MenuItemImage> prev(prevArrow_), next(nextArrow_);
    prevArrow_->removeFromParent(false);
    nextArrow_->removeFromParent(false);
    const bool arrowsEnabled = arrowMenu_->isEnabled();
    const int arrowsZ = arrowMenu_->getLocalZOrder();
    arrowMenu_->removeFromParent();
    arrowMenu_ = Menu::create({prevArrow_, nextArrow_});
    arrowMenu_->setPosition(0, 0);
    arrowMenu_->setEnabled(arrowsEnabled);
    addChild(arrowMenu_, arrowsZ);
    if (lockedMenu_) lockedMenu_ = arrowMenu_;
    prevArrow_->setVisible(true);
    nextArrow_->setVisible(true);
    // The burst and the start card come back; a pointer only with its turn.
    burst_->setVisible(true);
    startScreen_->setVisible(true);

    if (!opened_) {
        startScreen_->stopAllActions();
        startScreen_->runAction(act::bounceIn(act::moveTo(kStartScreenLeaves, kStartScreenAway)));
        runOnLayer({act::wait(kStartScreenLeaves), act::call([this] { levelStart(); })});
    } else if (playing_) {
        Sprite* bubble = bubbles_[turn(playing_).bubble];
        bubble->stopAllActions();
        bubble->setScale(0);
        endTurn(playing_);
    } else {
        for (int n = 1; n <= kTurns; ++n)
            if (turnArmed(n)) indicators_[static_cast<std::size_t>(turn(n).indicatorHidden - 1)]->setVisible(true);
    }
}
