// Level 1 played on the clock as a child plays it: the start screen, the
// teeth, the hair, the bag, the handbag, the stethoscope and the finale.
#include <algorithm>
#include <array>
#include <vector>

#include "LevelTest.h"
#include "engine/core/services/Settings.h"
#include "scenes/GamePlaySceneT3.h"
#include "tests/support/Curves.h"
#include "tests/support/Samples.h"

using namespace engine;

namespace {

constexpr const char* kSpray = "sounds/mouthT/water-bottle-spray.mp3";
constexpr const char* kToothbrush = "scene1/teethD/1.png";
constexpr const char* kHairbrush = "scene1/brushWork.png";
constexpr const char* kHair = "scene1/character/hair-brush.png";
constexpr const char* kFoam = "scene1/teethD/teeth-jhag.png";
constexpr const char* kTick = "scene1/writing Pad/1.png";
constexpr const char* kStartScreen = "scene1/startScreen/1.png";
// The order here is the order in which the level accepts the items, so the index given to
// tapBagItem is also an item's turn.
constexpr std::array<const char*, 3> kBagItems{"scene1/dressPack/3.png", "scene1/dressPack/4.png",
                                               "scene1/dressPack/5.png"};

// The helpers build on each other: brushTask is one task, brushTeethAndHair plays two and packBag
// the third, and playToFinale strings them together up to tool 5. Each assumes its first tool is
// already armed. Waits such as 1.05 s are a one-second step plus a margin of three frames at 60 a
// second, so a step that grows longer in the level must grow here too.
class Level1Test : public LevelTest<GamePlaySceneT3> {
protected:
    // Tools count from 1 and the positions from 0, so a tag of 0 would index out of range. The tap
    // goes to a place on the screen, whether or not the tool there is armed, which lets tests
    // press too early.
    void pressTool(int tag) { tap(btnPositions_sT[static_cast<std::size_t>(tag - 1)]); }

    // Gives the brush now in the scene, or nullptr before the first one appears. The toothbrush is
    // looked up first, so after the teeth are done this still returns it, off screen, until
    // pressing tool 2 puts it away.
    Node* brush() {
        Node* b = find(kToothbrush);
        return b ? b : find(kHairbrush);
    }
    // The face hangs from the body, which breathes while the face tilts, so the box is worked out
    // afresh on each call instead of being kept.
    Rect faceBox() {
        return level_->getChildRect(find("scene1/character/1.png"), find("scene1/character/face.png"));
    }
    Vec2 faceCentre() { return middle(faceBox()); }
    // A place where the brush touches nothing of the face.
    static constexpr Vec2 kOffFace{60, 60};

    // Puts a finger on the brush once it has arrived.
    void grabBrush() { down(centreOf(brush())); }
    // `n` moves of the held brush to and fro over the face.
    void rub(int n) {
        const Vec2 c = faceCentre();
        // Each call starts at -8, then goes to +8, and so on. A loop of rub(1) therefore sends the
        // same offset every time, and these moves still count as strokes: what matters is a move
        // over the face, not the distance covered.
        for (int i = 0; i < n; ++i) move(c + Vec2{i % 2 ? 8.0f : -8.0f, 0});
    }
    void lift() { up(faceCentre()); }

    // One whole brushing task: press the tool, wait for the brush, rub it through.
    void brushTask(int tag) {
        pressTool(tag);
        wait(1.05);
        grabBrush();
        // 400 strokes fill the count and the next move ends the task, hence 401. One fewer would
        // leave the task open and the next tool unarmed.
        rub(401);
        lift();
    }
    void tapBagItem(int i) { tap(centreOf(find(kBagItems[static_cast<std::size_t>(i)]))); }
    // Returns 1.05 s after the last item is tapped, but tool 4 is armed only 3.25 s after that
    // tap. Callers wait another 2.25 s, which makes 3.30 s in all.
    void packBag() {
        pressTool(3);
        wait(1.05);
        for (int i = 0; i < 3; ++i) {
            tapBagItem(i);
            wait(1.05);
        }
    }
    // From the start to tool 3 armed: both brushing tasks done.
    void brushTeethAndHair() {
        startAndOpen();
        brushTask(1);
        wait(1.05);
        brushTask(2);
        wait(1.05);
    }
    void playToFinale() {
        brushTeethAndHair();
        packBag();
        wait(2.25);
        pressTool(4);
        // Tool 5 is still unarmed 2.05 s after the handbag is pressed and armed by 3.05 s, so a
        // shorter wait could make the finale's press do nothing.
        wait(3.05);
    }

