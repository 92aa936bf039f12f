#include "scenes/GamePlayScene5.h"

#include <algorithm>

#include "scenes/SceneOrder.h"
#include "toolkit/Decoration.h"

using namespace engine;

const std::array<Vec2, 4> btnPositions_s5{{{98, 798}, {90, 634}, {96, 470}, {110, 328}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s5 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 5,
    .background = "scene5/Bg.png",
    .toolPrefix = "scene5/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s5,
    .tickPositions = completionTickPositions_s5,
    .toolsHidden = false,
    .startScreen = "scene5/start screen/1.png",
    .startScreenZ = 15,
    .startCue = StartCue::LevelOwn,
    .chain = sceneAt,
    .startVoice = "voice/start_s5.mp3",
};

// The tool buttons by tag, in the order of the tasks.
enum Tool : int { kMagnifierTool = 1, kThermometerTool, kInjectionTool, kSyrupTool };

// The shelf behind the tool bar and the puppy on its table, part by part.
constexpr Placed kShelf{"scene5/grid/1.png", {94, 548}, 0};
constexpr Placed kPuppy{"scene5/ear and tail/dog.png", {422, 474}, 1};
constexpr Placed kEar{"scene5/ear and tail/eat.png", {604, 662}, 1};
constexpr Placed kNose{"scene5/ear and tail/nose.png", {488, 560}, 1};
constexpr Placed kTail{"scene5/ear and tail/tail.png", {306, 310}, 1};  // turns about its root
constexpr Vec2 kTailRoot{1, 0};
// Five degrees either way, clockwise first, a rest after each.
const std::vector<Leg> kTailWag{Leg::turn(5, 1), Leg::rest(1), Leg::turn(-5, 1), Leg::rest(1)};
constexpr Placed kEyes{"scene5/ear and tail/eye/0.png", {488, 626}, 1};
constexpr const char* kEyeFrames = "scene5/ear and tail/eye/";
constexpr float kBlinkFrameTime = 0.85f;
// Well again after the last treatment: the ice pack off, a happy face, bright
// eyes and a tail that wags quicker and wider.
constexpr const char* kPuppyWell = "scene5/ear and tail/dog-well.png";
constexpr const char* kEyesWell = "scene5/ear and tail/eye/well.png";
const std::vector<Leg> kHappyWag{Leg::turn(12, 0.3), Leg::turn(-12, 0.3)};

// The eyes, the thermometer and the injection have four pictures each.
constexpr int kFrameCount = 4;
constexpr int kForever = -1;

// Tool 1: the magnifier over the puppy's face, and three germs under it that
// each pulse at their own pace.
constexpr Placed kMagnifier{"scene5/magnifier/2.png", {482, 516}, 1};
struct Germ {
    Placed picture;
    float pulseTime;
};
constexpr std::array<Germ, 3> kGerms{{
    {{"scene5/magnifier/3.png", {460, 560}, 1}, 0.15f},
    {{"scene5/magnifier/4.png", {520, 550}, 1}, 0.25f},
    {{"scene5/magnifier/5.png", {442, 462}, 1}, 0.35f},
}};
constexpr float kGermPulseUp = 1.25f, kGermPulseDown = 1.0f;
constexpr const char* kPopSound = "sounds/ger1.mp3";
constexpr double kShrinkTime = 0.5;      // a popped germ, and the magnifier at the end
constexpr double kPopCueAfter = 0.5;     // each pop has its own cue
constexpr double kMagnifierStays = 1.25;  // after the last germ

// Tools 2 and 3: the thermometer and the injection, each four frames of a
// second, then a little while to look at the last one.
constexpr Placed kThermometer{"scene5/thermometre/0.png", {428, 454}, 1};
constexpr const char* kThermometerFrames = "scene5/thermometre/";
constexpr Placed kInjection{"scene5/injection/0.png", {278, 334}, 1};
constexpr const char* kInjectionFrames = "scene5/injection/";
constexpr float kToolFrameTime = 1.0f;
constexpr double kFourFramesShown = 5.25;

// Tool 4: the syrup bottle shakes, then its spoon is full.
constexpr Placed kSyrup{"scene5/syrup/1.png", {426, 512}, 1};
constexpr const char* kSyrupPoured = "scene5/syrup/2.png";
constexpr Vec2 kSyrupShake{5, 0};
constexpr float kSyrupShakeTime = 0.2f;
constexpr double kSyrupShaken = 3.0, kSyrupSpoonShown = 1.25;

// A tool's things get going half a second after its press; the germs then
// pulse for half a second more before they can be popped.
constexpr double kSettle = 0.5;

// Tools 1 and 2 bob up and down instead of pulsing; the next arrow nudges sideways at the end.
constexpr Vec2 kToolBob{0, 7};
constexpr float kToolBobTime = 0.25f;
constexpr Vec2 kArrowNudge{6, 0};
constexpr float kArrowNudgeTime = 0.25f;

}  // namespace

// A child who stalls is shown each task's next move: its armed button first,
// then a germ under the magnifier pressed (once all are popped, a touch
// anywhere ends the task: the magnifier is pressed).
std::vector<HintStep> GamePlayScene5::hintSteps() {
    return {
        {kMagnifierTool, "voice/hint_s5_t1.mp3",
         [this]() -> std::optional<HintAim> {
             if (auto germ = hint::firstTap(germs_, "germ")) return germ;
             if (magnifier_ && !germsGone_ && !germGuard_) return hint::press(magnifier_, "magnifier");
             return std::nullopt;
         }},
        {kThermometerTool, "voice/hint_s5_t2.mp3", {}},
        {kInjectionTool, "voice/hint_s5_t3.mp3", {}},
        {kSyrupTool, "voice/hint_s5_t4.mp3", {}},
    };
}

