// The level map as it is built, node by node, and how its buttons, trees,
// clouds and trucks move on the clock, against the map's own layout.
#include <string>

#include "GameDriver.h"
#include "scenes/GamePlaySceneSelection.h"
#include "tests/support/Curves.h"
#include "tests/support/NodeTable.h"
#include "tests/support/Samples.h"

using namespace engine;
using curve::lerp;
using curve::scaleUpDownAt;

namespace {

class LevelMapLayoutTest : public GameTest {
protected:
    // Built, no frame played yet: the clock's zero.
    GamePlaySceneSelection* show() {
        Director::instance().runWithScene(GamePlaySceneSelection::createScene());
        return layerAs<GamePlaySceneSelection>();
    }
};

TEST_F(LevelMapLayoutTest, EveryPictureStandsWhereTheMapPutsIt) {
    ASSERT_NE(show(), nullptr);
    std::vector<Shown> buttons;
    const Vec2 road[] = {{392, 84}, {116, 156}, {110, 282}, {322, 390}, {210, 482}, {378, 628}, {178, 736}};
    for (int i = 1; i <= 7; ++i) buttons.push_back({"selection/butons/" + std::to_string(i) + ".png", road[i - 1]});
    auto tree = [](const char* picture, Vec2 at) { return Shown(picture, at, 13).anchored({0.5f, 0}); };

    const std::vector<Shown> layer{
        menuOf({0, 0}, 90, {{"back_btn.png", {555, 50}}}),
        menuOf({0, 0}, 12, buttons),
        {"selection/bg.png", {320, 480}},
        {"selection/house/1.png", {508, 258}},
        {"selection/bridge/2.png", {316, 496}},
        {"selection/bridge/3.png", {320, 490}},
        {"selection/bridge/4.png", {314, 496}},
        {"selection/plant1/0.png", {150, 630}},
        {"selection/plant2/0.png", {476, 460}},
        {"selection/bridge/1.png", {334, 524}},
        {"selection/clouds/1.png", {-96, 780}, 15},
        {"selection/clouds/2.png", {744, 564}, 15},
        tree("selection/trees/5.png", {362, 812}),
        tree("selection/trees/5.png", {102, 432}),
        tree("selection/trees/3.png", {62, 646}),
        {"selection/trees/water-tree-sloap.png", {572, 510}, 13},
        tree("selection/trees/1.png", {570, 516}),
        {"selection/truck/3.png", {323, 154}, 13},
        Shown("selection/truck/3.png", {226, 180}, 13).hidden(),
        Shown("selection/truck/1.png", {205, 260}, 13).hidden(),
        Shown("selection/truck/1.png", {343, 324}, 13).hidden(),
        Shown("selection/truck/3.png", {316, 460}, 13).hidden(),
        Shown("selection/truck/3.png", {460, 636}, 13).hidden(),
        Shown("selection/truck/3.png", {260, 744}, 13).hidden(),
        // The advert overlay, last: it covers everything from the lower-left corner.
        Shown("AdLoad.png", {0, 0}, 100).anchored({0, 0}).holding({{"title.png", {320, 550}, 100}}),
    };
    expectChildren(sceneLayer(), layer, "GamePlaySceneSelection");
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(layerAs<GamePlaySceneSelection>()->levelButton(i)->getTag(), i);
}

TEST_F(LevelMapLayoutTest, ButtonsTreesCloudsAndTrucksMoveOnTheirOwnCurves) {
    GamePlaySceneSelection* map = show();
    ASSERT_NE(map, nullptr);
    auto angle = [](std::function<Node*()> get) { return [get] { return static_cast<double>(get()->getRotation()); }; };
    auto scale = [](std::function<Node*()> get) { return [get] { return static_cast<double>(get()->getScale()); }; };
    auto x = [](std::function<Node*()> get) { return [get] { return static_cast<double>(get()->getPosition().x); }; };
    auto y = [](std::function<Node*()> get) { return [get] { return static_cast<double>(get()->getPosition().y); }; };

    std::vector<Sample> samples;
    // Every level button sways: +8° over 0.5 s, hold 0.5 s, back over 0.5 s, hold 0.5 s.
    for (int i = 1; i <= 7; ++i) {
        const std::string b = "button " + std::to_string(i);
        auto get = [map, i] { return static_cast<Node*>(map->levelButton(i)); };
        samples.push_back({b + " leaning", 0.25, angle(get), 4, 1e-4});
        samples.push_back({b + " leant", 0.75, angle(get), 8, 1e-4});
        samples.push_back({b + " coming back", 1.25, angle(get), 4, 1e-4});
        samples.push_back({b + " upright", 1.75, angle(get), 0, 1e-4});
        samples.push_back({b + " leant again", 2.75, angle(get), 8, 1e-4});
    }
    // Button 1 alone also throbs: scaleUpDown(0.5, 1.35, 1.0); the others keep their size.
    auto first = [map] { return static_cast<Node*>(map->levelButton(1)); };
    auto second = [map] { return static_cast<Node*>(map->levelButton(2)); };
    for (double t : {0.5, 0.75, 0.85, 1.0, 1.25, 1.6, 1.75, 2.8, 3.6})
        samples.push_back({"button 1 throbbing", t, scale(first), scaleUpDownAt(t, 0.5, 1.35, 1.0, 1.0), 1e-4});
    samples.push_back({"button 2 steady", 1.25, scale(second), 1.0, 0});

    // The trees sway twice as wide as the buttons: ±10° on the same beat; the sloping one stands still.
    const char* trees[] = {"selection/trees/5.png", "selection/trees/5.png", "selection/trees/3.png",
                           "selection/trees/1.png"};
    for (int i = 0; i < 4; ++i) {
        const std::string b = "tree " + std::to_string(i + 1) + " " + trees[i];
        const int nth = i == 1 ? 1 : 0;  // the second 5.png
        auto get = [picture = std::string(trees[i]), nth] { return GameTest::findAll(picture)[nth]; };
        samples.push_back({b + " leaning", 0.25, angle(get), 5, 1e-4});
        samples.push_back({b + " leant", 0.75, angle(get), 10, 1e-4});
        samples.push_back({b + " coming back", 1.25, angle(get), 5, 1e-4});
        samples.push_back({b + " upright", 1.75, angle(get), 0, 1e-4});
    }
    auto sloping = [] { return GameTest::find("selection/trees/water-tree-sloap.png"); };
    samples.push_back({"sloping tree", 0.75, angle(sloping), 0, 0});

    // Clouds: across over 12 s, rest 8 s, back over 12 s, rest 14 s — a 46 s round.
    auto cloud1 = [] { return GameTest::find("selection/clouds/1.png"); };
    auto cloud2 = [] { return GameTest::find("selection/clouds/2.png"); };
    const struct {
        double at, progress;  // how far across the first cloud is (0: the left side)
    } sky[] = {{6, 0.5}, {12, 1}, {16, 1}, {20, 1}, {26, 0.5}, {32, 0}, {40, 0}, {46, 0}, {52, 0.5}};
    for (const auto& s : sky) {
        samples.push_back({"cloud 1 x", s.at, x(cloud1), lerp(-96, 744, s.progress), 1e-3});
        samples.push_back({"cloud 2 x", s.at, x(cloud2), lerp(744, -96, s.progress), 1e-3});
    }
    samples.push_back({"cloud 1 height", 26, y(cloud1), 780, 0});
    samples.push_back({"cloud 2 height", 26, y(cloud2), 564, 0});

    // Every truck throbs, shown or not: scaleUpDown(0.5, 1.12, 1.0).
    for (int i : {1, 4, 7}) {
        auto get = [map, i] { return static_cast<Node*>(map->truck(i)); };
        for (double t : {0.85, 1.25, 1.75})
            samples.push_back(
                {"truck " + std::to_string(i), t, scale(get), scaleUpDownAt(t, 0.5, 1.12, 1.0, 1.0), 1e-4});
    }
    expectSamples(samples);
}

}  // namespace