    // One entry for each tick on the pad, shown or not, so comparing with a vector of five also
    // checks that there are five of them.
    std::vector<bool> ticksShown() {
        std::vector<bool> shown;
        for (Node* t : findAll(kTick)) shown.push_back(t->isVisible());
        return shown;
    }
};

TEST_F(Level1Test, NoToolCanBePressedUntilTheStartScreenHasGone) {
    start();
    Node* card = find(kStartScreen);
    // The card waits above the screen before it drops, so at 0.2 s it has not moved yet.
    wait(0.2);
    EXPECT_EQ(card->getPosition(), (Vec2{354, 1284}));
    wait(1.1);
    EXPECT_EQ(card->getPosition(), (Vec2{354, 636}));

    // 1.3 s have passed already, so this stops 0.05 s short of the end of the opening. The wait of
    // 0.1 s further down then ends 0.05 s past it, which pins the moment of arming from both
    // sides.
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

// The doctor as the level builds her, before the first frame: every picture
// of her, where it stands in its parent, above or below its siblings.
TEST_F(Level1Test, TheDoctorIsBuiltPartByPart) {
    start();
    // Position, z and scale are relative to the parent, so a part moved to another parent needs
    // new numbers even if it looks the same on screen.
    struct Part {
        const char* picture;
        const char* parent;  // nullptr: the level's layer
        Vec2 at;
        int z;
        float scale;
        Vec2 anchor;
        bool visible;
    };
    const Vec2 centred{0.5f, 0.5f};
    // Two parts start out of sight in different ways: the stethoscope is invisible at scale 0.55,
    // while the foam is visible at scale 0. That is why other tests look for the foam by its scale
    // and for the stethoscope by isVisible.
    const std::vector<Part> parts{
        {"scene1/bg.png", nullptr, {320, 480}, 0, 1, centred, true},
        {"scene1/character/1.png", nullptr, {448, 408}, 0, 1, centred, true},
        {"scene1/stathoscope/1.png", "scene1/character/1.png", {-50, 266}, 0, 0.55f, centred, false},
        {"scene1/character/face.png", "scene1/character/1.png", {165, 806.5f}, 0, 1, centred, true},
        {kHair, "scene1/character/face.png", {106, 140.3f}, -1, 0.92f, {0.5f, 1.0f}, true},
        {"scene1/blinkLips/lip-1.png", "scene1/character/face.png", {71.7f, 25}, 1, 1, centred, true},
        {"scene1/blinkLips/eye-blink.png", "scene1/character/face.png", {70, 62}, 1, 1, centred, true},
        {kFoam, "scene1/character/face.png", {71.7f, 25}, 1, 0, centred, true},
        {"scene1/writing Pad/pad.png", nullptr, {400, 1376}, 0, 1, centred, true},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.picture);
        Node* node = find(p.picture);
        // A missing picture has to end the test here, since the checks below read through the
        // pointer.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), p.parent ? find(p.parent) : sceneLayer());
        EXPECT_EQ(node->getPosition(), p.at);
        EXPECT_EQ(node->getLocalZOrder(), p.z);
        EXPECT_FLOAT_EQ(node->getScale(), p.scale);
        EXPECT_EQ(node->getAnchorPoint(), p.anchor);
        EXPECT_EQ(node->isVisible(), p.visible);
    }
    // Built in the order of the list: among equals in z, later ones are drawn over earlier ones.
    auto indexIn = [](Node* node) {
        // The index is a place among the children of one parent, so two of them compare
        // meaningfully only for siblings. Each pair below shares a parent: the layer for the first
        // two, the body for the third.
        const auto& kids = node->getParent()->getChildren();
        return std::find(kids.begin(), kids.end(), node) - kids.begin();
    };
    EXPECT_LT(indexIn(find("scene1/bg.png")), indexIn(find("scene1/character/1.png")));
    EXPECT_LT(indexIn(find("scene1/character/1.png")), indexIn(find("scene1/writing Pad/pad.png")));
    EXPECT_LT(indexIn(find("scene1/stathoscope/1.png")), indexIn(find("scene1/character/face.png")));
}

// She breathes (a 3 s cycle) and tilts her head (a 6 s cycle) all the time.
TEST_F(Level1Test, TheDoctorBreathesAndTiltsHerHead) {
    start();
    Node* body = find("scene1/character/1.png");
    Node* face = find("scene1/character/face.png");
    struct Moment {
        double at;
        float bodyScale, faceTurn;
    };
    double t = 0;
    // The body swells to 1.02 in the first second of each 3 s cycle, is back at 1.0 by the second
    // and rests for the third, so 4 s and 7 s repeat 1 s. The head stands at 8 degrees from 1 s to
    // 3 s, at -2 at 4 s and upright at 5 s and 6 s, then starts over.
    for (const Moment m : {Moment{1, 1.02f, 8}, Moment{2, 1.0f, 8}, Moment{3, 1.0f, 8}, Moment{4, 1.02f, -2},
                           Moment{5, 1.0f, 0}, Moment{6, 1.0f, 0}, Moment{7, 1.02f, 8}}) {
        // The moments count from the start of the level, so only the difference from the last one
        // is waited.
        wait(m.at - t);
        t = m.at;
        EXPECT_NEAR(body->getScale(), m.bodyScale, 1e-3) << "at " << m.at << " s";
        EXPECT_NEAR(face->getRotation(), m.faceTurn, 1e-2) << "at " << m.at << " s";
    }
}

TEST_F(Level1Test, TheTeethAreCleanOnTheFirstMoveAfterFourHundredStrokes) {
    startAndOpen();
    pressTool(1);
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_FALSE(tool(1)->isVisible());

    // Still coming in: nothing to grab yet.
    down(centreOf(brush()));
    EXPECT_NE(find("scene1/blinkLips/lip-1.png"), nullptr);
    // These five moves must not count. If they did, the 400 strokes below would amount to 405 and
    // the completion cue would sound before it is expected.
    rub(5);
    lift();
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f);
    wait(1.05);
    EXPECT_EQ(brush()->getPosition(), (Vec2{280, 792}));

