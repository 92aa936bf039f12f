/*
 * Lays out the level map and turns its presses into scene changes. The tables at the top hold
 * pictures, places and movements, and init() builds the map from them. One number from 1 to 7 ties
 * a button, its tag and its truck together, while the arrays count from 0. The arrow and the level
 * buttons sit in two menus, so that one can be locked without the other. Both call-backs fill in a
 * SceneMove and leave the switch itself to moveToScene.
 */
#include "scenes/GamePlaySceneSelection.h"

#include <string>

#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "scenes/MainMenu.h"
#include "scenes/SceneOrder.h"
#include "toolkit/Decoration.h"
#include "toolkit/Placed.h"
#include "toolkit/SceneSwitch.h"

using namespace engine;

// Entry i - 1 belongs to button i. A new order here must be made in kTrucks too, or a truck marks
// the wrong button.
const std::array<Vec2, GamePlaySceneSelection::kLevelButtons> btnPositions_bT{
    {{392, 84}, {116, 156}, {110, 282}, {322, 390}, {210, 482}, {378, 628}, {178, 736}}};

namespace {

constexpr const char* kPrevArrowPicture = "back_btn.png";
constexpr Vec2 kPrevArrowAt{555, 50};
constexpr int kArrowMenuZ = 90;
constexpr const char* kLevelButtonPrefix = "selection/butons/";
// Below the trees and trucks at 13 and the clouds at 15, so those are drawn over the level
// buttons.
constexpr int kLevelMenuZ = 12;

// The landscape, bottom to top, all at z 0.
constexpr Placed kBackground{"selection/bg.png", {320, 480}};
constexpr Placed kHouse{"selection/house/1.png", {508, 258}};
constexpr Placed kBridgeBack{"selection/bridge/2.png", {316, 496}};
constexpr Placed kBridgeMiddle{"selection/bridge/3.png", {320, 490}};
constexpr Placed kBridgeWater{"selection/bridge/4.png", {314, 496}};  // animated
constexpr const char* kBridgeWaterFrames = "selection/bridge/ani/";
struct Plant {
    Placed placed;
    const char* frames;
    float delay;
};
constexpr Plant kPlants[] = {
    {{"selection/plant1/0.png", {150, 630}}, "selection/plant1/", 2.0f},
    {{"selection/plant2/0.png", {476, 460}}, "selection/plant2/", 1.0f},
};
constexpr int kPlantFrames = 3;
constexpr Placed kBridgeFront{"selection/bridge/1.png", {334, 524}};

// A sway either way about the anchor: over, hold, back, hold, half a second each.
std::vector<Leg> sway(float degrees) {
    // One round takes 4 × 0.5 = 2 s. Trees and level buttons share these times and differ only in
    // the angle, 10 against 8.
    return {Leg::turn(degrees, 0.5), Leg::rest(0.5), Leg::turn(-degrees, 0.5), Leg::rest(0.5)};
}

// Clouds drift across and back: out over 12 s, rest 8 s, home over 12 s, rest 14 s.
constexpr int kCloudZ = 15;
// Each cloud's last move ends where the cloud was placed, so a repeat starts without a jump. Both
// rounds last 12 + 8 + 12 + 14 = 46 s, and the two clouds set out in opposite directions.
const std::vector<Decoration> kClouds{
    {{"selection/clouds/1.png", {-96, 780}, kCloudZ},
     {Leg::moveTo(744, 780, 12), Leg::rest(8), Leg::moveTo(-96, 780, 12), Leg::rest(14)}},
    {{"selection/clouds/2.png", {744, 564}, kCloudZ},
     {Leg::moveTo(-96, 564, 12), Leg::rest(8), Leg::moveTo(744, 564, 12), Leg::rest(14)}},
};

// The swaying trees stand on their foot; the one on the water's slope
// stands still, on its middle.
constexpr int kTreeZ = 13;
constexpr float kTreeSway = 10;
// The middle of the bottom edge: a tree is placed by its foot and turns about it, where a centre
// anchor would swing the foot as well.
constexpr Vec2 kFoot{0.5f, 0};
const std::vector<Decoration> kTrees{
    {{"selection/trees/5.png", {362, 812}, kTreeZ}, sway(kTreeSway), kFoot},
    {{"selection/trees/5.png", {102, 432}, kTreeZ}, sway(kTreeSway), kFoot},
    {{"selection/trees/3.png", {62, 646}, kTreeZ}, sway(kTreeSway), kFoot},
    {{"selection/trees/water-tree-sloap.png", {572, 510}, kTreeZ}, {}},
    {{"selection/trees/1.png", {570, 516}, kTreeZ}, sway(kTreeSway), kFoot},
};

// Truck i marks level button i.
constexpr Placed kTrucks[GamePlaySceneSelection::kLevelButtons] = {
    {"selection/truck/3.png", {323, 154}}, {"selection/truck/3.png", {226, 180}},
    {"selection/truck/1.png", {205, 260}}, {"selection/truck/1.png", {343, 324}},
    {"selection/truck/3.png", {316, 460}}, {"selection/truck/3.png", {460, 636}},
    {"selection/truck/3.png", {260, 744}},
};
constexpr int kTruckZ = 13;

// Level button t opens level t; the seventh opens the last level too.
constexpr int levelOfButton(int t) { return t < kLastLevel ? t : kLastLevel; }

constexpr int kForever = -1;
constexpr float kLevelButtonSway = 8;

}  // namespace

