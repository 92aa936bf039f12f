// Level 1 played on the clock as a child plays it: the start screen, the
// teeth, the hair, the bag, the handbag, the stethoscope and the finale.
#include <array>
#include <vector>

#include "GameDriver.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Settings.h"
#include "scenes/GamePlaySceneT3.h"
#include "toolkit/Positions.h"

using namespace engine;

namespace {

constexpr const char* kClick = "sounds/Selection.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
constexpr const char* kSpray = "sounds/mouthT/water-bottle-spray.mp3";
constexpr const char* kToothbrush = "scene1/teethD/1.png";
constexpr const char* kHairbrush = "scene1/brushWork.png";
constexpr const char* kHair = "scene1/character/hair-brush.png";
constexpr const char* kFoam = "scene1/teethD/teeth-jhag.png";
constexpr const char* kTick = "scene1/writing Pad/1.png";
constexpr const char* kStartScreen = "scene1/startScreen/1.png";
constexpr std::array<const char*, 3> kBagItems{"scene1/dressPack/3.png", "scene1/dressPack/4.png",
                                               "scene1/dressPack/5.png"};
constexpr Vec2 kNextArrow{565, 50};
constexpr Vec2 kPrevArrow{565, 160};
constexpr double kOpening = 11.25;  // the start screen's run, until tool 1 is armed

class Level1Test : public GameTest {
protected:
    void start() {
        Director::instance().runWithScene(GamePlaySceneT3::createScene());
        level_ = layerAs<GamePlaySceneT3>();
        ASSERT_NE(level_, nullptr);
    }
    // The opening has run and tool 1 pulses.
    void startAndOpen() {
        start();
        wait(kOpening + 0.05);
    }

    MenuItemImage* tool(int tag) { return button("scene1/buttons/" + std::to_string(tag - 1) + ".png"); }
    std::vector<int> enabledTools() {
        std::vector<int> on;
        for (int tag = 1; tag <= 5; ++tag)
            if (tool(tag)->isEnabled() && tool(tag)->isVisible()) on.push_back(tag);
        return on;
    }
    void pressTool(int tag) { tap(btnPositions_sT[static_cast<std::size_t>(tag - 1)]); }

    Node* brush() {
        Node* b = find(kToothbrush);
        return b ? b : find(kHairbrush);
    }
    Rect faceBox() {
        return level_->getChildRect(find("scene1/character/1.png"), find("scene1/character/face.png"));
    }
    Vec2 faceCentre() {
        const Rect r = faceBox();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // A place where the brush touches nothing of the face.
    static constexpr Vec2 kOffFace{60, 60};

    // Puts a finger on the brush once it has arrived.
    void grabBrush() { down(centreOf(brush())); }
    // `n` moves of the held brush to and fro over the face.
    void rub(int n) {
        const Vec2 c = faceCentre();
        for (int i = 0; i < n; ++i) move(c + Vec2{i % 2 ? 8.0f : -8.0f, 0});
    }
    void lift() { up(faceCentre()); }

    // One whole brushing task: press the tool, wait for the brush, rub it through.
    void brushTask(int tag) {
        pressTool(tag);
        wait(1.05);
        grabBrush();
        rub(401);
        lift();
    }
    void tapBagItem(int i) { tap(centreOf(find(kBagItems[static_cast<std::size_t>(i)]))); }
    void packBag() {
        pressTool(3);
        wait(1.05);
        for (int i = 0; i < 3; ++i) {
            tapBagItem(i);
            wait(1.05);
        }
    }
    void playToFinale() {
        startAndOpen();
        brushTask(1);
        wait(1.05);
        brushTask(2);
        wait(1.05);
        packBag();
        wait(2.25);
        pressTool(4);
        wait(3.05);
    }

    std::vector<bool> ticksShown() {
        std::vector<bool> shown;
        for (Node* t : findAll(kTick)) shown.push_back(t->isVisible());
        return shown;
    }

    GamePlaySceneT3* level_ = nullptr;
};

TEST_F(Level1Test, NoToolCanBePressedUntilTheStartScreenHasGone) {
    start();
    Node* card = find(kStartScreen);
    wait(0.2);
    EXPECT_EQ(card->getPosition(), (Vec2{354, 1284}));
    wait(1.1);
    EXPECT_EQ(card->getPosition(), (Vec2{354, 636}));

    wait(kOpening - 1.3 - 0.05);
    EXPECT_TRUE(enabledTools().empty());
    pressTool(1);
    EXPECT_EQ(heard(kClick), 0);
    EXPECT_EQ(brush(), nullptr);

    wait(0.1);
    EXPECT_EQ(card->getPosition(), (Vec2{354, 1284}));
    EXPECT_EQ(enabledTools(), std::vector<int>{1});
    wait(0.3);
    EXPECT_NE(tool(1)->getScale(), 1.0f) << "an armed tool pulses";
}

TEST_F(Level1Test, TheTeethAreCleanOnTheFirstMoveAfterFourHundredStrokes) {
    startAndOpen();
    pressTool(1);
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_FALSE(tool(1)->isVisible());

    // Still coming in: nothing to grab yet.
    down(centreOf(brush()));
    EXPECT_NE(find("scene1/blinkLips/lip-1.png"), nullptr);
    rub(5);
    lift();
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f);
    wait(1.05);
    EXPECT_EQ(brush()->getPosition(), (Vec2{280, 792}));