    grabBrush();
    EXPECT_NE(find("scene1/blinkLips/lip-2.png"), nullptr) << "she opens her mouth";
    // The foam stays up through stroke 29 and goes on stroke 30, so 29 and 1 are rubbed apart to
    // see both sides of the rinse.
    rub(29);
    EXPECT_EQ(find(kFoam)->getScale(), 1.0f);
    rub(1);
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f) << "every 30th stroke rinses the foam";
    EXPECT_EQ(heard(kSpray), 1);
    rub(370);
    // The spray sounds on strokes 30, 60 and so on up to 390, which makes 13 within 400.
    EXPECT_EQ(heard(kSpray), 13);
    EXPECT_EQ(heard(kCompletion), 0) << "400 strokes are not yet the end";
    rub(1);
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f);
    // With these the moves reach 441, past stroke 420 where a fourteenth spray would be due, so a
    // count that stays at 13 shows that counting has stopped.
    rub(40);
    EXPECT_EQ(heard(kSpray), 13) << "a finished task counts no more";
    lift();

    EXPECT_TRUE(enabledTools().empty());
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    EXPECT_NE(find("scene1/blinkLips/lip-1.png"), nullptr);
    // The brush takes 1.25 s to reach x 800, so it may still be moving here. Being past 640 is all
    // that can be asked at this point.
    EXPECT_GT(brush()->getPosition().x, 640.0f) << "the toothbrush has gone off the right edge";
}

