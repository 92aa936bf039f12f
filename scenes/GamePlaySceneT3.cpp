#include "scenes/GamePlaySceneT3.h"

#include "scenes/SceneOrder.h"
#include "toolkit/Breathing.h"
#include "toolkit/Decoration.h"
#include "toolkit/Placed.h"

using namespace engine;

const std::array<Vec2, 5> btnPositions_sT{{{114, 792}, {116, 640}, {124, 504}, {116, 366}, {120, 226}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_sT = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 1,
    .background = "scene1/bg.png",
    // Tool 1 shows picture 0 of its folder.
    .toolPrefix = "scene1/buttons/",
    .firstToolPicture = 0,
    .toolPositions = btnPositions_sT,
    .tickPositions = completionTickPositions_sT,
    .toolsHidden = false,
    .startScreen = "scene1/startScreen/1.png",
    .startScreenZ = 11,
    .startCue = StartCue::ArmFirstTool,
    .chain = sceneAt,
    .startVoice = "voice/start_s1.mp3",
};

// The tool buttons by tag, in the order of the tasks.
enum Tool : int { kToothbrushTool = 1, kHairbrushTool, kBagTool, kHandbagTool, kStethoscopeTool };

// The doctor and the parts of her face, in the order they are built.
constexpr Placed kCharacter{"scene1/character/1.png", {448, 408}};
constexpr float kCharacterBreath = 1.02f;
constexpr Placed kStethoscope{"scene1/stathoscope/1.png", {-50, 266}};  // on the character
constexpr Placed kFace{"scene1/character/face.png", {165, 806.5f}};     // on the character
// Her head tilts one way, rests, and comes back past the middle and up again.
const std::vector<Leg> kHeadTilt{Leg::turn(8, 1), Leg::rest(2), Leg::turn(-10, 1), Leg::turn(2, 1), Leg::rest(1)};
constexpr Placed kHair{"scene1/character/hair-brush.png", {106, 140.3f}, -1};  // on the face, behind it
constexpr Placed kLips{"scene1/blinkLips/lip-1.png", {71.7f, 25}, 1};
constexpr Placed kEyelids{"scene1/blinkLips/eye-blink.png", {70, 62}, 1};
constexpr Placed kFoam{"scene1/teethD/teeth-jhag.png", {71.7f, 25}, 1};
constexpr const char* kLipsOpen = "scene1/blinkLips/lip-2.png";
constexpr const char* kLipsClosed = "scene1/blinkLips/lip-1.png";
constexpr float kStethoscopeSmall = 0.55f;
constexpr float kHairStart = 0.92f;
constexpr float kEyeBlinkHold = 0.3f;

// Tasks 1 and 2: each brush comes in from its button to the same spot, and
// 400 strokes over the face finish its task, with a spray every 30th.
constexpr Placed kToothbrush{"scene1/teethD/1.png", {114, 792}, 11};
constexpr Placed kHairbrush{"scene1/brushWork.png", {116, 640}, 11};
constexpr Vec2 kBrushAt{280, 792};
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
constexpr const char* kBagLabelLine = "voice/s1_bag.mp3";  // the words on the tray

// Task 4: the handbag, on the character.
constexpr Placed kHandbag{"scene1/handBag/1.png", {-50, 406}, 11};
constexpr Placed kHandbag2{"scene1/handBag/2.png", {14.7f, 680}, 11};
constexpr float kHandbagSmall = 0.55f;
constexpr Vec2 kHandbagAt{18, 630};

// Task 5: the stethoscope goes round her neck.
constexpr Vec2 kStethoscopeAt{195.3f, 686};

// The list on the task pad, read out as it comes down and is ticked.
constexpr const char* kListLine = "voice/s1_list.mp3";

// The next arrow's nudge once the level is done.
constexpr float kNudgeX = 6, kNudgeTime = 0.15f;

}  // namespace

