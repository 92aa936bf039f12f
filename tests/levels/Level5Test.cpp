// Level 5 played on the clock as a child plays it: the poorly puppy, the
// magnifier and its three germs, the thermometer, the injection, the syrup,
// and the arrows in the middle of it all.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "LevelTest.h"
#include "scenes/GamePlayScene5.h"

using namespace engine;

namespace {

constexpr const char* kPop = "sounds/ger1.mp3";
constexpr const char* kMagnifier = "scene5/magnifier/2.png";
constexpr std::array<const char*, 3> kGerms{"scene5/magnifier/3.png", "scene5/magnifier/4.png",
                                            "scene5/magnifier/5.png"};
constexpr std::array<Vec2, 3> kGermAt{{{460, 560}, {520, 550}, {442, 462}}};
// Germs A (x 420 … 500) and B (x 480 … 560) overlap here; C is well below both.
constexpr Vec2 kOnAAndB{490, 555};
// The floor in front of the table: nothing of the level is there.
constexpr Vec2 kFloor{330, 120};
constexpr std::array<Vec2, 4> kToolAt{{{98, 798}, {90, 634}, {96, 470}, {110, 328}}};
constexpr double kFrame = 1.0 / 60;
constexpr double kSlack = 1.5 / 60;

class Level5Test : public LevelTest<GamePlayScene5> {
protected:
    // Presses a tool button; answers when the press was taken (its handler runs as the finger lifts).
    double pressTool(int tag) {
        tap(kToolAt[static_cast<std::size_t>(tag - 1)]);
        return now();
    }
    // A finger put down and lifted; answers when it touched.
    double touch(Vec2 at) {
        down(at);
        const double t = now();
        up(at);
        return t;
    }
    // Waits until `seconds` after the moment `since`.
    static void waitTill(double since, double seconds) {
        const double left = since + seconds - now();
        if (left > 0) wait(left);
    }

    Node* germ(std::size_t i) { return find(kGerms[i]); }
    // The magnifier is pressed and its germs can be popped (1 s after the press).
    void bringGerms() {
        const double pressed = pressTool(1);
        waitTill(pressed, 1.0 + kFrame);
    }
    // The magnifier task the slow way, each germ more than 0.5 s after the one
    // before; answers when the last germ was popped.
    double popGermsOneByOne() {
        bringGerms();
        double last = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            last = touch(kGermAt[i]);
            wait(0.6);
        }
        return last;
    }
    // Waits till tool `tag` is offered; answers when it was.
    double waitForTool(int tag, double limit) {
        EXPECT_TRUE(waitUntil([&] { return tool(tag)->isEnabled(); }, limit)) << "tool " << tag;
        return now();
    }
    // Plays the level up to the moment tool `tag` is offered.
    void playUpTo(int tag) {
        startAndOpen();
        if (tag == 1) return;
        popGermsOneByOne();
        waitForTool(2, 2);
        for (int t = 2; t < tag; ++t) {
            pressTool(t);
            waitForTool(t + 1, 6);
        }
    }
};

// The room as the level builds it, before the first frame.
TEST_F(Level5Test, ThePuppyLiesOnItsTablePartByPart) {
    start();
    struct Part {
        const char* picture;
        Vec2 at;
        int z;
        Vec2 anchor;
    };
    const Vec2 centred{0.5f, 0.5f};
    const std::vector<Part> parts{
        {"scene5/Bg.png", {320, 480}, 0, centred},
        {"scene5/grid/1.png", {94, 548}, 0, centred},
        {"scene5/ear and tail/dog.png", {422, 474}, 1, centred},
        {"scene5/ear and tail/eat.png", {604, 662}, 1, centred},
        {"scene5/ear and tail/nose.png", {488, 560}, 1, centred},
        {"scene5/ear and tail/tail.png", {306, 310}, 1, {1, 0}},
        {"scene5/ear and tail/eye/0.png", {488, 626}, 1, centred},
    };
    std::ptrdiff_t previous = -1;
    for (const Part& p : parts) {
        SCOPED_TRACE(p.picture);
        Node* node = find(p.picture);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), sceneLayer());
        EXPECT_EQ(node->getPosition(), p.at);
        EXPECT_EQ(node->getLocalZOrder(), p.z);
        EXPECT_EQ(node->getAnchorPoint(), p.anchor);
        EXPECT_TRUE(node->isVisible());
        // Built in the order of the list: among equals in z, later ones are drawn over earlier ones.
        const auto& kids = sceneLayer()->getChildren();
        const auto index = std::find(kids.begin(), kids.end(), node) - kids.begin();
        EXPECT_GT(index, previous);
        previous = index;
    }
    // The tools' things come only with their tools.
    for (const char* picture : {kMagnifier, kGerms[0], kGerms[1], kGerms[2], "scene5/thermometre/0.png",
                                "scene5/injection/0.png", "scene5/syrup/1.png"})
        EXPECT_EQ(find(picture), nullptr) << picture;
}