TEST_F(Level1Test, StrokesOffTheFaceOrAcrossLiftsKeepTheCount) {
    startAndOpen();
    pressTool(1);
    wait(1.05);
    grabBrush();
    rub(200);
    move(kOffFace);
    // The 50 moves that follow prove something only if the brush is clear of the face, so the test
    // stops if it is not.
    ASSERT_FALSE(brush()->getBoundingBox().intersectsRect(faceBox()));
    // Were these counted, 200 + 50 + 200 would pass 400 and the cue would already be heard at the
    // second lift.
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

// Lifting (or losing) the finger puts the brush down: the spray stops, the
// foam goes and the brush pulses again, asking to be taken up once more.
TEST_F(Level1Test, LiftingEitherBrushStopsTheSprayAndItPulsesAgain) {
    struct Lift {
        int tool;
        bool cancelled;  // a cancelled touch is a lifted finger
    };
    for (const Lift c : {Lift{1, false}, Lift{1, true}, Lift{2, false}, Lift{2, true}}) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << (c.cancelled ? ", cancelled" : ", lifted"));
        // Each case needs a level of its own, with the stroke count and the tools back at their
        // beginning.
        Director::instance().reset();
        startAndOpen();
        // Tool 2 is armed only once the teeth are done, so its cases play the first task through.
        if (c.tool == 2) {
            brushTask(1);
            wait(1.05);
        }
        pressTool(c.tool);
        wait(1.05);
        grabBrush();
        // Stroke 30 is the first that sprays, so the finger leaves just after a spray has been
        // started.
        rub(30);
        EXPECT_EQ(brush()->getNumberOfRunningActions(), 0u) << "a held brush does not pulse";
        // Counted just before the finger goes, so that stops from earlier in the case do not
        // matter and exactly one more is required.
        const std::size_t stopsBefore = audio_->stopAllCount();
        if (c.cancelled)
            cancel(faceCentre());
        else
            lift();
        EXPECT_EQ(audio_->stopAllCount(), stopsBefore + 1);
        EXPECT_EQ(find(kFoam)->getScale(), 0.0f);
        wait(0.4);
        EXPECT_NE(brush()->getScale(), 1.0f);
    }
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
        // Only changes are recorded, and the assignment inside the call makes the new scale the
        // one to compare with next. The size of the list is thus the number of times the hair
        // grew.
        if (hair->getScale() != last) growth.push_back(last = hair->getScale());
    }
    EXPECT_EQ(growth.size(), 13u);
    // Growth comes every 30 strokes, 13 times in 400, and 0.92 + 13 x 0.02 = 1.18.
    EXPECT_NEAR(hair->getScale(), 1.18f, 1e-4);
    EXPECT_EQ(find(kFoam)->getScale(), 0.0f) << "no foam on the hair";
    // 13 sprays from the teeth and 13 from the hair. The cue heard so far is the one for the
    // teeth.
    EXPECT_EQ(heard(kSpray), 26);
    EXPECT_EQ(heard(kCompletion), 1);
    rub(1);
    EXPECT_EQ(heard(kCompletion), 2);
    // The move after stroke 400 brings the hair from 1.18 down to its final size in one step.
    EXPECT_FLOAT_EQ(hair->getScale(), 1.0f);
    lift();
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{3});
}

TEST_F(Level1Test, TheBagIsPackedInOrder) {
    brushTeethAndHair();
    pressTool(3);
    wait(1.05);
    Node* bag = find("scene1/dressPack/2.png");
    EXPECT_EQ(bag->getPosition(), (Vec2{326, 506}));

    const Vec2 second = find(kBagItems[1])->getPosition();
    tapBagItem(1);  // out of turn
    // As long as an item takes to reach the bag, so a tap wrongly accepted would show as a changed
    // position.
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
    // Cues are counted from this moment on, which leaves out the two from the brushing tasks.
    const double third = now();
    tapBagItem(2);
    EXPECT_TRUE(waitUntil([&] { return heard(kCompletion, third) == 1; }, 3));
    EXPECT_NEAR(now() - third, 2.0, 0.05);
    EXPECT_TRUE(enabledTools().empty());
    EXPECT_TRUE(waitUntil([&] { return !enabledTools().empty(); }, 2));
    // The cue comes 2 s after the last tap and the next tool 1.25 s after the cue. The check in
    // between makes sure that no tool is armed along with the cue.
    EXPECT_NEAR(now() - third, 3.25, 0.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{4});
    wait(1.05);
    EXPECT_EQ(bag->getPosition(), (Vec2{326, 1414})) << "the packed bag goes away";
}