// A child who stalls is shown each task's next move: its armed button first,
// then the brush carried to the face, or the bag's next item pressed.
std::vector<HintStep> GamePlaySceneT3::hintSteps() {
    auto brushFor = [this](Brushing task, const char* what) {
        return [this, task, what]() -> std::optional<HintAim> {
            return brushing_ == task ? hint::drag(brush_, hint::middleOf(face_), what) : std::nullopt;
        };
    };
    return {
        {kToothbrushTool, "voice/hint_s1_t1.mp3", brushFor(Brushing::Teeth, "toothbrush")},
        {kHairbrushTool, "voice/hint_s1_t2.mp3", brushFor(Brushing::Hair, "hairbrush")},
        {kBagTool, "voice/hint_s1_t3.mp3", [this] { return hint::firstTap(bagItems_, "bag item"); }},
        {kHandbagTool, "voice/hint_s1_t4.mp3", {}},
        {kStethoscopeTool, "voice/hint_s1_t5.mp3", {}},
    };
}

GamePlaySceneT3::GamePlaySceneT3() : LevelScene(kFrame) {}

void GamePlaySceneT3::resetState() {
    bag_ = handbag_ = handbag2_ = nullptr;
    bagItems_ = {};
    brush_ = DraggedTool{};
    brushing_ = Brushing::None;
    strokes_.reset();
}

void GamePlaySceneT3::buildContent() {
    character_ = place(this, kCharacter);
    breathe(character_, kCharacterBreath);

    stethoscope_ = place(character_, kStethoscope);
    stethoscope_->setScale(kStethoscopeSmall);
    stethoscope_->setVisible(false);

    face_ = place(character_, kFace);
    face_->runAction(roundOf(kHeadTilt));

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
        case kToothbrushTool: bringBrush(Brushing::Teeth); break;
        case kHairbrushTool: bringBrush(Brushing::Hair); break;
        case kBagTool: bringBag(); break;
        case kHandbagTool: giveHandbag(); break;
        case kStethoscopeTool: hangStethoscope(); break;
        default: break;
    }
}

// The hairbrush takes the toothbrush's place; either is ready a second after the press.
void GamePlaySceneT3::bringBrush(Brushing task) {
    if (Node* old = brush_.node()) old->removeFromParent(true);
    brushing_ = task;
    Sprite* brush = place(this, task == Brushing::Teeth ? kToothbrush : kHairbrush);
    brush_.attach(brush);
    brush->runAction(act::moveTo(1.0, kBrushAt));
    runOnLayer({act::wait(1.0), act::call([this] { offer(brush_); })});
}

void GamePlaySceneT3::bringBag() {
    bag_ = place(this, kBag);
    place(bag_, kBagDetail);
    for (std::size_t i = 0; i < kBagItems.size(); ++i) bagItems_[i].attach(place(bag_, kBagItems[i].item));
    bag_->runAction(act::bounceInOut(act::moveTo(1.0, kBagShown)));
    playVoice(kBagLabelLine);
    runOnLayer({act::wait(1.0), act::call([this] {
                    bagItems_[0].setTappable(true);
                    pulse(bagItems_[0].node());
                })});
}

void GamePlaySceneT3::giveHandbag() {
    handbag_ = place(character_, kHandbag);
    handbag_->setScale(kHandbagSmall);
    handbag2_ = place(character_, kHandbag2);
    handbag_->runAction(act::bounceIn(act::moveTo(1.0, kHandbagAt)));
    runOnLayer({act::wait(1.0), act::call([this] { handbag_->setScale(1.0f); }),  //
                act::wait(1.0), act::call([this] { completionCue(); }),           //
                act::wait(1.0), act::call([this] { arm(kStethoscopeTool); })});
}

