// The finger the tests and the script player share: every touch event in a
// frame of its own, a drag's moves evenly spaced to its end point, and a
// gesture that stops where the after-frame check says so.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/backends/headless/Finger.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/input/EventDispatcher.h"

using namespace engine;

namespace {

// Drives a headless::Finger against a running scene and compares what a listening layer heard with
// the Director's frame counter. SetUp puts one Listener on the scene and runs a frame before a
// test begins; each test then makes its own Finger and reads a start count, so the expected frames
// are relative to it. The four handlers go through note, which appends to one list, and the tests
// read that list through phases for order alone, or directly for points and frames.
struct Seen {
    std::string phase;
    Vec2 at;
    std::uint64_t frame;  // the frame the event arrived in
};

// A layer that hears every touch and notes when each part of it came.
struct Listener : public Layer {
    std::vector<Seen> seen;
    void note(const char* phase, const Touch* touch) {
        // The point and the frame count are taken while the handler runs, so a later step of the
        // same touch cannot change an entry already noted.
        seen.push_back({phase, touch->getLocation(), Director::instance().frameCount()});
    }
    bool onTouchBegan(Touch* touch, Event*) override {
        note("began", touch);
        // Claiming the touch is what brings the later phases here; after a false the list would
        // stop at "began".
        return true;
    }
    void onTouchMoved(Touch* touch, Event*) override { note("moved", touch); }
    void onTouchEnded(Touch* touch, Event*) override { note("ended", touch); }
    void onTouchCancelled(Touch* touch, Event*) override { note("cancelled", touch); }
};

class FingerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* scene = Scene::create();
        listener = createAutoreleased<Listener>();
        listener->addTouchListener(true);
        scene->addChild(listener);
        Director::instance().runWithScene(scene);
        // Stepped before a test reads its start count, so this frame is not among those counted.
        frames(1);
    }
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (const auto& s : listener->seen) out.push_back(s.phase);
        return out;
    }
    Listener* listener = nullptr;
};

}  // namespace

TEST_F(FingerTest, EachTouchEventComesInAFrameOfItsOwnSteppedAtOnce) {
    headless::Finger finger(Director::instance());
    const std::uint64_t start = Director::instance().frameCount();
    finger.down({10, 20});
    finger.move({30, 40});
    finger.up({50, 60});
    finger.down({1, 2});
    finger.cancel({3, 4});
    // The test never steps a frame itself, so all five come from the finger's own calls.
    EXPECT_EQ(Director::instance().frameCount(), start + 5);
    ASSERT_EQ(phases(), (std::vector<std::string>{"began", "moved", "ended", "began", "cancelled"}));
    // The counter has already moved on when an event is delivered: the first reads start + 1 and
    // the fifth start + 5.
    for (std::size_t i = 0; i < listener->seen.size(); ++i)
        EXPECT_EQ(listener->seen[i].frame, start + i + 1) << "event " << i;
    EXPECT_EQ(listener->seen[2].at, (Vec2{50, 60}));
    EXPECT_EQ(listener->seen[4].at, (Vec2{3, 4}));
}

TEST_F(FingerTest, ATapIsDownThenUpAtTheSamePointInTwoFrames) {
    headless::Finger finger(Director::instance());
    const std::uint64_t start = Director::instance().frameCount();
    EXPECT_TRUE(finger.tap({100, 200}));
    EXPECT_EQ(Director::instance().frameCount(), start + 2);
    ASSERT_EQ(phases(), (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(listener->seen[0].at, (Vec2{100, 200}));
    EXPECT_EQ(listener->seen[1].at, (Vec2{100, 200}));
}

TEST_F(FingerTest, ADragsMovesAreEvenlySpacedAndTheLastLandsOnTheEnd) {
    headless::Finger finger(Director::instance());
    const std::uint64_t start = Director::instance().frameCount();
    EXPECT_TRUE(finger.drag({0, 0}, {40, -80}, 4));
    EXPECT_EQ(Director::instance().frameCount(), start + 6) << "down, four moves, up";
    ASSERT_EQ(phases(), (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
    // Each move covers a quarter of the way, (40, -80) / 4 = (10, -20), so the fourth is on the
    // end point and the up repeats it.
    const std::vector<Vec2> want = {{0, 0}, {10, -20}, {20, -40}, {30, -60}, {40, -80}, {40, -80}};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(listener->seen[i].at, want[i]) << "event " << i;
}

TEST_F(FingerTest, AGestureStopsAtTheFrameAfterWhichTheCheckSaysStop) {
    int framesLeft = 3;
    // Asked once after each frame: 3 falls to 2 and then 1, both true, and to 0 after the third
    // frame, which says stop. The count is held by reference, so it has to outlive the finger.
    headless::Finger finger(Director::instance(), [&] { return --framesLeft > 0; });
    const std::uint64_t start = Director::instance().frameCount();
    EXPECT_FALSE(finger.drag({0, 0}, {100, 0}, 10));
    // The down and two moves use up the three frames. Stopping sends neither an up nor a cancel,
    // so the layer is left with a touch that has not ended.
    EXPECT_EQ(phases(), (std::vector<std::string>{"began", "moved", "moved"})) << "nothing after the third frame";
    EXPECT_EQ(Director::instance().frameCount(), start + 3);
    EXPECT_FALSE(finger.tap({5, 5})) << "still stopped: the down's frame says so";
    EXPECT_EQ(Director::instance().frameCount(), start + 4) << "the tap's down was stepped, its up was not";
}