TEST_F(Level1Test, OnlyTheNextToolIsEverEnabled) {
    startAndOpen();
    // Entry i is what must be enabled once task i + 1 is finished. Comparing whole lists also
    // catches a second tool armed by mistake.
    const std::vector<std::vector<int>> expected{{2}, {3}, {4}, {5}};
    brushTask(1);
    pressTool(2);  // not yet armed
    EXPECT_EQ(find(kHairbrush), nullptr);
    wait(1.05);
    EXPECT_EQ(enabledTools(), expected[0]);
    pressTool(3);
    pressTool(4);
    pressTool(5);
    // The one click is from tool 1. Pressing tool 2 too early and tools 3 to 5 out of turn added
    // none.
    EXPECT_EQ(heard(kClick), 1);
    brushTask(2);
    wait(1.05);
    EXPECT_EQ(enabledTools(), expected[1]);
    packBag();
    wait(2.25);
    EXPECT_EQ(enabledTools(), expected[2]);
    pressTool(4);
    const double handbagPressed = now();
    Node* handbag = find("scene1/handBag/1.png");
    Node* handle = find("scene1/handBag/2.png");
    Node* doctor = find("scene1/character/1.png");
    ASSERT_TRUE(handbag && handle);
    // Bag and handle hang from the doctor, so their positions are in her coordinates and they move
    // as she breathes.
    EXPECT_EQ(handbag->getParent(), doctor);
    EXPECT_EQ(handle->getParent(), doctor);
    EXPECT_EQ(handle->getPosition(), (Vec2{14.7f, 680}));
    EXPECT_EQ(handbag->getLocalZOrder(), 11);
    EXPECT_FLOAT_EQ(handbag->getScale(), 0.55f);
    wait(1.05);
    EXPECT_EQ(handbag->getPosition(), (Vec2{18, 630})) << "in her raised hand";
    EXPECT_FLOAT_EQ(handbag->getScale(), 1.0f);
    wait(1.0);
    // One cue each for the teeth, the hair, the bag and the handbag.
    EXPECT_EQ(heard(kCompletion), 4);
    // Time passes in frames, so the cue may be seen up to a frame late. One and a half frames
    // allow for that and no more.
    EXPECT_NEAR(lastHeard(kCompletion) - handbagPressed, 2.0, 1.5 / 60) << "the cue comes 2 s after the press";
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

    // -1 marks a tick not yet seen. One that never appears keeps it and fails the comparison of
    // times below.
    std::vector<double> shownAt(5, -1);
    std::vector<Node*> ticks = findAll(kTick);
    ASSERT_EQ(ticks.size(), 5u);
    bool padArrived = false;
    // Where the pad stands at moments of the finale: each run waits 1 s before it moves.
    struct PadAt {
        double at;
        Vec2 where;
        bool seen = false;
    };
    // The pad's way down starts at 3 s and its way back at 8.75 s. At 3.4 s and 9.6 s the run has
    // begun but the pad is still in its opening wait, and at 5.0 s it has just arrived.
    std::vector<PadAt> padAt{{3.4, {400, 1376}}, {5.0, {400, 544}}, {9.6, {400, 544}}};
    // Stepping one frame at a time dates each tick to within a frame. The loop ends at 10.7 s
    // because the arrow may start to move at 10.75 s.
    while (now() - pressed < 10.7) {
        frames(1);
        const double since = now() - pressed;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            if (shownAt[i] < 0 && ticks[i]->isVisible()) shownAt[i] = since;
        if (pad->getPosition() == Vec2{400, 544}) padArrived = true;
        for (PadAt& p : padAt)
            if (!p.seen && since >= p.at) {
                // Each moment is checked once, on the first frame at or after it.
                p.seen = true;
                EXPECT_EQ(pad->getPosition(), p.where) << "the pad at " << since << " s";
            }
        EXPECT_EQ(next->getPosition(), arrowAt) << "the next arrow waits for the end";
    }
    EXPECT_FLOAT_EQ(stethoscope->getScale(), 1.0f);
    EXPECT_EQ(stethoscope->getPosition(), (Vec2{195.3f, 686}));
    EXPECT_EQ(heard(kCompletion), 5);
    EXPECT_NEAR(lastHeard(kCompletion) - pressed, 2.0, 1.5 / 60) << "the cue comes 2 s after the press";
    EXPECT_TRUE(padArrived);

    // Top of the list first: the ticks are ordered by their place on the pad.
    for (std::size_t i = 0; i < 5; ++i) {
        // The ticks are due at 5.75, 6.25, 6.75, 7.25 and 7.75 s. The height check below ties that
        // order to the pad: each must sit lower than the one before.
        EXPECT_NEAR(shownAt[i], 5.75 + 0.5 * static_cast<double>(i), 1.5 / 60) << "tick " << i + 1;
        if (i > 0) {
            EXPECT_LT(ticks[i]->getPosition().y, ticks[i - 1]->getPosition().y);
        }
    }
    // This leads to about 10.9 s, past 10.75 s, when the pad's 2 s run from 8.75 s ends and the
    // arrow begins to shake.
    wait(0.2);
    EXPECT_EQ(pad->getPosition(), (Vec2{400, 1376})) << "the pad goes back up";
    EXPECT_NE(next->getPosition(), arrowAt) << "the next arrow shakes";
    EXPECT_TRUE(enabledTools().empty());
    for (int tag = 1; tag <= 5; ++tag) EXPECT_FALSE(tool(tag)->isVisible());
}