void GamePlaySceneT3::hangStethoscope() {
    stethoscope_->setVisible(true);
    stethoscope_->runAction(act::bounceIn(act::moveTo(1.0, kStethoscopeAt)));
    runOnLayer({act::wait(1.0), act::call([this] { stethoscope_->setScale(1.0f); }),  //
                act::wait(1.0), act::call([this] { completionCue(); }),               //
                act::wait(1.0), act::call([this] { padDown(); playVoice(kListLine); }),  // 3 s
                act::wait(2.25), act::call([this] { showTicks(); }),                  // 5.25 s
                act::wait(3.5), act::call([this] { padUp(); }),                       // 8.75 s
                act::wait(2.0), act::call([this] { shakeNode(nextArrow_, kNudgeX, 0, kNudgeTime); })});
}

// --- touches -------------------------------------------------------------

bool GamePlaySceneT3::onTouchBegan(Touch* touch, Event*) {
    const Vec2 at = touch->getLocation();
    if (brush_.grab(at) && brushing_ == Brushing::Teeth) changeTexture(lips_, kLipsOpen);
    for (std::size_t i = 0; i < bagItems_.size(); ++i)
        if (bagItems_[i].take(at, getChildRect(bag_, bagItems_[i].node()))) tapBagItem(i);
    return true;
}

void GamePlaySceneT3::onTouchMoved(Touch* touch, Event*) {
    if (brush_.follow(touch->getLocation())) brushMove();
}

void GamePlaySceneT3::onTouchEnded(Touch*, Event*) {
    if (!putDown(brush_)) return;
    if (brushing_ == Brushing::Teeth) {
        foam_->setScale(0);
        changeTexture(lips_, kLipsClosed);
    }
}

void GamePlaySceneT3::brushMove() {
    const bool onFace = brush_.node()->getBoundingBox().intersectsRect(getChildRect(character_, face_));
    const bool teeth = brushing_ == Brushing::Teeth;
    switch (strokes_.rub(onFace)) {
        case StrokeCounter::Rub::Counted:
            if (teeth) foam_->setScale(1.0f);
            break;
        case StrokeCounter::Rub::Milestone:
            if (teeth)
                foam_->setScale(0);
            else if (hair_->getScale() < kHairLongest)
                hair_->setScale(hair_->getScale() + kHairGrowth);
            playEffect(kSpraySound, false);
            break;
        case StrokeCounter::Rub::Done:
            finishBrushing();
            break;
        case StrokeCounter::Rub::Missed:
            break;
    }
}

// Both brushing tasks end alike: the cue and the brush off the right edge;
// a second later the next tool is armed.
void GamePlaySceneT3::finishBrushing() {
    toolDone(brush_);
    if (brushing_ == Brushing::Teeth) {
        foam_->setScale(0);
        runOnLayer({act::wait(1.0), act::call([this] {
                        changeTexture(lips_, kLipsClosed);
                        arm(kHairbrushTool);
                    })});
    } else {
        hair_->setScale(1.0f);
        runOnLayer({act::wait(1.0), act::call([this] { arm(kBagTool); })});
    }
}

// The item has stopped pulsing and answers no more.
void GamePlaySceneT3::tapBagItem(std::size_t i) {
    Node* item = bagItems_[i].node();
    item->runAction(act::bounceIn(act::moveTo(1.0, kBagItems[i].packedAt)));
    auto packAway = [item] { item->runAction(act::scaleTo(0.25, kPackedScale)); };
    if (i + 1 < bagItems_.size()) {
        runOnLayer({act::wait(1.0), act::call([this, packAway, i] {
                        packAway();
                        bagItems_[i + 1].setTappable(true);
                        pulse(bagItems_[i + 1].node());
                    })});
        return;
    }
    runOnLayer({act::wait(1.0), act::call(packAway),                 //
                act::wait(1.0), act::call([this] { completionCue(); }),  // 2 s
                act::wait(1.25), act::call([this] {                      // 3.25 s
                    arm(kHandbagTool);
                    bag_->runAction(act::bounceInOut(act::moveTo(1.0, kBag.at)));
                })});
}
