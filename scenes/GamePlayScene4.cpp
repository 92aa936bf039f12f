#include "scenes/GamePlayScene4.h"

#include "scenes/SceneOrder.h"
#include "toolkit/Decoration.h"
#include "toolkit/Placed.h"

using namespace engine;

const std::array<Vec2, 4> btnPositions_s4{{{94, 750}, {94, 612}, {94, 470}, {94, 344}}};
const std::array<Vec2, kTaskCount>& completionTickPositions_s4 = completionTickPositions;

namespace {

const LevelFrame kFrame{
    .level = 4,
    .background = "scene4/bg.png",
    .toolPrefix = "scene4/buttons/",
    .firstToolPicture = 1,
    .toolPositions = btnPositions_s4,
    .tickPositions = completionTickPositions_s4,
    .toolsHidden = false,
    .startScreen = "scene4/start screen/1.png",
    .startScreenZ = 15,
    .startCue = StartCue::ArmFirstTool,
    .chain = sceneAt,
    .startVoice = "voice/start_s4.mp3",
};

// The shelf the four piece buttons sit on.
constexpr Placed kShelf{"scene4/buttons/grid.png", {92, 540}, 1};

// Each piece as it looks in place, at its place: its button flies there.
// The left-hand end lies under the others, so its seam never shows.
constexpr std::array<Placed, GamePlayScene4::kPieces> kPlacedPieces{{
    {"scene4/bridge/shadow-01.png", {407.3f, 317.3f}, 11},
    {"scene4/bridge/shadow-02.png", {373.3f, 360.7f}, 11},
    {"scene4/bridge/shadow-03.png", {317.3f, 404.7f}, 11},
    {"scene4/bridge/shadow-04.png", {260.7f, 412}, 10},
}};

// The four pieces give way to this one picture; it stays under the butterflies.
constexpr Placed kFinishedBridge{"scene4/bridge/complete.png", {340, 352}, 11};

// The meadow never stands still: from the moment the level is built until it
// is left, each of these goes round its legs, straight and steady.
const std::vector<Decoration> kMeadow{
    {{"scene4/sun/1.png", {545, 815}, 0}, {Leg::turn(360, 5)}},
    {{"scene4/air baloons/1.png", {-232, 814}, 0}, {Leg::moveTo(710, 814, 10), Leg::moveTo(-100, 814, 12)}},
    {{"scene4/air baloons/2.png", {832, 614}, 0}, {Leg::moveTo(-100, 614, 14), Leg::moveTo(700, 614, 14)}},
    {{"scene4/air baloons/3.png", {832, 714}, 0}, {Leg::moveTo(-100, 714, 8), Leg::moveTo(700, 714, 9)}},
    {{"scene4/butterfly/1.png", {210, 88}, 12},
     {Leg::moveTo(210, 514, 9), Leg::rest(3), Leg::moveTo(210, 88, 12)}},
    {{"scene4/butterfly/2.png", {310, 214}, 12},
     {Leg::moveTo(-100, 214, 10), Leg::rest(2), Leg::moveTo(310, 214, 10)}},
    {{"scene4/clouds/1.png", {-336, 764}, 0}, {Leg::moveTo(740, 764, 17), Leg::rest(2), Leg::moveTo(-100, 764, 15)}},
    {{"scene4/clouds/2.png", {776, 564}, 0}, {Leg::moveTo(-100, 564, 9), Leg::rest(3), Leg::moveTo(740, 564, 10)}},
    // The tree stands on its foot and sways from there.
    {{"scene4/tree/1.png", {442, 418}, 1}, {Leg::turn(7, 1), Leg::turn(-7, 1)}, {0.5f, 0}},
};

// A pressed piece flies to its place, then settles before the next is offered.
constexpr double kFlight = 0.5, kSettle = 0.5;

// The next arrow's jiggle once the bridge stands.
constexpr float kNudgeX = 8, kNudgeTime = 0.3f;

}  // namespace

// A child who stalls is shown the armed piece to press; the piece flies by itself.
std::vector<HintStep> GamePlayScene4::hintSteps() {
    return {
        {1, "voice/hint_s4_t1.mp3", {}},
        {2, "voice/hint_s4_t2.mp3", {}},
        {3, "voice/hint_s4_t3.mp3", {}},
        {4, "voice/hint_s4_t4.mp3", {}},
    };
}

GamePlayScene4::GamePlayScene4() : LevelScene(kFrame) {}

void GamePlayScene4::resetState() {
    placedPieces_ = {};
    bridge_ = nullptr;
}

void GamePlayScene4::buildContent() {
    place(this, kShelf);
    for (std::size_t i = 0; i < kPlacedPieces.size(); ++i) {
        placedPieces_[i] = place(this, kPlacedPieces[i]);
        placedPieces_[i]->setVisible(false);
    }
    for (const Decoration& d : kMeadow) decorate(this, d);
}

// --- the pieces, one after another ---------------------------------------

void GamePlayScene4::onToolPressed(int tag, MenuItemImage* button) {
    if (tag < 1 || tag > kPieces) return;
    const auto piece = static_cast<std::size_t>(tag - 1);
    button->runAction(act::moveTo(kFlight, kPlacedPieces[piece].at));
    runOnLayer({act::wait(kFlight), act::call([this, button, piece] {
                    button->setVisible(false);
                    placedPieces_[piece]->setVisible(true);
                    completionCue();
                }),
                act::wait(kSettle), act::call([this, tag] {
                    if (tag < kPieces)
                        arm(tag + 1);
                    else
                        finishBridge();
                })});
}

void GamePlayScene4::finishBridge() {
    for (Sprite* piece : placedPieces_)
        if (piece) piece->setVisible(false);
    if (Sprite*& first = placedPieces_[0]) {
        first->removeFromParent(true);
        first = nullptr;
    }
    bridge_ = place(this, kFinishedBridge);
    shakeNode(nextArrow_, kNudgeX, 0, kNudgeTime);
}