TEST_F(Level1Test, EveryTaskRewardsWithABurst) {
    startAndOpen();
    ParticleSystem* emitter = completionBurst();
    ASSERT_NE(emitter, nullptr);
    // The emitter exists from the start but has thrown nothing, so the particles seen later come
    // from the finished task.
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_EQ(emitter->getLocalZOrder(), 100);
    brushTask(1);
    EXPECT_GT(emitter->particleCount(), 0);
    EXPECT_EQ(emitter->getPosition(), (Vec2{320, 480}));
    EXPECT_TRUE(emitter->isBlendAdditive());
    wait(0.1);
    // What the burst is made of, read off the particles it threw.
    float lowestPull = 0, highestPull = -2000;
    for (const auto& p : emitter->particles()) {
        EXPECT_FLOAT_EQ(p.tangentialAccel, -460.0f);
        lowestPull = std::min(lowestPull, p.radialAccel);
        highestPull = std::max(highestPull, p.radialAccel);
        EXPECT_LE(p.life, 0.8f + 0.85f);
    }
    EXPECT_GT(emitter->particleCount(), 400);
    EXPECT_LE(emitter->particleCount(), 500);
    // The pull is centred on -460 and varies by 740, so it has to lie between -1200 and 280. The
    // two checks after these ask that the particles really spread over that range.
    EXPECT_GE(lowestPull, -460.0f - 740.0f);
    EXPECT_LE(highestPull, -460.0f + 740.0f);
    EXPECT_LT(lowestPull, -1000.0f) << "radial pull varies by 740 either way";
    EXPECT_GT(highestPull, 100.0f);
}