// The tail wags about its root in a 4 s cycle; the tired eyes close and open
// every 3.4 s, for as long as the level is shown.
TEST_F(Level5Test, TheTailWagsAndTheEyesBlinkForEver) {
    start();
    Node* tail = find("scene5/ear and tail/tail.png");
    auto* eyes = dynamic_cast<Sprite*>(find("scene5/ear and tail/eye/0.png"));
    ASSERT_TRUE(tail && eyes);
    struct Moment {
        double at;
        float tailTurn;  // degrees, clockwise
        int eyeFrame;
    };
    for (const Moment m : {Moment{0.45, 2.25f, 0}, Moment{1.0, 5, 1}, Moment{2.0, 5, 2}, Moment{2.95, 0.25f, 3},
                           Moment{3.85, 0, 0}, Moment{4.65, 3.25f, 1}, Moment{34.45, 2.75f, 0}, Moment{35.3, 0, 1},
                           Moment{36.15, 0.75f, 2}, Moment{36.95, 4.75f, 3}}) {
        waitTill(0, m.at);
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        EXPECT_NEAR(tail->getRotation(), m.tailTurn, 0.1);
        EXPECT_EQ(eyes->picture(), "scene5/ear and tail/eye/" + std::to_string(m.eyeFrame) + ".png");
    }
}

// Before the magnifier is pressed no germ is there to pop and nothing in the
// room answers a touch; after the press the germs answer only once they have
// settled (1 s), and only a touch that begins on one.
TEST_F(Level5Test, TouchesDoNothingUntilTheGermsAreReady) {
    start();
    for (double at : {0.5, 5.0, kOpening + 0.5}) {
        waitTill(0, at);
        for (Vec2 where : {kGermAt[0], kGermAt[1], kGermAt[2], kOnAAndB, kFloor, Vec2{488, 600}}) tap(where);
    }
    EXPECT_EQ(heard(kPop), 0);
    EXPECT_EQ(heard(kCompletion), 0);
    EXPECT_EQ(enabledTools(), std::vector<int>{1}) << "the magnifier still waits";

    const double pressed = pressTool(1);
    ASSERT_NE(germ(0), nullptr);
    EXPECT_EQ(find(kMagnifier)->getPosition(), (Vec2{482, 516}));
    waitTill(pressed, 0.2);
    tap(kGermAt[0]);
    waitTill(pressed, 0.8);
    EXPECT_NE(germ(0)->getScale(), 1.0f) << "the germs pulse from 0.5 s on";
    for (Vec2 where : kGermAt) tap(where);
    EXPECT_EQ(heard(kPop), 0) << "not poppable before 1 s";

    waitTill(pressed, 1.0 + kFrame);
    drag(kFloor, kGermAt[0], 20);
    drag(kFloor, kGermAt[2], 20);
    EXPECT_EQ(heard(kPop), 0) << "a finger sliding onto a germ pops nothing";
    touch(kGermAt[0]);
    EXPECT_EQ(heard(kPop), 1);
}

