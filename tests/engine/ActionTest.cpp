// Timed actions on the manual clock: easing curves, sequences landing on
// their frames, cancellation, pausing, repetition and frame animation.
#include <cmath>

#include "EngineFixture.h"
#include "engine/core/actions/Action.h"
#include "engine/core/graph/Sprite.h"
#include "toolkit/Animations.h"

using namespace engine;

namespace {
// A running scene with one plain node on it, so actions step.
struct Stage {
    Scene* scene;
    Node* node;
    // The pointers are borrowed: the scene keeps the node and the Director keeps the scene, so
    // nothing here releases them. Building a Stage steps no frame, so an action started afterwards
    // first moves in the test's own frames() or seconds() call.
    Stage() {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        Director::instance().runWithScene(scene);
    }
};
}  // namespace

// The in-out column follows from the in column: its first half is bounce-in at double speed and
// half height, so at 0.25 it is 0.234375 / 2 = 0.1171875, and at 0.75 it mirrors that as 1 -
// 0.1171875 = 0.8828125.
TEST(Easing, BounceCurvesAtKnownPoints) {
    struct Case {
        double t, in, inOut;
    };
    // Values worked out by hand from the bounce polynomial.
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {0.25, 0.02734375, 0.1171875},
        {0.5, 0.234375, 0.5},
        {0.75, 0.52734375, 0.8828125},
        {1.0, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(easeBounceIn(c.t), c.in, 1e-9) << "bounce-in at " << c.t;
        EXPECT_NEAR(easeBounceInOut(c.t), c.inOut, 1e-9) << "bounce-in-out at " << c.t;
    }
    // Bounce-in-out is symmetric about its middle.
    for (double t = 0; t <= 0.5; t += 0.05) EXPECT_NEAR(easeBounceInOut(t) + easeBounceInOut(1 - t), 1.0, 1e-9);
}

TEST_F(EngineTest, SequenceFiresEachStepOnItsFrame) {
    Stage s;
    std::vector<std::uint64_t> fired;
    auto mark = [&] { fired.push_back(Director::instance().frameCount()); };
    s.node->runAction(act::sequence({act::wait(0.25), act::call(mark), act::wait(10), act::call(mark), act::wait(1),
                                     act::call(mark)}));
    // Read before a frame is stepped, so the differences below count frames from the start: at 60
    // frames a second, 0.25 s is 15 of them.
    const std::uint64_t start = Director::instance().frameCount();
    // 720 frames run well past the last call at frame 675, so a call fired once too often would
    // show in the size.
    seconds(12);
    // Fatal on failure, because the lines below index fired and would read past its end if a call
    // were missing.
    ASSERT_EQ(fired.size(), 3u);
    // 0.25 s, 10.25 s and 11.25 s after the frame it was started in.
    EXPECT_EQ(fired[0] - start, 15u);
    EXPECT_EQ(fired[1] - start, 615u);
    EXPECT_EQ(fired[2] - start, 675u);
}

TEST_F(EngineTest, MoveEndsExactlyAtItsTargetAfterItsDuration) {
    Stage s;
    s.node->setPosition(0, 0);
    s.node->runAction(act::moveTo(1.0, {120, -60}));
    frames(30);
    EXPECT_NEAR(s.node->getPosition().x, 60, 1e-3);
    // After 59 of the 60 frames x is about 118, so a move that finishes one frame early fails
    // here.
    frames(29);
    EXPECT_LT(s.node->getPosition().x, 120);
    frames(1);
    // Compared exactly: the last step must land on the target itself, without rounding left over
    // from the steps before, and the finished action must leave the node in that same frame.
    EXPECT_EQ(s.node->getPosition(), Vec2(120, -60));
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ForeverLoopKeepsItsPeriodWithoutDrift) {
    Stage s;
    int rounds = 0;
    // 0.35 s is not a whole number of frames: leftovers must carry over.
    s.node->runAction(act::forever(act::sequence({act::wait(0.35), act::call([&] { ++rounds; })})));
    // 35 s holds 100 rounds of 0.35 s, the last one due at the very end, so time lost along the
    // way would leave the count short.
    seconds(35.0);
    EXPECT_EQ(rounds, 100);
}

TEST_F(EngineTest, StoppedNodeNeverFiresItsPendingCallback) {
    Stage s;
    bool fired = false;
    s.node->runAction(act::sequence({act::wait(1), act::call([&] { fired = true; })}));
    frames(30);
    s.node->stopAllActions();
    seconds(2);
    EXPECT_FALSE(fired);
}