bool GamePlaySceneSelection::init() {
    if (!Animations::init()) return false;

    // Touches that no button takes stop at the map.
    addTouchListener(true);

    prevArrow_ = MenuItemImage::create(kPrevArrowPicture, kPrevArrowPicture,
                                       [this](Ref* sender) { eventHandler(sender); });
    prevArrow_->setPosition(kPrevArrowAt);
    arrowMenu_ = Menu::create({prevArrow_});
    // With the menu at the origin, the arrow's position counts from the layer's own corner.
    arrowMenu_->setPosition(0, 0);
    addChild(arrowMenu_, kArrowMenuZ);

    addLevelButtons();
    addLandscape();
    addTrees();
    // After addTrees(), because trees and trucks share z 13 and the later child is drawn on top.
    addTrucks();

    // The overlay locks the arrow only: the level buttons stay open under it.
    loadInterAd(this, arrowMenu_);
    return true;
}

bool GamePlaySceneSelection::onTouchBegan(Touch*, Event*) { return true; }

void GamePlaySceneSelection::addLevelButtons() {
    auto handler = [this](Ref* sender) { buttonHandler(sender); };
    std::vector<MenuItemImage*> items;
    for (int i = 1; i <= kLevelButtons; ++i) {
        const std::string picture = kLevelButtonPrefix + std::to_string(i) + ".png";
        auto* button = MenuItemImage::create(picture, picture, handler);
        button->setPosition(btnPositions_bT.at(static_cast<std::size_t>(i - 1)));
        // buttonHandler() tells the buttons apart by this tag alone.
        button->setTag(i);
        levelButtons_.at(static_cast<std::size_t>(i - 1)) = button;
        items.push_back(button);
    }
    levelMenu_ = Menu::createWithArray(items);
    levelMenu_->setPosition(0, 0);
    addChild(levelMenu_, kLevelMenuZ);

    for (auto* button : levelButtons_) button->runAction(roundOf(sway(kLevelButtonSway)));
    // The first level calls loudest.
    scaleUpDown(levelButton(1), 0.5f, 1.35f, 1.0f);
}

void GamePlaySceneSelection::addLandscape() {
    place(this, kBackground, 0);
    place(this, kHouse, 0);
    place(this, kBridgeBack, 0);
    place(this, kBridgeMiddle, 0);
    playAnimation(place(this, kBridgeWater, 0), 2, kBridgeWaterFrames, 1.5f, kForever, true);
    for (const Plant& plant : kPlants)
        playAnimation(place(this, plant.placed, 0), kPlantFrames, plant.frames, plant.delay, kForever, true);
    // Added after the plants, so it covers them where they meet at z 0.
    place(this, kBridgeFront, 0);

    for (const Decoration& cloud : kClouds) decorate(this, cloud);
}

void GamePlaySceneSelection::addTrees() {
    for (const Decoration& tree : kTrees) decorate(this, tree);
}

void GamePlaySceneSelection::addTrucks() {
    for (int i = 1; i <= kLevelButtons; ++i) {
        auto* truckSprite = place(this, kTrucks[i - 1], kTruckZ);
        truckSprite->setVisible(i == 1);
        // Hidden trucks get their pulse too, so the one buttonHandler() shows later needs no
        // action started.
        scaleUpDown(truckSprite, 0.5f, 1.12f, 1.0f);
        trucks_.at(static_cast<std::size_t>(i - 1)) = truckSprite;
    }
}

void GamePlaySceneSelection::buttonHandler(Ref* sender) {
    auto* button = dynamic_cast<MenuItemImage*>(sender);
    if (!button) return;
    const int t = button->getTag();
    // Without this check a tag of 0 would hide all the trucks, as no i equals it, and ask
    // sceneAt() for level 0.
    if (t < 1 || t > kLevelButtons) return;

    SceneMove move;
    move.stopLayerActions = false;
    // t is held by value, so neither lambda depends on this call's local variables. For t = 3,
    // truck 3 is shown and the other six are hidden.
    move.cleanup = [this, t] {
        for (int i = 1; i <= kLevelButtons; ++i) truck(i)->setVisible(i == t);
    };
    moveToScene(*this, move, [t] { return sceneAt(levelOfButton(t)); });
}

void GamePlaySceneSelection::eventHandler(Ref* sender) {
    if (sender != prevArrow_) return;
    SceneMove move;
    move.stopLayerActions = false;
    // The click is cut short: effects stop right after the switch is asked for.
    move.stopEffectsAfter = true;
    // Only a maker is handed over: the menu scene is not built until moveToScene calls for it.
    moveToScene(*this, move, [] { return MainMenu::createScene(); });
}