TEST_F(Level1Test, TheArrowsWaitForTheAdvertThenLeadToTheNeighbours) {
    start();
    wait(0.5);
    tap(kNextArrow);
    // A switch of scene is complete within this second, as the later taps show, so a tap that got
    // through would be noticed.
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
    // Taken before the switch so that it can be compared right after the tap, while the fade is
    // still running. A higher count would mean that listeners of the old level are still
    // registered.
    const std::size_t ownListeners = Director::instance().eventDispatcher().listenerCount();
    tap(kNextArrow);
    EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), ownListeners)
        << "Level 2 has its layer and two menus, as Level 1 had; none of Level 1's is left";
    wait(0.2);
    // These land on the previous arrow and on tool 1 during the fade. Either getting through would
    // add a click, and the arrow would also add the map to the list of scenes.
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
    // This reference keeps the old layer alive after the scene is replaced, so its running actions
    // can still be counted at the end.
    RefPtr<Node> old(sceneLayer());
    MenuItemImage* first = tool(1);
    // Leaves 0.25 s and two frames before the opening would end. The 0.4 s after the tap then run
    // about 0.12 s past that moment, when tool 1 would have been armed had the opening gone on.
    wait(kOpening - 0.25 - 2.0 / 60);
    tap(kNextArrow);
    wait(0.4);  // the old level is still fading out past 11.25 s
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
}

TEST_F(Level1Test, WithEffectsMutedNothingIsHeardAndPlayGoesOn) {
    // Set before the level starts, so that the opening is covered by the silence as well.
    Settings::instance().setBool("isSoundMute", true);
    startAndOpen();
    brushTask(1);
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    answerAdvert();
    tap(kNextArrow);  // the switch is silent too, and still happens
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlayScene2");
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(audio_->effects().empty());
}

// --- how far and how fast things move, sampled in mid-flight -----------------
// Times are seconds after the handler ran; what it starts is first stepped a
// frame later, so a move of d seconds is at its fraction t / d at time t.

TEST_F(Level1Test, EachBrushLeavesOffTheRightEdgeOverOneAndAQuarterSeconds) {
    startAndOpen();
    // The order matters: the hairbrush can be had only after the toothbrush task is finished in
    // the same level.
    for (int tag : {1, 2}) {
        pressTool(tag);
        wait(1.05);
        grabBrush();
        rub(400);
        rub(1);  // the first move after the 400th stroke finishes the task
        // The cues add up over the level, so the count equals the tag: 1 after the teeth and 2
        // after the hair. Without the cue the brush would not be leaving and the samples would
        // mean nothing.
        ASSERT_EQ(heard(kCompletion), tag);
        Node* b = brush();
        const Vec2 from = b->getPosition();
        std::vector<Sample> samples;
        for (double t : {0.25, 0.6, 1.0, 1.25}) {
            // The run is even, so at 0.6 s the brush is 0.6 / 1.25 = 48% of the way from where it
            // was let go to x 800. The height is compared with no tolerance, as it must not change
            // at all.
            samples.push_back({"brush x", t, [b] { return static_cast<double>(b->getPosition().x); },
                               curve::lerp(from.x, 800, t / 1.25), 1e-3});
            samples.push_back({"brush y", t, [b] { return static_cast<double>(b->getPosition().y); }, from.y, 0});
        }
        expectSamples(samples);
        lift();
        wait(1.05);
    }
}

