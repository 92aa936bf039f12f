// A layer's own touch listener: its four handlers hear the touch it claims,
// and a swallowing one keeps the touch from the layers drawn below it.
#include "EngineFixture.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/input/EventDispatcher.h"

using namespace engine;

namespace {
// Sends one queued batch of touches past two layers of the same kind and compares what each noted.
// Both layers claim what they hear, so whether the lower one hears anything depends on the upper
// one's swallow flag alone. The case runs once with the flag set and once without, each time from
// a reset Director.
struct Handlers : public Layer {
    std::vector<std::string> seen;
    bool onTouchBegan(Touch*, Event*) override {
        seen.push_back("began");
        return true;
    }
    void onTouchMoved(Touch*, Event*) override { seen.push_back("moved"); }
    void onTouchEnded(Touch*, Event*) override { seen.push_back("ended"); }
    void onTouchCancelled(Touch*, Event*) override { seen.push_back("cancelled"); }
};
}  // namespace

TEST_F(EngineTest, LayerTouchListenerCallsTheLayersHandlersAndSwallowsWhenAsked) {
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow ? "swallowing" : "passing on");
        Director::instance().reset();
        auto* scene = Scene::create();
        auto* below = createAutoreleased<Handlers>();
        auto* above = createAutoreleased<Handlers>();
        scene->addChild(below, 0);
        // The higher z draws this layer on top, which also puts its listener first in line.
        scene->addChild(above, 1);
        below->addTouchListener(true);
        EventListenerTouchOneByOne* listener = above->addTouchListener(swallow);
        EXPECT_EQ(listener->isSwallowTouches(), swallow);
        EXPECT_EQ(listener->target(), above);
        Director::instance().runWithScene(scene);

        Director& d = Director::instance();
        d.queueTouch(TouchPhase::Began, {10, 10});
        d.queueTouch(TouchPhase::Moved, {20, 10});
        d.queueTouch(TouchPhase::Ended, {20, 10});
        d.queueTouch(TouchPhase::Began, {30, 10});
        d.queueTouch(TouchPhase::Cancelled, {30, 10});
        // All five events wait in the queue, and this single frame delivers them in order.
        frames(1);

        EXPECT_EQ(above->seen, (std::vector<std::string>{"began", "moved", "ended", "began", "cancelled"}));
        // Swallowed, not even the "began" comes down here; passed on, this layer claims the touch
        // too and hears all five.
        EXPECT_EQ(below->seen.size(), swallow ? 0u : 5u);
    }
}
