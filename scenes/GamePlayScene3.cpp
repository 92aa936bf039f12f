#include "scenes/GamePlayScene3.h"

#include <algorithm>

#include "scenes/SceneOrder.h"
#include "toolkit/Breathing.h"
#include "toolkit/Placed.h"

using namespace engine;

const std::array<Vec2, 4> btnPositions_s3{{{104, 732}, {95, 570}, {110, 429}, {107, 259}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s3 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 3,
    .background = "scene3/bg.png",
    .toolPrefix = "scene3/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s3,
    .tickPositions = completionTickPositions_s3,
    .toolsHidden = false,
    .startScreen = "scene3/start screen/1.png",
    .startScreenZ = 11,
    .startCue = StartCue::ArmFirstTool,
    .chain = sceneAt,
    .startVoice = "voice/start_s3.mp3",
};

// The tool buttons by tag, in the order of the tasks.
enum Tool : int { kSprayTool = 1, kCutterTool, kDryerTool, kNetTool };

// The girl and everything on her, in the order it is built. The cutter, the
// dryer and the net wait under their tool buttons.
constexpr Placed kGirl{"scene3/character/girl.png", {442, 462}};
constexpr float kGirlBreath = 1.005f;
constexpr Placed kEye{"scene3/character/eye.png", {406, 772}, 1};
constexpr float kEyeBlinkHold = 0.3f;
constexpr Placed kMudPatch{"scene3/sponge/2.png", {432, 516}, 1};
constexpr Placed kCat{"scene2/cat/cat.png", {282, 190}, 1};
constexpr float kCatScale = 0.35f;
constexpr Placed kLowerPiece{"scene3/cutter/lower.png", {409, 169}, 1};
constexpr Placed kUpperPiece{"scene3/cutter/uper.png", {401, 251}, 1};
constexpr Placed kCutter{"scene3/cutter/1.png", {95, 570}, 1};
constexpr std::array<Placed, 3> kLeaves{{
    {"scene3/dryer/4.png", {370, 811}, 1},
    {"scene3/dryer/5.png", {382, 843}, 1},
    {"scene3/dryer/6.png", {429, 826}, 1},
}};
constexpr Placed kDryer{"scene3/dryer/3.png", {110, 429}, 1};
constexpr Placed kDryerAir{"scene3/dryer/1.png", {134, 7}, 1};  // on the dryer, off its nozzle
constexpr std::array<Placed, 5> kInsects{{
    {"scene3/insect/1.png", {368.7f, 536}, 1},
    {"scene3/insect/1.png", {428, 543}, 1},
    {"scene3/insect/1.png", {449, 493}, 1},
    {"scene3/insect/1.png", {458, 442}, 1},
    {"scene3/insect/1.png", {360, 446}, 1},
}};
constexpr Placed kNet{"scene3/insect/2.png", {107, 259}, 1};

// Whatever comes off her drops out of the bottom of the screen, straight down.
constexpr float kFallenY = -100;
constexpr double kFallTime = 0.5;
constexpr const char* kSnipSound = "sounds/pluer.mp3";

// Task 1: the bottle comes out of the tool bar; 400 rubs over the patch
// wash it, with a spray every 30th; each counted rub fades it by one.
constexpr Vec2 kSprayAt{302, 732};
constexpr double kSprayComes = 0.5;
constexpr int kWearPerRub = 1;
constexpr const char* kSpraySound = "sounds/mouthT/water-bottle-spray.mp3";
// The cutter's button shakes up and down when its turn comes.
constexpr Vec2 kCutterShake{0, 8};
constexpr float kCutterShakeTime = 0.2f;

// Task 2: the cutter comes to her shins and snips twice.
constexpr Vec2 kCutterAt{362, 181};
constexpr double kCutterComes = 0.5;
constexpr const char* kCutterFrames = "scene3/cutter/";
constexpr int kCutterFrameCount = 4;
constexpr float kCutterFrameTime = 0.4f;

// Task 3: the dryer goes up to her hair and blows for 3 s, twice through its frames.
constexpr Vec2 kDryerAt{289, 834};
constexpr double kDryerComes = 0.5;
constexpr const char* kAirFrames = "scene3/dryer/";
constexpr int kAirFrameCount = 3;
constexpr float kAirFrameTime = 0.5f;
constexpr int kAirLoops = 2;
// The net's button throbs more gently and slowly than the usual pulse.
constexpr float kNetButtonThrob = 0.25f, kNetButtonUp = 1.12f;

// Task 4: the net jumps to the middle of the ladybirds; its hoop, where they
// are hit, is up and right of the finger.
constexpr Vec2 kNetAt{410, 440};
constexpr double kNetComes = 1.0;
constexpr float kNetThrob = 0.35f, kNetUp = 1.12f;
constexpr Vec2 kHoop{35, 35};

// The next arrow's nudge once the level is done.
constexpr float kNudgeX = 7, kNudgeTime = 0.25f;

void fall(Node* node, float x) {
    node->stopAllActions();
    node->runAction(act::moveTo(kFallTime, {x, kFallenY}));
}

}  // namespace