// Each germ pops with its own sound at the touch and its own cue half a
// second later; spread over more than 0.5 s, the touch on the last germ ends
// the task, and 1.25 s later the magnifier goes and the thermometer bobs.
TEST_F(Level5Test, GermsPoppedOneByOneEndTheTaskOnTheLastPop) {
    startAndOpen();
    bringGerms();
    std::vector<double> poppedAt;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "germ " << i + 1);
        const float pulsing = germ(i)->getScale();
        poppedAt.push_back(touch(kGermAt[i]));
        EXPECT_EQ(heard(kPop), static_cast<int>(i + 1));
        EXPECT_LE(germ(i)->getScale(), pulsing) << "it stops pulsing and shrinks";
        wait(0.6);
        EXPECT_EQ(germ(i)->getScale(), 0.0f);
        for (std::size_t j = i + 1; j < 3; ++j) EXPECT_GT(germ(j)->getScale(), 0.9f) << "the others still there";
    }
    const std::vector<double> cues = heardAt(kCompletion);
    ASSERT_EQ(cues.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(cues[i] - poppedAt[i], 0.5, kSlack) << "cue " << i + 1;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(heardAt(kPop)[i], poppedAt[i], kSlack);

    // The last pop was 0.6 s ago: the magnifier is still there, tool 2 not yet offered.
    Node* magnifier = find(kMagnifier);
    EXPECT_EQ(magnifier->getScale(), 1.0f);
    EXPECT_TRUE(enabledTools().empty());
    const double offered = waitForTool(2, 1);
    EXPECT_NEAR(offered - poppedAt[2], 1.25, kSlack);
    wait(0.5 + kFrame);
    EXPECT_EQ(magnifier->getScale(), 0.0f) << "the magnifier shrinks away in 0.5 s";
    EXPECT_EQ(heard(kCompletion), 3) << "the magnifier's end gives no cue of its own";

    // Tool 2 bobs up and down by 7 points, as tool 1 did, and does not pulse.
    MenuItemImage* thermometer = tool(2);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, thermometer->getPosition().y);
        highest = std::max(highest, thermometer->getPosition().y);
        ASSERT_EQ(thermometer->getScale(), 1.0f);
        ASSERT_EQ(thermometer->getPosition().x, 90.0f);
    }
    EXPECT_EQ(lowest, 634.0f);
    EXPECT_NEAR(highest, 641.0f, 0.5f);
}

// All three popped within 0.5 s of the first: no pop's cue has played yet
// when the last goes, so the task waits for one more touch, anywhere, once
// the first cue has played.
TEST_F(Level5Test, GermsPoppedQuicklyEndTheTaskOnTheNextTouchAnywhere) {
    struct Case {
        const char* name;
        double nextTouch;  // after the first pop
    };
    for (const Case c : {Case{"just after the first cue", 0.55}, Case{"long after", 4.0}}) {
        SCOPED_TRACE(c.name);
        Director::instance().reset();
        forgetSounds();
        startAndOpen();
        bringGerms();
        const double first = touch(kGermAt[0]);
        touch(kGermAt[1]);
        touch(kGermAt[2]);
        EXPECT_EQ(heard(kPop), 3);
        waitTill(first, 0.4);
        touch(kFloor);  // before any cue: this is not yet the end
        waitTill(first, c.nextTouch);
        EXPECT_TRUE(enabledTools().empty());
        EXPECT_EQ(find(kMagnifier)->getScale(), 1.0f) << "the magnifier waits for the child";

        const double last = touch(kFloor);
        const double offered = waitForTool(2, 2);
        EXPECT_NEAR(offered - last, 1.25, kSlack);
        wait(1.0);
        EXPECT_EQ(heard(kCompletion), 3) << "one cue for each germ, none for the end";
        EXPECT_EQ(heard(kPop), 3);
    }
}

// Where two germs overlap, one touch pops both, each with its sound and its
// cue; the third then ends the task by itself.
TEST_F(Level5Test, ATouchWhereTwoGermsOverlapPopsBoth) {
    startAndOpen();
    bringGerms();
    const double both = touch(kOnAAndB);
    EXPECT_EQ(heard(kPop), 2);
    wait(0.6);
    EXPECT_EQ(germ(0)->getScale(), 0.0f);
    EXPECT_EQ(germ(1)->getScale(), 0.0f);
    EXPECT_GT(germ(2)->getScale(), 0.9f);
    const std::vector<double> cues = heardAt(kCompletion);
    ASSERT_EQ(cues.size(), 2u);
    for (double at : cues) EXPECT_NEAR(at - both, 0.5, kSlack);

    const double last = touch(kGermAt[2]);
    EXPECT_EQ(heard(kPop), 3);
    EXPECT_NEAR(waitForTool(2, 2) - last, 1.25, kSlack);
}