    grabBrush();
    EXPECT_NE(find("scene1/blinkLips/lip-2.png"), nullptr) << "she opens her mouth";
    rub(29);
    EXPECT_EQ(find(kFoam)->getScale(), 1.0f);
    rub(1);
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f) << "every 30th stroke rinses the foam";
    EXPECT_EQ(heard(kSpray), 1);
    rub(370);
    EXPECT_EQ(heard(kSpray), 13);
    EXPECT_EQ(heard(kCompletion), 0) << "400 strokes are not yet the end";
    rub(1);
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f);
    rub(40);
    EXPECT_EQ(heard(kSpray), 13) << "a finished task counts no more";
    lift();

    EXPECT_TRUE(enabledTools().empty());
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    EXPECT_NE(find("scene1/blinkLips/lip-1.png"), nullptr);
    EXPECT_GT(brush()->getPosition().x, 640.0f) << "the toothbrush has gone off the right edge";
}

TEST_F(Level1Test, StrokesOffTheFaceOrAcrossLiftsKeepTheCount) {
    startAndOpen();
    pressTool(1);
    wait(1.05);
    grabBrush();
    rub(200);
    move(kOffFace);
    ASSERT_FALSE(brush()->getBoundingBox().intersectsRect(faceBox()));
    for (int i = 0; i < 50; ++i) move(kOffFace + Vec2{static_cast<float>(i % 2), 0});
    lift();
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f) << "lifting the finger hides the foam";
    EXPECT_NE(find("scene1/blinkLips/lip-1.png"), nullptr);

    grabBrush();
    rub(200);  // the 400th stroke
    lift();    // ... and straight off
    EXPECT_EQ(heard(kCompletion), 0);
    grabBrush();
    move(kOffFace);  // the first move after it ends the task, wherever it is
    EXPECT_EQ(heard(kCompletion), 1);
}

TEST_F(Level1Test, LiftingTheBrushStopsTheSprayAndItPulsesAgain) {
    startAndOpen();
    pressTool(1);
    wait(1.05);
    grabBrush();
    rub(30);
    const std::size_t stopsBefore = audio_->stopAllCount();
    cancel(faceCentre());  // a cancelled touch is a lifted finger
    EXPECT_EQ(audio_->stopAllCount(), stopsBefore + 1);
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f);
    wait(0.4);
    EXPECT_NE(brush()->getScale(), 1.0f);
}