// A child who stalls is shown each task's next move: its armed button first,
// then the bottle carried to the mud, the cutter pressed, the net carried
// (its hoop first) to a ladybird still on the girl.
std::vector<HintStep> GamePlayScene3::hintSteps() {
    return {
        {kSprayTool, "voice/hint_s3_t1.mp3", [this] { return hint::drag(spray_, hint::middleOf(mud_.node()), "spray bottle"); }},
        {kCutterTool, "voice/hint_s3_t2.mp3",
         [this]() -> std::optional<HintAim> {
             if (cutReady_ == 0) return std::nullopt;
             return hint::press(cutter_, "cutter");
         }},
        {kDryerTool, "voice/hint_s3_t3.mp3", {}},
        {kNetTool, "voice/hint_s3_t4.mp3",
         [this]() -> std::optional<HintAim> {
             for (std::size_t i = 0; i < insects_.size(); ++i)
                 if (!insectGone_[i]) return hint::drag(net_, hint::middleOf(insects_[i]) - kHoop, "net");
             return std::nullopt;
         }},
    };
}

GamePlayScene3::GamePlayScene3() : LevelScene(kFrame) {}

void GamePlayScene3::resetState() {
    spray_ = DraggedTool{};
    rubs_.reset();
    cutReady_ = 0;
    net_ = DraggedTool{};
    insectGone_ = {};
}

void GamePlayScene3::buildContent() {
    breathe(place(this, kGirl), kGirlBreath);
    eyeBlink(place(this, kEye), kEyeBlinkHold);
    mud_.attach(place(this, kMudPatch));
    place(this, kCat)->setScale(kCatScale);
    lowerPiece_ = place(this, kLowerPiece);
    upperPiece_ = place(this, kUpperPiece);
    cutter_ = place(this, kCutter);
    cutter_->setVisible(false);
    for (std::size_t i = 0; i < kLeaves.size(); ++i) leaves_[i] = place(this, kLeaves[i]);
    // The dryer and the net wait behind their buttons, bigger than them:
    // unseen until their button is pressed.
    dryer_ = place(this, kDryer);
    dryer_->setVisible(false);
    dryerAir_ = place(dryer_, kDryerAir);
    dryerAir_->setVisible(false);
    for (std::size_t i = 0; i < kInsects.size(); ++i) insects_[i] = place(this, kInsects[i]);
    net_.attach(place(this, kNet));
    net_.node()->setVisible(false);
}

// --- the tools, one after another ------------------------------------------

void GamePlayScene3::onToolPressed(int tag, MenuItemImage* button) {
    switch (tag) {
        case kSprayTool: bringSprayBottle(button); break;
        case kCutterTool: bringCutter(); break;
        case kDryerTool: runDryer(); break;
        case kNetTool: bringNet(); break;
        default: return;
    }
    // The bottle is its own button; the other buttons give way to their tools.
    if (tag != kSprayTool) button->setVisible(false);
}

void GamePlayScene3::bringSprayBottle(MenuItemImage* bottle) {
    spray_.attach(bottle);
    bottle->runAction(act::moveTo(kSprayComes, kSprayAt));
    runOnLayer({act::wait(kSprayComes), act::call([this] { offer(spray_); })});
}

void GamePlayScene3::bringCutter() {
    cutter_->setVisible(true);
    cutter_->runAction(act::moveTo(kCutterComes, kCutterAt));
    runOnLayer({act::wait(kCutterComes), act::call([this] {
                    pulse(cutter_);
                    cutReady_ = 1;
                })});
}

