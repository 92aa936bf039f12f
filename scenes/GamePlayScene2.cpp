#include "scenes/GamePlayScene2.h"

#include <algorithm>
#include <vector>

#include "scenes/SceneOrder.h"
#include "toolkit/Breathing.h"
#include "toolkit/Placed.h"

using namespace engine;

const std::array<Vec2, 4> btnPositions_s2{{{96, 790}, {100, 630}, {92, 476}, {104, 312}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s2 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 2,
    .background = "scene2/bg.png",
    .toolPrefix = "scene2/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s2,
    .tickPositions = completionTickPositions_s2,
    .toolsHidden = false,
    .startScreen = "scene2/start screen/1.png",
    .startScreenZ = 11,
    .startCue = StartCue::ArmFirstTool,
    .chain = sceneAt,
    .startVoice = "voice/start_s2.mp3",
};

// The tool buttons by tag, in the order of the tasks. The sponge is never
// pressed: it is dragged.
enum Tool : int { kGermTool = 1, kKeyTool, kBellTool, kSponge };

// The cat and what is on it, in the order they are built; all on the cat but the cat.
constexpr Placed kCat{"scene2/cat/cat.png", {442, 520}, 1};
constexpr float kCatBreath = 1.02f;
constexpr Placed kCatKey{"scene2/Key find/7.png", {282, 319.5f}, 1};
constexpr Placed kDust{"scene2/dust/1.png", {156, 256.5f}, 1};
constexpr std::array<Placed, 4> kCatGerms{{
    {"scene2/germs/2.png", {126, 433}, 1},
    {"scene2/germs/3.png", {186, 510}, 1},
    {"scene2/germs/4.png", {264, 506}, 1},
    {"scene2/germs/5.png", {217.5f, 406}, 1},
}};
constexpr float kCatGermScale = 0.8f;
constexpr Placed kBell{"scene2/bell/1.png", {254.5f, 283.5f}, 1};

// Both panels grow in over the cat and leave off the top.
constexpr Vec2 kPanelAt{346, 612};
constexpr int kPanelZ = 11;
constexpr Vec2 kPanelAway{320, 1260};

// Task 1: the lens, and under it the germs, each wandering round a loop
// that ends where it began.
constexpr const char* kGermView = "scene2/germs/1.png";
struct WanderingGerm {
    Placed germ;  // on the lens
    double stepTime;
    std::array<Vec2, 4> steps;
};
constexpr std::array<WanderingGerm, 4> kViewGerms{{
    {{"scene2/germs/2.png", {347, 318}, 1}, 0.5, {{{-200, 0}, {300, 0}, {0, -200}, {-100, 200}}}},
    {{"scene2/germs/3.png", {286, 244}, 1}, 0.25, {{{-100, 0}, {300, 0}, {0, -100}, {-200, 100}}}},
    {{"scene2/germs/4.png", {416, 240}, 1}, 0.5, {{{100, 0}, {-300, 0}, {0, -100}, {200, 100}}}},
    {{"scene2/germs/5.png", {356, 175}, 1}, 0.5, {{{-150, 0}, {100, 0}, {-50, 200}, {100, -200}}}},
}};
constexpr const char* kGermSound = "sounds/ger1.mp3";

// Task 2: the toy box; the key lies under four toys, each drawn over it.
constexpr const char* kKeyPanel = "scene2/Key find/2.png";
constexpr const char* kKeyPanelLine = "voice/s2_key.mp3";  // the words on the box
constexpr std::array<Placed, 5> kKeyPieces{{
    {"scene2/Key find/3.png", {292, 303}, 1},  // cover 1, the pillow
    {"scene2/Key find/4.png", {367, 267}, 1},  // cover 2, the ball
    {"scene2/Key find/5.png", {349, 248}, 1},  // cover 3, the book
    {"scene2/Key find/6.png", {232, 257}, 1},  // cover 4, the sock
    {"scene2/Key find/7.png", {268, 250}, 1},  // the key itself, built first
}};
constexpr std::size_t kPanelKey = 4;
constexpr Vec2 kPieceShake{0, 5};
constexpr float kPieceShakeTime = 0.15f;

// Task 3: the bell's button shrinks into the middle; the bell turns once.
constexpr Vec2 kBellToolAway{320, 480};

// Task 4: 400 strokes over the dust, each 30th a spray and a little less dust.
constexpr const char* kSpraySound = "sounds/mouthT/water-bottle-spray.mp3";
constexpr int kDustStep = 2;

// The next arrow's nudge once the level is done.
constexpr float kNudgeX = 7, kNudgeTime = 0.2f;

// A panel at the middle of the scene, growing from nothing over a second.
Sprite* growPanel(Node* scene, const char* picture) {
    Sprite* panel = place(scene, Placed{picture, kPanelAt, kPanelZ});
    panel->setScale(0);
    panel->runAction(act::scaleTo(1.0, 1.0f));
    return panel;
}

void panelLeaves(Node* panel, double seconds) {
    panel->stopAllActions();
    panel->runAction(act::moveTo(seconds, kPanelAway));
}

}  // namespace