TEST_F(Level1Test, TheHairGrowsThirteenTimesThenIsCutToSize) {
    startAndOpen();
    brushTask(1);
    wait(1.05);
    pressTool(2);
    EXPECT_EQ(find(kToothbrush), nullptr) << "the toothbrush is put away";
    wait(1.05);
    Node* hair = find(kHair);
    EXPECT_FLOAT_EQ(hair->getScale(), 0.92f);

    grabBrush();
    EXPECT_NE(find("scene1/blinkLips/lip-1.png"), nullptr) << "brushing the hair keeps her mouth shut";
    std::vector<float> growth;
    float last = hair->getScale();
    for (int i = 0; i < 400; ++i) {
        rub(1);
        if (hair->getScale() != last) growth.push_back(last = hair->getScale());
    }
    EXPECT_EQ(growth.size(), 13u);
    EXPECT_NEAR(hair->getScale(), 1.18f, 1e-4);
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f) << "no foam on the hair";
    EXPECT_EQ(heard(kSpray), 26);
    EXPECT_EQ(heard(kCompletion), 1);
    rub(1);
    EXPECT_EQ(heard(kCompletion), 2);
    EXPECT_FLOAT_EQ(hair->getScale(), 1.0f);
    lift();
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{3});
}

TEST_F(Level1Test, TheBagIsPackedInOrder) {
    startAndOpen();
    brushTask(1);
    wait(1.05);
    brushTask(2);
    wait(1.05);
    pressTool(3);
    wait(1.05);
    Node* bag = find("scene1/dressPack/2.png");
    EXPECT_EQ(bag->getPosition(), (Vec2{326, 506}));

    const Vec2 second = find(kBagItems[1])->getPosition();
    tapBagItem(1);  // out of turn
    wait(1.05);
    EXPECT_EQ(find(kBagItems[1])->getPosition(), second);

    tapBagItem(0);
    tapBagItem(0);  // a second tap on a moving item does nothing
    wait(1.05);
    EXPECT_EQ(find(kBagItems[0])->getPosition(), (Vec2{307, 122}));
    tapBagItem(1);
    wait(1.05);
    EXPECT_EQ(find(kBagItems[1])->getPosition(), (Vec2{305, 151}));
    EXPECT_FLOAT_EQ(find(kBagItems[0])->getScale(), 0.25f);
    const double third = now();
    tapBagItem(2);
    EXPECT_TRUE(waitUntil([&] { return heard(kCompletion, third) == 1; }, 3));
    EXPECT_NEAR(now() - third, 2.0, 0.05);
    EXPECT_TRUE(enabledTools().empty());
    EXPECT_TRUE(waitUntil([&] { return !enabledTools().empty(); }, 2));
    EXPECT_NEAR(now() - third, 3.25, 0.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{4});
    wait(1.05);
    EXPECT_EQ(bag->getPosition(), (Vec2{326, 1414})) << "the packed bag goes away";
}

TEST_F(Level1Test, OnlyTheNextToolIsEverEnabled) {
    startAndOpen();
    const std::vector<std::vector<int>> expected{{2}, {3}, {4}, {5}};
    brushTask(1);
    pressTool(2);  // not yet armed
    EXPECT_EQ(find(kHairbrush), nullptr);
    wait(1.05);
    EXPECT_EQ(enabledTools(), expected[0]);
    pressTool(3);
    pressTool(4);
    pressTool(5);
    EXPECT_EQ(heard(kClick), 1);
    brushTask(2);
    wait(1.05);
    EXPECT_EQ(enabledTools(), expected[1]);
    packBag();
    wait(2.25);
    EXPECT_EQ(enabledTools(), expected[2]);
    pressTool(4);
    Node* handbag = find("scene1/handBag/1.png");
    EXPECT_FLOAT_EQ(handbag->getScale(), 0.55f);
    wait(1.05);
    EXPECT_FLOAT_EQ(handbag->getScale(), 1.0f);
    wait(1.0);
    EXPECT_EQ(heard(kCompletion), 4);
    EXPECT_TRUE(enabledTools().empty());
    wait(1.0);
    EXPECT_EQ(enabledTools(), expected[3]);
}