// Once the magnifier task is over, the germs are gone for good: neither a
// touch on the very point where one shrank to nothing nor one on a germ
// still shrinking pops it again, however the task ended.
TEST_F(Level5Test, AfterTheMagnifierNoTouchPopsAnything) {
    struct Case {
        const char* name;
        bool quick;
    };
    for (const Case c : {Case{"popped one by one", false}, Case{"popped quickly", true}}) {
        SCOPED_TRACE(c.name);
        Director::instance().reset();
        forgetSounds();
        startAndOpen();
        if (c.quick) {
            bringGerms();
            const double first = touch(kGermAt[0]);
            waitTill(first, 0.3);
            touch(kGermAt[1]);
            touch(kGermAt[2]);
            waitTill(first, 0.5 + kFrame);
            touch(kFloor);  // ends the task while B and C are still shrinking
            ASSERT_GT(germ(2)->getScale(), 0.0f);
        } else {
            popGermsOneByOne();
        }
        const int pops = heard(kPop);
        for (int round = 0; round < 3; ++round) {
            for (Vec2 where : kGermAt) tap(where);
            tap(kOnAAndB);
            tap(kFloor);
            wait(0.3);
        }
        EXPECT_EQ(heard(kPop), pops);
        wait(1.0);
        EXPECT_EQ(heard(kCompletion), 3);
        EXPECT_EQ(enabledTools(), std::vector<int>{2});

        // ... nor later, with the thermometer on the puppy.
        pressTool(2);
        wait(1.0);
        for (Vec2 where : kGermAt) tap(where);
        EXPECT_EQ(heard(kPop), pops);
    }
}

// The thermometer and the injection each run their four frames, a second
// each from 0.5 s, keep the last in view and go at 5.75 s with the cue; the
// next tool is offered then, and pulses.
TEST_F(Level5Test, TheThermometerAndTheInjectionPlayTheirFramesThenOfferTheNextTool) {
    struct Case {
        int tag;
        const char* frames;
        Vec2 at;
    };
    for (const Case c : {Case{2, "scene5/thermometre/", {428, 454}}, Case{3, "scene5/injection/", {278, 334}}}) {
        SCOPED_TRACE(c.frames);
        Director::instance().reset();
        forgetSounds();
        playUpTo(c.tag);
        const int cuesBefore = heard(kCompletion);
        const double pressed = pressTool(c.tag);
        auto* used = dynamic_cast<Sprite*>(find(std::string(c.frames) + "0.png"));
        ASSERT_NE(used, nullptr);
        EXPECT_EQ(used->getPosition(), c.at);
        EXPECT_EQ(used->getLocalZOrder(), 1);
        EXPECT_EQ(used->getParent(), sceneLayer());
        for (int k = 0; k < 4; ++k) {
            waitTill(pressed, 1.0 + k);
            EXPECT_EQ(used->picture(), std::string(c.frames) + std::to_string(k) + ".png") << "at " << 1.0 + k << " s";
        }
        waitTill(pressed, 5.7);
        EXPECT_EQ(used->picture(), std::string(c.frames) + "3.png") << "the last frame stays";
        EXPECT_TRUE(used->isVisible());
        EXPECT_EQ(heard(kCompletion), cuesBefore);
        EXPECT_TRUE(enabledTools().empty());

        const double offered = waitForTool(c.tag + 1, 0.2);
        EXPECT_NEAR(offered - pressed, 5.75, kSlack);
        EXPECT_FALSE(used->isVisible());
        EXPECT_EQ(heard(kCompletion), cuesBefore + 1);
        EXPECT_NEAR(heardAt(kCompletion).back() - pressed, 5.75, kSlack);

        MenuItemImage* next = tool(c.tag + 1);
        float biggest = 1;
        for (int i = 0; i < 40; ++i) {
            frames(1);
            biggest = std::max(biggest, next->getScale());
            ASSERT_EQ(next->getPosition(), kToolAt[static_cast<std::size_t>(c.tag)]);
        }
        EXPECT_GT(biggest, 1.1f) << "the next tool pulses";
    }
}