// The dryer needs no touch: it comes, blows the three leaves away one by
// one and leaves, and the net's button is offered 5 s after the press.
void GamePlayScene3::runDryer() {
    dryer_->setVisible(true);
    dryer_->runAction(act::moveTo(kDryerComes, kDryerAt));
    runOnLayer({act::wait(kDryerComes), act::call([this] {
                    dryerAir_->setVisible(true);
                    playAnimation(dryerAir_, kAirFrameCount, kAirFrames, kAirFrameTime, kAirLoops, false);
                }),
                act::wait(1.5), act::call([this] { fall(leaves_[0], kLeaves[0].at.x); }),
                act::wait(1.0), act::call([this] { fall(leaves_[1], kLeaves[1].at.x); }),
                act::wait(0.5), act::call([this] { fall(leaves_[2], kLeaves[2].at.x); }),
                act::wait(1.0), act::call([this] { leaveRight(dryer_, 0.5); }),
                act::wait(0.5), act::call([this] {
                    MenuItemImage* netButton = tool(kNetTool);
                    netButton->setEnabled(true);
                    scaleUpDown(netButton, kNetButtonThrob, kNetButtonUp, 1.0f);
                })});
}

void GamePlayScene3::bringNet() {
    net_.node()->setVisible(true);
    net_.node()->runAction(act::bounceIn(act::moveTo(kNetComes, kNetAt)));
    runOnLayer({act::wait(kNetComes), act::call([this] {
                    net_.setReady(true);
                    scaleUpDown(net_.node(), kNetThrob, kNetUp, 1.0f);
                })});
}

// --- touches ---------------------------------------------------------------

bool GamePlayScene3::onTouchBegan(Touch* touch, Event*) {
    const Vec2 at = touch->getLocation();
    spray_.grab(at);
    if (cutReady_ != 0 && cutter_->getBoundingBox().containsPoint(at)) cut();
    net_.grab(at);
    return true;
}

void GamePlayScene3::onTouchMoved(Touch* touch, Event*) {
    const Vec2 at = touch->getLocation();
    if (spray_.follow(at)) sprayMove();
    if (net_.follow(at)) netMove(at + kHoop);
}

// Putting a tool down silences it; it throbs where it lies, to be taken up again.
void GamePlayScene3::onTouchEnded(Touch*, Event*) {
    putDown(spray_);
    putDown(net_);
}

void GamePlayScene3::sprayMove() {
    const bool onMud = spray_.node()->getBoundingBox().intersectsRect(mud_.node()->getBoundingBox());
    switch (rubs_.rub(onMud)) {
        case StrokeCounter::Rub::Milestone:
            playEffect(kSpraySound, false);
            mud_.wear(kWearPerRub);
            break;
        case StrokeCounter::Rub::Counted:
            mud_.wear(kWearPerRub);
            break;
        case StrokeCounter::Rub::Done:
            finishWashing();
            break;
        case StrokeCounter::Rub::Missed:
            break;
    }
}

void GamePlayScene3::finishWashing() {
    mud_.wash();
    toolDone(spray_);
    runOnLayer({act::wait(1.0), act::call([this] { armBobbing(kCutterTool, kCutterShake, kCutterShakeTime); })});
}

// Each snip plays the cutter's frames and drops a ribbon 1.5 s later; the
// cutter offers itself again 2 s after the first, and leaves after the second.
void GamePlayScene3::cut() {
    const bool first = cutReady_ == 1;
    cutReady_ = 0;
    cutter_->stopAllActions();
    playAnimation(cutter_, kCutterFrameCount, kCutterFrames, kCutterFrameTime, 1, false);
    playEffect(kSnipSound, false);
    if (first) {
        runOnLayer({act::wait(1.5), act::call([this] { fall(lowerPiece_, kLowerPiece.at.x); }),
                    act::wait(0.5), act::call([this] {
                        pulse(cutter_);
                        cutReady_ = 2;
                    })});
        return;
    }
    runOnLayer({act::wait(1.5), act::call([this] { fall(upperPiece_, kUpperPiece.at.x); }),
                act::wait(0.5), act::call([this] { leaveRight(cutter_, 0.5); }),
                act::wait(0.5), act::call([this] {
                    completionCue();
                    arm(kDryerTool);
                })});
}

// A ladybird under the hoop drops off; one still falling under it is knocked
// again and starts its fall afresh from where it is.
void GamePlayScene3::netMove(Vec2 hitPoint) {
    for (std::size_t i = 0; i < insects_.size(); ++i) {
        if (!insects_[i]->getBoundingBox().containsPoint(hitPoint)) continue;
        playEffect(kSnipSound, false);
        insectGone_[i] = true;
        fall(insects_[i], kInsects[i].at.x);
    }
    if (!std::all_of(insectGone_.begin(), insectGone_.end(), [](bool gone) { return gone; })) return;
    net_.finish();
    runOnLayer({act::wait(0.5), act::call([this] {
                    completionCue();
                    leaveRight(net_.node());
                    shakeNode(nextArrow_, kNudgeX, 0, kNudgeTime);
                })});
}