TEST_F(Level1Test, TheBagDropsInAndTheHandbagAndStethoscopeSwingInOnTheirCurves) {
    brushTeethAndHair();
    pressTool(3);
    Node* bag = find("scene1/dressPack/2.png");
    std::vector<Sample> drop;
    // The drop lasts one second, so the time in seconds is also the fraction handed to the curve.
    for (double t : {0.25, 0.5, 0.75, 1.0}) {
        drop.push_back({"bag y", t, [bag] { return static_cast<double>(bag->getPosition().y); },
                        curve::lerp(1414, 506, curve::bounceInOut(t)), 1e-3});
        drop.push_back({"bag x", t, [bag] { return static_cast<double>(bag->getPosition().x); }, 326, 0});
    }
    expectSamples(drop);
    // Each item goes into the bag with bounce-in.
    Node* item = find(kBagItems[0]);
    const Vec2 itemFrom = item->getPosition();
    down(centreOf(item));  // a touch that begins on it is enough
    std::vector<Sample> packing;
    for (double t : {0.25, 0.5, 0.75})
        packing.push_back({"item 1 y", t, [item] { return static_cast<double>(item->getPosition().y); },
                           curve::lerp(itemFrom.y, 122, curve::bounceIn(t)), 1e-3});
    expectSamples(packing);
    // The finger goes up only after the samples, which shows that the item set off on the touch
    // and not on its release.
    up(centreOf(item));
    wait(1.05);
    for (int i = 1; i < 3; ++i) {
        tapBagItem(i);
        wait(1.05);
    }
    wait(2.25);

    pressTool(4);
    Node* handbag = find("scene1/handBag/1.png");
    std::vector<Sample> swing;
    // Both coordinates use the same curve at the same time, so the handbag bounces back and forth
    // along a straight line.
    for (double t : {0.25, 0.5, 0.75}) {
        swing.push_back({"handbag x", t, [handbag] { return static_cast<double>(handbag->getPosition().x); },
                         curve::lerp(-50, 18, curve::bounceIn(t)), 1e-3});
        swing.push_back({"handbag y", t, [handbag] { return static_cast<double>(handbag->getPosition().y); },
                         curve::lerp(406, 630, curve::bounceIn(t)), 1e-3});
    }
    expectSamples(swing);
}

TEST_F(Level1Test, TheFinalesPadAndNudgeFollowTheirCurves) {
    playToFinale();
    pressTool(5);
    Node* stethoscope = find("scene1/stathoscope/1.png");
    Node* pad = find("scene1/writing Pad/pad.png");
    Node* next = button("next_btn.png");
    // These return a reader bound to the node and not to its present value, so the position is
    // taken when the sample falls due.
    auto x = [](Node* n) { return [n] { return static_cast<double>(n->getPosition().x); }; };
    auto y = [](Node* n) { return [n] { return static_cast<double>(n->getPosition().y); }; };
    std::vector<Sample> samples;
    for (double t : {0.25, 0.5, 0.75}) {
        samples.push_back({"stethoscope x", t, x(stethoscope), curve::lerp(-50, 195.3, curve::bounceIn(t)), 1e-3});
        samples.push_back({"stethoscope y", t, y(stethoscope), curve::lerp(266, 686, curve::bounceIn(t)), 1e-3});
    }
    // Pad down at 3 s and up at 8.75 s: wait 1 s, move 1 s, the whole 2 s bounce-in-out.
    for (double tau : {0.5, 1.0, 1.25, 1.5, 1.75, 2.0}) {
        // The easing covers the whole 2 s run, wait included. It turns tau into eased seconds s,
        // and the move is the part of s from 1 to 2. At tau 2, s is 2 and the pad has fully
        // arrived. Easing the one-second move alone would give other heights on the way.
        const double s = 2 * curve::bounceInOut(tau / 2);
        // The two runs are added side by side, so the list goes 3.5, 9.25, 4.0 and so on. It
        // relies on expectSamples to cope with times out of order.
        samples.push_back({"pad coming down", 3 + tau, y(pad), curve::lerp(1376, 544, curve::within(s, 1, 1)), 1e-3});
        samples.push_back({"pad going up", 8.75 + tau, y(pad), curve::lerp(544, 1376, curve::within(s, 1, 1)), 1e-3});
    }
    // From 10.75 s the next arrow nudges: out by 6 to the right over 0.15 s and back.
    samples.push_back({"arrow still", 10.75, x(next), 565, 0});
    // A third of the way out, at 0.05 s, is 565 + 2 = 567, and the full 6 is reached at 0.15 s. At
    // 0.25 s two thirds of the way back is 571 - 4 = 567. The last entry, 0.1 s after the return,
    // is 565 + 4 = 569 and shows that the nudge repeats.
    const std::pair<double, double> nudge[] = {{0.05, 567}, {0.15, 571}, {0.25, 567}, {0.3, 565}, {0.4, 569}};
    for (const auto& [t, at] : nudge) samples.push_back({"arrow nudging", 10.75 + t, x(next), at, 1e-3});
    samples.push_back({"arrow height", 11.0, y(next), 50, 0});
    expectSamples(samples);
}

}  // namespace