// The syrup shakes from 0.5 s, its spoon is full at 3.5 s, and at 4.75 s it
// goes with the cue; then the next arrow nudges sideways and the level is done.
TEST_F(Level5Test, TheSyrupIsShakenPouredAndTheNextArrowNudges) {
    playUpTo(4);
    const double pressed = pressTool(4);
    auto* syrup = dynamic_cast<Sprite*>(find("scene5/syrup/1.png"));
    ASSERT_NE(syrup, nullptr);
    EXPECT_EQ(syrup->getLocalZOrder(), 1);
    waitTill(pressed, 0.45);
    EXPECT_EQ(syrup->getPosition(), (Vec2{426, 512}));
    float left = 1e9f, right = -1e9f;
    while (now() - pressed < 3.45) {
        frames(1);
        left = std::min(left, syrup->getPosition().x);
        right = std::max(right, syrup->getPosition().x);
        ASSERT_EQ(syrup->getPosition().y, 512.0f);
        ASSERT_EQ(syrup->picture(), "scene5/syrup/1.png");
    }
    EXPECT_EQ(left, 426.0f);
    EXPECT_NEAR(right, 431.0f, 0.5f);
    waitTill(pressed, 3.55);
    EXPECT_EQ(syrup->picture(), "scene5/syrup/2.png") << "the spoon is full";
    EXPECT_EQ(syrup->getContentSize(), (Size{150, 180}));
    Node* next = button("next_btn.png");
    const int cuesBefore = heard(kCompletion);
    waitTill(pressed, 4.7);
    EXPECT_TRUE(syrup->isVisible());
    EXPECT_EQ(next->getPosition(), kNextArrow);
    EXPECT_EQ(heard(kCompletion), cuesBefore);

    EXPECT_TRUE(waitUntil([&] { return !syrup->isVisible(); }, 0.2));
    EXPECT_NEAR(now() - pressed, 4.75, kSlack);
    EXPECT_EQ(heard(kCompletion), cuesBefore + 1);
    float arrowLeft = 1e9f, arrowRight = -1e9f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        arrowLeft = std::min(arrowLeft, next->getPosition().x);
        arrowRight = std::max(arrowRight, next->getPosition().x);
        ASSERT_EQ(next->getPosition().y, 50.0f);
    }
    EXPECT_EQ(arrowLeft, 565.0f);
    EXPECT_NEAR(arrowRight, 571.0f, 0.5f);
    EXPECT_TRUE(enabledTools().empty());
}

// After the last treatment the puppy is well, and stays so: its happy
// picture (no ice pack, a smile), bright eyes that no longer droop, and a
// tail that wags quicker and wider than the poorly one's five degrees.
TEST_F(Level5Test, AfterTheLastTreatmentThePuppyIsWellAndStaysSo) {
    playUpTo(4);
    auto* puppy = dynamic_cast<Sprite*>(find("scene5/ear and tail/dog.png"));
    auto* tail = dynamic_cast<Sprite*>(find("scene5/ear and tail/tail.png"));
    Sprite* eyes = nullptr;  // blinking, it shows any of its four frames
    for (Node* n : level_->getChildren())
        if (n->getPosition() == Vec2{488, 626}) eyes = dynamic_cast<Sprite*>(n);
    ASSERT_TRUE(puppy && eyes && tail);
    EXPECT_EQ(puppy->picture(), "scene5/ear and tail/dog.png") << "poorly until the syrup";
    const double pressed = pressTool(4);
    waitTill(pressed, 4.7);
    EXPECT_EQ(puppy->picture(), "scene5/ear and tail/dog.png");
    EXPECT_TRUE(waitUntil([&] { return puppy->picture() == "scene5/ear and tail/dog-well.png"; }, 0.2));
    EXPECT_NEAR(now() - pressed, 4.75, kSlack) << "with the syrup's cue";
    EXPECT_EQ(puppy->getPosition(), (Vec2{422, 474}));
    EXPECT_EQ(puppy->getContentSize(), (Size{360, 440}));
    EXPECT_EQ(eyes->picture(), "scene5/ear and tail/eye/well.png");
    EXPECT_EQ(eyes->getPosition(), (Vec2{488, 626}));
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 30 * 60; ++i) {
        frames(1);
        ASSERT_EQ(puppy->picture(), "scene5/ear and tail/dog-well.png");
        ASSERT_EQ(eyes->picture(), "scene5/ear and tail/eye/well.png");
        lowest = std::min(lowest, tail->getRotation());
        highest = std::max(highest, tail->getRotation());
    }
    EXPECT_GT(highest - lowest, 8.0f) << "a happy wag";
}

