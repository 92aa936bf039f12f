// The main menu as it is built, node by node, and how each of its pieces
// moves on the clock, against the menu's own layout and timings.
#include "GameDriver.h"
#include "scenes/MainMenu.h"
#include "tests/support/Curves.h"
#include "tests/support/NodeTable.h"
#include "tests/support/Samples.h"

using namespace engine;
using curve::bounceInOut;
using curve::lerp;
using curve::within;

namespace {

class MainMenuLayoutTest : public GameTest {
protected:
    // Built and entered, no frame played yet: the clock's zero.
    void show() {
        Director::instance().runWithScene(MainMenu::createScene());
        ASSERT_NE(layerAs<MainMenu>(), nullptr);
    }
};

TEST_F(MainMenuLayoutTest, EveryPictureStandsWhereTheMenuPutsIt) {
    show();
    const std::vector<Shown> layer{
        {"mainMenu/bg1.png", {320, 480}, 0},
        {"mainMenu/title.png", {282, 1160}, 1},  // above the top edge until the entry
        {"mainMenu/t2.png", {336, 1260}, 1},
        {"mainMenu/girl.png", {366, 338}, 1},
        {"mainMenu/eye-blink.png", {376, 604}, 1},
        Shown("mainMenu/dog/body.png", {184, 224}, 1)
            .holding({Shown("mainMenu/dog/tail.png", {34, 51.5f}, -1).anchored({1, 0}),
                      Shown("mainMenu/dog/neck.png", {78, 142}, 1)
                          .anchored({0.5f, 0})
                          .holding({{"mainMenu/dog/ani/0.png", {140.5f, 72.5f}, 1}})}),
        {"mainMenu/1.png", {116, 562}, 1},  // the glow behind the play button
        menuOf({0, 0}, 1,
               {Shown("mainMenu/more_fun.png", {140, 90}).scaled(0.7f), {"mainMenu/play_btn.png", {116, 562}}}),
        // The grown-ups' corner, small and out of the way at the top right.
        menuOf({0, 0}, 1, {{"grownUps/buttons/corner.png", {590, 910}}}),
    };
    expectChildren(sceneLayer(), layer, "MainMenu");
}

TEST_F(MainMenuLayoutTest, EachPieceMovesOnItsOwnCurve) {
    show();
    auto node = [](const char* picture) { return [picture] { return GameTest::find(picture); }; };
    auto scale = [](auto get) { return [get] { return static_cast<double>(get()->getScale()); }; };
    auto scaleX = [](auto get) { return [get] { return static_cast<double>(get()->getScaleX()); }; };
    auto scaleY = [](auto get) { return [get] { return static_cast<double>(get()->getScaleY()); }; };
    auto angle = [](auto get) { return [get] { return static_cast<double>(get()->getRotation()); }; };
    auto y = [](auto get) { return [get] { return static_cast<double>(get()->getPosition().y); }; };
    auto opacity = [](auto get) { return [get] { return static_cast<double>(get()->getOpacity()); }; };

    auto doctor = node("mainMenu/girl.png");
    auto eyes = node("mainMenu/eye-blink.png");
    auto body = node("mainMenu/dog/body.png");
    auto tail = node("mainMenu/dog/tail.png");
    auto neck = node("mainMenu/dog/neck.png");
    auto head = [] { return GameTest::find("mainMenu/dog/neck.png")->getChildren().front(); };
    auto title = node("mainMenu/title.png");
    auto subtitle = node("mainMenu/t2.png");
    auto glow = node("mainMenu/1.png");
    auto play = [] { return static_cast<Node*>(GameTest::button("mainMenu/play_btn.png")); };
    auto moreApps = [] { return static_cast<Node*>(GameTest::button("mainMenu/more_fun.png")); };

    std::vector<Sample> samples;
    // Breathing: up to 1.009 over 2 s, back to 1 over 1 s, rest 1 s; a 4 s breath.
    for (auto [who, get] : {std::pair{"doctor", doctor}, std::pair{"eye blink", eyes}}) {
        const std::string w = who;
        samples.push_back({w + " breathing in", 1.0, scale(get), lerp(1, 1.009, 0.5), 1e-5});
        samples.push_back({w + " full breath", 2.0, scale(get), 1.009, 1e-5});
        samples.push_back({w + " breathing out", 2.5, scale(get), lerp(1.009, 1, 0.5), 1e-5});
        samples.push_back({w + " resting", 3.5, scale(get), 1.0, 1e-5});
        samples.push_back({w + " second breath", 5.0, scale(get), lerp(1, 1.009, 0.5), 1e-5});
    }
    // The eyes close for 0.2 + 0.3 + 0.2 s out of every 2.7 s: fade in 0.2,
    // hold 0.3, fade out 0.2, rest 2 s (the picture starts opaque).
    samples.push_back({"eyes fading out", 0.6, opacity(eyes), 127.5, 1});
    samples.push_back({"eyes open", 1.0, opacity(eyes), 0, 0});
    samples.push_back({"eyes still open", 2.6, opacity(eyes), 0, 0});
    samples.push_back({"eyes closing", 2.8, opacity(eyes), 127.5, 1});
    samples.push_back({"eyes closed", 3.1, opacity(eyes), 255, 0});
    samples.push_back({"eyes opening", 3.3, opacity(eyes), 127.5, 1});
    samples.push_back({"eyes open again", 5.3, opacity(eyes), 0, 0});
    samples.push_back({"eyes closing again", 5.5, opacity(eyes), 127.5, 1});
    // The dog breathes slower: 1.04 over 2 s, back over 2 s, rest 2 s.
    samples.push_back({"dog breathing in", 1.0, scale(body), lerp(1, 1.04, 0.5), 1e-5});
    samples.push_back({"dog full breath", 2.0, scale(body), 1.04, 1e-5});
    samples.push_back({"dog breathing out", 3.0, scale(body), lerp(1.04, 1, 0.5), 1e-5});
    samples.push_back({"dog resting", 5.0, scale(body), 1.0, 1e-5});
    samples.push_back({"dog second breath", 7.0, scale(body), lerp(1, 1.04, 0.5), 1e-5});
    // Tail, neck and head wag: +5° over 1 s, hold 1 s, back over 1 s, hold 1 s.
    for (auto [who, get] : {std::pair<const char*, std::function<Node*()>>{"tail", tail}, {"neck", neck}, {"head", head}}) {
        const std::string w = who;
        samples.push_back({w + " turning", 0.5, angle(get), 2.5, 1e-4});
        samples.push_back({w + " turned", 1.5, angle(get), 5, 1e-4});
        samples.push_back({w + " turning back", 2.5, angle(get), 2.5, 1e-4});
        samples.push_back({w + " upright", 3.5, angle(get), 0, 1e-4});
        samples.push_back({w + " turning again", 4.5, angle(get), 2.5, 1e-4});
    }
    // Title and subtitle stretch: to (1.08, 0.97) over 2 s, hold 2 s, to (0.97, 1.08) over 2 s.
    for (auto [who, get] : {std::pair{"title", title}, std::pair{"subtitle", subtitle}}) {
        const std::string w = who;
        samples.push_back({w + " widening x", 1.0, scaleX(get), lerp(1, 1.08, 0.5), 1e-5});
        samples.push_back({w + " widening y", 1.0, scaleY(get), lerp(1, 0.97, 0.5), 1e-5});
        samples.push_back({w + " wide x", 3.0, scaleX(get), 1.08, 1e-5});
        samples.push_back({w + " wide y", 3.0, scaleY(get), 0.97, 1e-5});
        samples.push_back({w + " narrowing x", 5.0, scaleX(get), lerp(1.08, 0.97, 0.5), 1e-5});
        samples.push_back({w + " narrowing y", 5.0, scaleY(get), lerp(0.97, 1.08, 0.5), 1e-5});
        samples.push_back({w + " widening again x", 7.0, scaleX(get), lerp(0.97, 1.08, 0.5), 1e-5});
        samples.push_back({w + " widening again y", 7.0, scaleY(get), lerp(1.08, 0.97, 0.5), 1e-5});
    }
    // The title drops to 800 over 1 s, bounce-in-out.
    for (double t : {0.25, 0.5, 0.75, 1.0})
        samples.push_back({"title y", t, y(title), lerp(1160, 800, bounceInOut(t)), 1e-3});
    // The subtitle waits 1 s and drops to 700 over 1 s, the whole 2 s eased.
    for (double t : {0.5, 1.25, 1.5, 1.75, 2.0}) {
        const double s = 2 * bounceInOut(t / 2);
        samples.push_back({"subtitle y", t, y(subtitle), lerp(1260, 700, within(s, 1, 1)), 1e-3});
    }
    // The glow pulses: to 0.9 over 0.65 s, hold 0.65 s, to 1.08 over 0.65 s.
    samples.push_back({"glow shrinking", 0.25, scale(glow), lerp(1, 0.9, 0.25 / 0.65), 1e-5});
    samples.push_back({"glow small", 1.0, scale(glow), 0.9, 1e-5});
    samples.push_back({"glow growing", 1.6, scale(glow), lerp(0.9, 1.08, 0.3 / 0.65), 1e-5});
    samples.push_back({"glow shrinking again", 2.5, scale(glow), lerp(1.08, 0.9, 0.55 / 0.65), 1e-5});
    samples.push_back({"glow growing again", 3.5, scale(glow), lerp(0.9, 1.08, 0.25 / 0.65), 1e-5});
    // The play button runs the glow's pulse, and from the entry the throb
    // scaleUpDown(0.8, 1.15, 1.0) beside it. The throb waits its first 0.8 s
    // of eased time; its growth starts at about 1.19 s, while the pulse rests
    // at 0.9, and wins the frames it runs in.
    samples.push_back({"play pulsing", 0.25, scale(play), lerp(1, 0.9, 0.25 / 0.65), 1e-5});
    for (double t : {1.45, 1.55}) {
        const double s = 3.2 * bounceInOut(t / 3.2);
        samples.push_back({"play throbbing", t, scale(play), lerp(0.9, 1.15, within(s, 0.8, 0.8)), 1e-4});
    }
    // More apps throbs between its own 0.7 and 0.8: scaleUpDown(0.65, 0.8, 0.7).
    for (double t : {0.5, 1.0, 1.1, 1.5, 2.0, 2.4, 3.7})
        samples.push_back({"more apps", t, scale(moreApps), curve::scaleUpDownAt(t, 0.65, 0.8, 0.7, 0.7), 1e-4});
    expectSamples(samples);
}

}  // namespace