TEST_F(EngineTest, StoppingActionsFromInsideACallbackIsSafe) {
    Stage s;
    int later = 0;
    // The callback clears the node's actions while they are being stepped, its own sequence among
    // them, so the stepping has to cope with its list changing underneath it. The second action,
    // due at 1 s, must go too.
    s.node->runAction(act::sequence({act::wait(0.5), act::call([&] { s.node->stopAllActions(); })}));
    s.node->runAction(act::sequence({act::wait(1), act::call([&] { ++later; })}));
    seconds(2);
    EXPECT_EQ(later, 0);
}

TEST_F(EngineTest, TwoActionsOnOneNodeRunSideBySide) {
    Stage s;
    s.node->runAction(act::moveBy(1, {100, 0}));
    s.node->runAction(act::rotateBy(1, 90));
    seconds(1);
    EXPECT_EQ(s.node->getPosition(), Vec2(100, 0));
    EXPECT_FLOAT_EQ(s.node->getRotation(), 90);
}

TEST_F(EngineTest, ActionsWaitWhileTheirNodeIsPaused) {
    Stage s;
    s.node->runAction(act::moveTo(1, {60, 0}));
    frames(30);
    s.node->pause();
    // The move has 30 frames left here; if the 300 paused frames counted, x would already be 60.
    seconds(5);
    EXPECT_NEAR(s.node->getPosition().x, 30, 1e-3);
    s.node->resume();
    frames(30);
    EXPECT_EQ(s.node->getPosition().x, 60);
}

TEST_F(EngineTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    Stage s;
    Node* loose = Node::create();
    loose->runAction(act::moveTo(1, {60, 0}));
    // Twice the move's length passes while the node is in no scene. The move must neither run nor
    // use up its time, so it still needs its full second after addChild.
    seconds(2);
    EXPECT_EQ(loose->getPosition().x, 0);
    s.scene->addChild(loose);
    seconds(1);
    EXPECT_EQ(loose->getPosition().x, 60);
}

TEST_F(EngineTest, EasedSequenceSwingsBackWithoutLosingItsStart) {
    Stage s;
    s.node->setPosition(0, 0);
    // The task pad's drop: wait 1, move 1, bounce-in-out over the whole 2 s.
    s.node->runAction(act::bounceInOut(act::sequence({act::wait(1), act::moveTo(1, {0, -800})})));
    double lowest = 0;
    // The second half of the curve overshoots and returns: y first touches -800 about 1.36 s in,
    // yet at 1.5 s the eased time is 2 * 0.8828125 = 1.765625 s, which puts y back at -800 *
    // 0.765625 = -612.5. The sequence is therefore stepped backwards inside its move, and the
    // bounds catch a move that takes a new start when that happens.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        lowest = std::min<double>(lowest, s.node->getPosition().y);
        EXPECT_GE(s.node->getPosition().y, -800.001);
        EXPECT_LE(s.node->getPosition().y, 0.001);
    }
    EXPECT_EQ(s.node->getPosition().y, -800);
}

TEST_F(EngineTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    Stage s;
    int runs = 0;
    s.node->runAction(act::repeat(act::sequence({act::wait(0.5), act::call([&] { ++runs; })}), 3));
    // Three rounds take 1.5 s; the rest of the 5 s would show a fourth.
    seconds(5);
    EXPECT_EQ(runs, 3);
}

class AnimationTest : public EngineTest {
protected:
    // The frame a sprite shows after each of `count * steps` delay periods.
    std::vector<std::string> framesShown(int count, bool reverse, int loops, int periods) {
        // The files must exist before the sprite and the animation ask for them. Each has its own
        // width, 10 + k.
        for (int k = 0; k < count; ++k) picture("anim/" + std::to_string(k) + ".png", 10 + k, 10);
        auto* scene = Scene::create();
        auto* sprite = Sprite::create("anim/0.png");
        scene->addChild(sprite);
        Director::instance().runWithScene(scene);
        Animations helper;
        helper.playAnimation(sprite, count, "anim/", 0.5f, loops, reverse);
        std::vector<std::string> shown;
        // A period is 0.5 s, or 30 frames. The picture is read one frame into it and the other 29
        // follow, so each reading falls just after a swap and not on the boundary.
        for (int i = 0; i < periods; ++i) {
            frames(1);
            shown.push_back(sprite->picture());
            frames(29);
        }
        return shown;
    }
};