TEST_F(Level1Test, TheFinaleTicksEveryTaskTopToBottomThenNudgesTheNextArrow) {
    playToFinale();
    EXPECT_EQ(ticksShown(), std::vector<bool>(5, false)) << "no tick before the finale";
    EXPECT_EQ(heard(kCompletion), 4);

    pressTool(5);
    const double pressed = now();
    Node* stethoscope = find("scene1/stathoscope/1.png");
    EXPECT_TRUE(stethoscope->isVisible());
    Node* pad = find("scene1/writing Pad/pad.png");
    Node* next = button("next_btn.png");
    const Vec2 arrowAt = next->getPosition();

    std::vector<double> shownAt(5, -1);
    std::vector<Node*> ticks = findAll(kTick);
    ASSERT_EQ(ticks.size(), 5u);
    bool padArrived = false;
    while (now() - pressed < 10.7) {
        frames(1);
        for (std::size_t i = 0; i < ticks.size(); ++i)
            if (shownAt[i] < 0 && ticks[i]->isVisible()) shownAt[i] = now() - pressed;
        if (pad->getPosition() == Vec2{400, 544}) padArrived = true;
        EXPECT_EQ(next->getPosition(), arrowAt) << "the next arrow waits for the end";
    }
    EXPECT_FLOAT_EQ(stethoscope->getScale(), 1.0f);
    EXPECT_EQ(stethoscope->getPosition(), (Vec2{195.3f, 686}));
    EXPECT_EQ(heard(kCompletion), 5);
    EXPECT_TRUE(padArrived);

    // Top of the list first: the ticks are ordered by their place on the pad.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(shownAt[i], 5.75 + 0.5 * static_cast<double>(i), 1.5 / 60) << "tick " << i + 1;
        if (i > 0) {
            EXPECT_LT(ticks[i]->getPosition().y, ticks[i - 1]->getPosition().y);
        }
    }
    wait(0.2);
    EXPECT_EQ(pad->getPosition(), (Vec2{400, 1376})) << "the pad goes back up";
    EXPECT_NE(next->getPosition(), arrowAt) << "the next arrow shakes";
    EXPECT_TRUE(enabledTools().empty());
    for (int tag = 1; tag <= 5; ++tag) EXPECT_FALSE(tool(tag)->isVisible());
}

TEST_F(Level1Test, EveryTaskRewardsWithABurst) {
    startAndOpen();
    ParticleSystem* emitter = nullptr;
    sceneLayer()->forEachInDrawOrder([&](const Node* n) {
        if (auto* p = dynamic_cast<const ParticleSystem*>(n)) emitter = const_cast<ParticleSystem*>(p);
    });
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_EQ(emitter->getLocalZOrder(), 100);
    brushTask(1);
    EXPECT_GT(emitter->particleCount(), 0);
    EXPECT_EQ(emitter->getPosition(), (Vec2{320, 480}));
}

TEST_F(Level1Test, TheArrowsWaitForTheAdvertThenLeadToTheNeighbours) {
    start();
    wait(0.5);
    tap(kNextArrow);
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlaySceneT3") << "the arrows are locked under the advert";
    EXPECT_EQ(heard(kClick), 0);

    answerAdvert();
    EXPECT_EQ(find("AdLoad.png"), nullptr);
    tap(kNextArrow);
    EXPECT_EQ(heard(kClick), 1);
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlayScene2");
}

TEST_F(Level1Test, TheMapIsBehindThePreviousArrow) {
    start();
    answerAdvert();
    tap(kPrevArrow);
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlaySceneSelection");
}

TEST_F(Level1Test, ASecondTapDuringTheFadeReachesNothing) {
    startAndOpen();
    answerAdvert();
    tap(kNextArrow);
    wait(0.2);
    tap(kPrevArrow);
    pressTool(1);
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlayScene2");
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_EQ(scenes_, (std::vector<std::string>{"GamePlaySceneT3", "GamePlayScene2"}));
}

TEST_F(Level1Test, LeavingDuringTheOpeningCancelsTheRestOfIt) {
    start();
    answerAdvert();
    RefPtr<Node> old(sceneLayer());
    MenuItemImage* first = tool(1);
    wait(kOpening - 0.25 - 2.0 / 60);
    tap(kNextArrow);
    wait(0.4);  // the old level is still fading out past 11.25 s
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
}

TEST_F(Level1Test, WithEffectsMutedNothingIsHeardAndPlayGoesOn) {
    Settings::instance().setBool("isSoundMute", true);
    startAndOpen();
    brushTask(1);
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(audio_->effects().empty());
}

}  // namespace