GamePlayScene5::GamePlayScene5() : LevelScene(kFrame) {}

void GamePlayScene5::resetState() {
    magnifier_ = syrup_ = nullptr;
    puppy_ = eyes_ = tail_ = nullptr;
    germs_ = {};
    germGuard_ = true;
    germsGone_ = false;
}

void GamePlayScene5::levelStart() { armBobbing(kMagnifierTool, kToolBob, kToolBobTime); }

void GamePlayScene5::buildContent() {
    place(this, kShelf);
    puppy_ = place(this, kPuppy);
    place(this, kEar);
    place(this, kNose);
    tail_ = place(this, kTail);
    tail_->setAnchorPoint(kTailRoot);
    tail_->runAction(roundOf(kTailWag));
    eyes_ = place(this, kEyes);
    playAnimation(eyes_, kFrameCount, kEyeFrames, kBlinkFrameTime, kForever, false);
}

void GamePlayScene5::onToolPressed(int tag, MenuItemImage*) {
    switch (tag) {
        case kMagnifierTool: bringMagnifier(); break;
        case kThermometerTool: runFourFrames(kThermometer, kThermometerFrames, kInjectionTool); break;
        case kInjectionTool: runFourFrames(kInjection, kInjectionFrames, kSyrupTool); break;
        case kSyrupTool: giveSyrup(); break;
        default: break;
    }
}

// --- task 1: the magnifier and its germs ------------------------------------

void GamePlayScene5::bringMagnifier() {
    magnifier_ = place(this, kMagnifier);
    for (std::size_t i = 0; i < kGerms.size(); ++i) germs_[i].attach(place(this, kGerms[i].picture));
    runOnLayer({act::wait(kSettle), act::call([this] {
                    for (std::size_t i = 0; i < kGerms.size(); ++i)
                        scaleUpDown(germs_[i].node(), kGerms[i].pulseTime, kGermPulseUp, kGermPulseDown);
                }),
                act::wait(kSettle), act::call([this] {
                    for (TapTarget& germ : germs_) germ.setTappable(true);
                })});
}

void GamePlayScene5::finishMagnifier() {
    magnifier_->stopAllActions();
    shrinkAway(magnifier_, kShrinkTime);
    armBobbing(kThermometerTool, kToolBob, kToolBobTime);
}

// --- tasks 2 and 3: the thermometer and the injection -----------------------

void GamePlayScene5::runFourFrames(const Placed& picture, const char* frames, int nextTool) {
    Sprite* used = place(this, picture);
    runOnLayer({act::wait(kSettle),
                act::call([this, used, frames] { playAnimation(used, kFrameCount, frames, kToolFrameTime, 1, false); }),
                act::wait(kFourFramesShown), act::call([this, used, nextTool] {
                    used->setVisible(false);
                    completionCue();
                    arm(nextTool);
                })});
}

// --- task 4: the syrup ------------------------------------------------------

void GamePlayScene5::giveSyrup() {
    syrup_ = place(this, kSyrup);
    runOnLayer({act::wait(kSettle), act::call([this] { shakeNode(syrup_, kSyrupShake.x, kSyrupShake.y, kSyrupShakeTime); }),
                act::wait(kSyrupShaken), act::call([this] { changeTexture(syrup_, kSyrupPoured); }),
                act::wait(kSyrupSpoonShown), act::call([this] {
                    syrup_->setVisible(false);
                    completionCue();
                    getWell();
                    shakeNode(nextArrow_, kArrowNudge.x, kArrowNudge.y, kArrowNudgeTime);
                })});
}

// What the level is for: the puppy is better.
void GamePlayScene5::getWell() {
    changeTexture(puppy_, kPuppyWell);
    eyes_->stopAllActions();
    changeTexture(eyes_, kEyesWell);
    tail_->stopAllActions();
    tail_->setRotation(0);
    tail_->runAction(roundOf(kHappyWag));
}

// --- touches ---------------------------------------------------------------

bool GamePlayScene5::onTouchBegan(Touch* touch, Event*) {
    // Once the task is over no germ answers again, and the task cannot end
    // twice: one shrunk to nothing still has a box the size of a point at its
    // middle, and one still shrinking is still there.
    if (germsGone_) return true;
    // One touch may pop several germs where they overlap.
    const Vec2 at = touch->getLocation();
    for (std::size_t i = 0; i < germs_.size(); ++i)
        if (germs_[i].take(at)) popGerm(i);

    const bool anyLeft = std::ranges::any_of(germs_, [](const TapTarget& germ) { return germ.tappable(); });
    if (germGuard_ || anyLeft) return true;
    // All three are popped and at least one pop's cue has played: this
    // touch, wherever it is, ends the task, and only once.
    germGuard_ = true;
    germsGone_ = true;
    runOnLayer({act::wait(kMagnifierStays), act::call([this] { finishMagnifier(); })});
    return true;
}

// The germ has stopped pulsing and answers no more.
void GamePlayScene5::popGerm(std::size_t i) {
    playEffect(kPopSound, false);
    shrinkAway(germs_[i].node(), kShrinkTime);
    runOnLayer({act::wait(kPopCueAfter), act::call([this] {
                    germGuard_ = false;
                    completionCue();
                })});
}