TEST_F(AnimationTest, FramesPlayForwardInReverseAndSingly) {
    // One loop of four frames ends after 2 s; the fifth reading shows that the last picture stays.
    EXPECT_EQ(framesShown(4, false, 1, 5),
              (std::vector<std::string>{"anim/0.png", "anim/1.png", "anim/2.png", "anim/3.png", "anim/3.png"}));
}

TEST_F(AnimationTest, ReverseShowsTheLastFrameFirst) {
    EXPECT_EQ(framesShown(4, true, -1, 6), (std::vector<std::string>{"anim/3.png", "anim/2.png", "anim/1.png",
                                                                     "anim/0.png", "anim/3.png", "anim/2.png"}));
}

TEST_F(AnimationTest, CountOneShowsFrameZeroOnly) {
    EXPECT_EQ(framesShown(1, false, -1, 3), (std::vector<std::string>{"anim/0.png", "anim/0.png", "anim/0.png"}));
}

TEST_F(AnimationTest, FrameSwapsCarryThePictureSize) {
    picture("anim/0.png", 10, 10);
    picture("anim/1.png", 30, 20);
    auto* scene = Scene::create();
    auto* sprite = Sprite::create("anim/0.png");
    scene->addChild(sprite);
    Director::instance().runWithScene(scene);
    // Playing two frames in reverse shows anim/1.png first, so a single frame is enough to see the
    // size go from 10x10 to 30x20. The temporary Animations is gone by the end of this statement,
    // so the running animation cannot lean on it.
    Animations().playAnimation(sprite, 2, "anim/", 0.5f, 1, true);
    frames(1);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
}

TEST_F(AnimationTest, AnEndlessAnimationWhoseFramesAreAllMissingKeepsThePictureAndTheClockRunning) {
    picture("anim/0.png", 10, 10);
    auto* scene = Scene::create();
    auto* sprite = Sprite::create("anim/0.png");
    scene->addChild(sprite);
    Director::instance().runWithScene(scene);
    Animations().playAnimation(sprite, 3, "missing/", 0.5f, -1, true);
    frames(2);  // would spin through 2^32 empty runs in one frame
    EXPECT_EQ(sprite->picture(), "anim/0.png");
    // Although -1 asks for endless play, an animation with no usable frame must not stay on the
    // node.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ScaleUpDownThrobsOncePerCycleAndShakeReturnsHome) {
    Stage s;
    Animations helper;
    auto* pulsing = Node::create();
    auto* shaking = Node::create();
    s.scene->addChild(pulsing);
    s.scene->addChild(shaking);
    shaking->setPosition(10, 10);
    helper.scaleUpDown(pulsing, 0.15f, 1.25f, 1.0f);
    helper.shakeNode(shaking, 6, 0, 0.15f);
    float biggest = 0;
    for (int i = 0; i < 36; ++i) {  // one 0.6 s cycle
        frames(1);
        biggest = std::max(biggest, pulsing->getScale());
    }
    EXPECT_NEAR(biggest, 1.25f, 1e-3);
    EXPECT_NEAR(pulsing->getScale(), 1.0f, 1e-3);  // back at s2 when the cycle ends
    // One shake takes 0.15 s out and 0.15 s back, 18 frames, so after 36 the node has been home
    // twice; nine more bring it to its far point, 10 + 6 = 16.
    EXPECT_NEAR(shaking->getPosition().x, 10, 1e-3);
    frames(9);
    EXPECT_NEAR(shaking->getPosition().x, 16, 1e-3);
}

TEST_F(EngineTest, ObjectsNobodyKeepsGoAtTheEndOfTheFrame) {
    Stage s;
    struct Counted : Node {
        int* live;
        explicit Counted(int* l) : live(l) { ++*live; }
        ~Counted() override { --*live; }
    };
    int live = 0;
    auto* loose = new Counted(&live);
    // Gives up the reference that new handed out; the object then lives past the end of the frame
    // only if something else holds it, as addChild does for the second one.
    loose->autorelease();
    auto* kept = new Counted(&live);
    kept->autorelease();
    s.scene->addChild(kept);
    EXPECT_EQ(live, 2);
    frames(1);
    EXPECT_EQ(live, 1);
    // The scene held the last reference, so the node is destroyed within this call and no frame is
    // needed before live reads 0.
    kept->removeFromParent();
    EXPECT_EQ(live, 0);
}