// The whole visit: one tool at a time, each offered only when the one before
// has finished; a tool not yet offered answers nothing; six cues in all, and
// then the level rests.
TEST_F(Level5Test, OneToolAtATimeAndSixCuesInAll) {
    start();
    for (int tag = 1; tag <= 4; ++tag) tap(kToolAt[static_cast<std::size_t>(tag - 1)]);
    waitTill(0, kOpening - 0.1);
    EXPECT_TRUE(enabledTools().empty());
    waitForTool(1, 0.2);
    EXPECT_EQ(enabledTools(), std::vector<int>{1});

    auto pressNotOffered = [&](std::initializer_list<int> tags) {
        const int clicks = heard(kClick);
        for (int tag : tags) tap(kToolAt[static_cast<std::size_t>(tag - 1)]);
        EXPECT_EQ(heard(kClick), clicks) << "a tool not offered makes no sound";
    };
    pressNotOffered({2, 3, 4});
    bringGerms();
    pressNotOffered({1, 2, 3, 4});
    for (Vec2 where : kGermAt) {
        touch(where);
        EXPECT_TRUE(enabledTools().empty());
        wait(0.6);
    }
    waitForTool(2, 1);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    pressNotOffered({1, 3, 4});

    for (int tag = 2; tag <= 3; ++tag) {
        const double pressed = pressTool(tag);
        waitTill(pressed, 3.0);
        pressNotOffered({1, 2, 3, 4});
        waitForTool(tag + 1, 3);
        EXPECT_EQ(enabledTools(), std::vector<int>{tag + 1});
    }
    const double syrup = pressTool(4);
    waitTill(syrup, 2.0);
    pressNotOffered({1, 2, 3, 4});
    waitTill(syrup, 4.75 + 0.1);
    EXPECT_EQ(heard(kCompletion), 6);
    EXPECT_EQ(heard(kPop), 3);
    EXPECT_EQ(heard(kClick), 4) << "each tool clicked once";

    wait(20);
    for (Vec2 where : {kGermAt[0], kGermAt[1], kGermAt[2], kFloor}) tap(where);
    pressNotOffered({1, 2, 3, 4});
    wait(2);
    EXPECT_EQ(heard(kCompletion), 6) << "the level is done and rests";
    EXPECT_EQ(sceneName(), "GamePlayScene5");
}

// An arrow pressed in the middle of any task leaves at once, and nothing the
// level had pending happens afterwards: no pop's cue, no tool offered.
TEST_F(Level5Test, AnArrowPressedMidTaskLeavesAtOnceAndNothingFiresAfter) {
    struct Case {
        const char* name;
        int task;      // the tool being used (1: a germ was just popped)
        double after;  // seconds after its press or pop
        Vec2 arrow;
        const char* leadsTo;
    };
    const std::vector<Case> cases{
        {"a germ's cue pending", 1, 0.2, kNextArrow, "GamePlayScene6"},
        {"the magnifier ending", 1, 0.9, kPrevArrow, "GamePlayScene4"},
        {"the thermometer", 2, 3.0, kNextArrow, "GamePlayScene6"},
        {"the injection", 3, 5.5, kPrevArrow, "GamePlayScene4"},
        {"the syrup", 4, 4.5, kNextArrow, "GamePlayScene6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::instance().reset();
        forgetSounds();
        scenes_.clear();
        playUpTo(c.task);
        answerAdvert();
        double since = 0;
        if (c.task == 1) {
            bringGerms();
            touch(kGermAt[0]);
            touch(kGermAt[1]);
            wait(0.6);
            since = touch(kGermAt[2]);  // the last germ: a cue and the magnifier's end pending
        } else {
            since = pressTool(c.task);
        }
        waitTill(since, c.after);
        RefPtr<Node> old(sceneLayer());
        std::vector<MenuItemImage*> oldTools;
        for (int tag = 1; tag <= 4; ++tag) oldTools.push_back(tool(tag));
        const int cues = heard(kCompletion);

        tap(c.arrow);
        EXPECT_EQ(scenes_.back(), c.leadsTo) << "the switch starts at once";
        EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
        wait(7.0);
        EXPECT_EQ(sceneName(), c.leadsTo);
        EXPECT_EQ(heard(kCompletion), cues) << "no cue of Level 5 after leaving";
        for (MenuItemImage* t : oldTools) EXPECT_FALSE(t->isEnabled());
    }
}

}  // namespace