// A child who stalls is shown each task's next move: its armed button first,
// then a germ under the lens or the toy on top pressed, the sponge carried to
// the dust.
std::vector<HintStep> GamePlayScene2::hintSteps() {
    return {
        {kGermTool, "voice/hint_s2_t1.mp3", [this] { return hint::firstTap(viewGerms_, "germ"); }},
        {kKeyTool, "voice/hint_s2_t2.mp3", [this] { return hint::firstTap(keyPieces_, "toy"); }},
        {kBellTool, "voice/hint_s2_t3.mp3", {}},
        {kSponge, "voice/hint_s2_t4.mp3", [this] { return hint::drag(scrubber_, hint::middleOf(dust_.node()), "sponge"); }},
    };
}

GamePlayScene2::GamePlayScene2() : LevelScene(kFrame) {}

void GamePlayScene2::resetState() {
    germView_ = keyPanel_ = nullptr;
    viewGerms_ = {};
    germHit_ = false;
    keyPieces_ = {};
    scrubber_ = DraggedTool{};
    strokes_.reset();
}

void GamePlayScene2::buildContent() {
    cat_ = place(this, kCat);
    breathe(cat_, kCatBreath);

    catKey_ = place(cat_, kCatKey);
    catKey_->setVisible(false);
    dust_.attach(place(cat_, kDust));
    for (std::size_t i = 0; i < kCatGerms.size(); ++i) {
        catGerms_[i] = place(cat_, kCatGerms[i]);
        catGerms_[i]->setScale(kCatGermScale);
    }
    bell_ = place(cat_, kBell);
    bell_->setVisible(false);
}

void GamePlayScene2::onToolPressed(int tag, MenuItemImage* button) {
    switch (tag) {
        case kGermTool:
            button->setVisible(false);
            openGermView();
            break;
        case kKeyTool:
            button->setVisible(false);
            openKeyPanel();
            break;
        case kBellTool:
            // This one stays in the bar: it shrinks away into the middle.
            button->runAction(act::moveTo(0.5, kBellToolAway));
            button->runAction(act::scaleTo(0.5, 0.0f));
            hangBell();
            break;
        default:
            break;
    }
}

// The lens takes the germs off the cat; they wander under it and can be
// tapped a second later, when it has grown to its size.
void GamePlayScene2::openGermView() {
    germView_ = growPanel(this, kGermView);
    for (Sprite*& germ : catGerms_) {
        germ->removeFromParent(true);
        germ = nullptr;
    }
    for (std::size_t i = 0; i < kViewGerms.size(); ++i) {
        const WanderingGerm& g = kViewGerms[i];
        Sprite* germ = place(germView_, g.germ);
        std::vector<FiniteTimeAction*> loop;
        for (Vec2 step : g.steps) loop.push_back(act::moveBy(g.stepTime, step));
        germ->runAction(act::forever(act::sequence(std::move(loop))));
        viewGerms_[i].attach(germ);
    }
    runOnLayer({act::wait(1.0), act::call([this] {
                    for (TapTarget& germ : viewGerms_) germ.setTappable(true);
                })});
}

// The toy box: the key first, then the four toys over it; the first toy
// asks to be taken a second later.
void GamePlayScene2::openKeyPanel() {
    keyPanel_ = growPanel(this, kKeyPanel);
    playVoice(kKeyPanelLine);
    keyPieces_[kPanelKey].attach(place(keyPanel_, kKeyPieces[kPanelKey]));
    for (std::size_t i = 0; i < kPanelKey; ++i) keyPieces_[i].attach(place(keyPanel_, kKeyPieces[i]));
    runOnLayer({act::wait(1.0), act::call([this] {
                    keyPieces_[0].setTappable(true);
                    pulse(keyPieces_[0].node());
                })});
}

// Half a second after the press the bell is on the collar and the sponge
// asks to be taken; it stays disabled as a button, so a touch on it reaches
// the layer.
void GamePlayScene2::hangBell() {
    runOnLayer({act::wait(0.5), act::call([this] {
                    bell_->setVisible(true);
                    bell_->runAction(act::rotateBy(1.0, 360));
                    scrubber_.attach(tool(kSponge));
                    offer(scrubber_);
                })});
}

// --- touches -------------------------------------------------------------

bool GamePlayScene2::onTouchBegan(Touch* touch, Event*) {
    const Vec2 at = touch->getLocation();
    tapGerms(at);
    tapKeyPieces(at);
    scrubber_.grab(at);
    return true;
}

void GamePlayScene2::onTouchMoved(Touch* touch, Event*) {
    if (scrubber_.follow(touch->getLocation())) scrub();
}

void GamePlayScene2::onTouchEnded(Touch*, Event*) { putDown(scrubber_); }

// One tap takes every germ under the finger. The task ends with the touch
// that takes the last one, wherever on that germ the finger is: even on a
// part of it that pokes out of the lens, the child must not be left with a
// lens over the cat and nothing to tap.
void GamePlayScene2::tapGerms(Vec2 at) {
    for (TapTarget& germ : viewGerms_) {
        if (!germ.take(at, getChildRect(germView_, germ.node()))) continue;
        playEffect(kGermSound, false);
        shrinkAway(germ.node());
        germHit_ = true;
    }
    const bool anyLeft = std::any_of(viewGerms_.begin(), viewGerms_.end(), [](const TapTarget& g) { return g.tappable(); });
    if (anyLeft || !germHit_) return;
    germHit_ = false;
    runOnLayer({act::wait(1.0), act::call([this] {
                    panelLeaves(germView_, 1.0);
                    arm(kKeyTool);
                })});
}

// Covers 1 to 4 and then the key, strictly one after another: each taken
// piece lets the next one shake a second later.
void GamePlayScene2::tapKeyPieces(Vec2 at) {
    for (std::size_t i = 0; i < keyPieces_.size(); ++i) {
        TapTarget& piece = keyPieces_[i];
        if (!piece.take(at, getChildRect(keyPanel_, piece.node()))) continue;
        shrinkAway(piece.node());
        if (i == kPanelKey) {
            keyFound();
            continue;
        }
        runOnLayer({act::wait(1.0), act::call([this, i] {
                        TapTarget& next = keyPieces_[i + 1];
                        next.setTappable(true);
                        shakeNode(next.node(), kPieceShake.x, kPieceShake.y, kPieceShakeTime);
                    })});
    }
}

// The key goes from the box to the cat's collar; the bell's tool follows.
void GamePlayScene2::keyFound() {
    runOnLayer({act::wait(0.5), act::call([this] {
                    panelLeaves(keyPanel_, 0.5);
                    catKey_->setVisible(true);
                }),
                act::wait(1.0), act::call([this] { arm(kBellTool); })});
}

void GamePlayScene2::scrub() {
    const bool onDust = scrubber_.node()->getBoundingBox().intersectsRect(getChildRect(cat_, dust_.node()));
    switch (strokes_.rub(onDust)) {
        case StrokeCounter::Rub::Milestone:
            dust_.wear(kDustStep);
            playEffect(kSpraySound, false);
            break;
        case StrokeCounter::Rub::Done:
            finishScrubbing();
            break;
        case StrokeCounter::Rub::Counted:
        case StrokeCounter::Rub::Missed:
            break;
    }
}

// The cat is clean: the dust goes at once, the sponge off the right edge,
// and a second later the next arrow starts to nudge.
void GamePlayScene2::finishScrubbing() {
    dust_.wash();
    toolDone(scrubber_);
    runOnLayer({act::wait(1.0), act::call([this] { shakeNode(nextArrow_, kNudgeX, 0, kNudgeTime); })});
}
