// Touch delivery: who is asked first, who gets the rest of a touch, and
// listeners removed while a touch is being delivered.
#include "EngineFixture.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/graph/Menu.h"

using namespace engine;

namespace {
// Sends touches through the Director one frame at a time and compares who heard them and in what
// order. Recorder registers its listener in init, and the button's callback writes to the same
// seen list, so one list tells the layer's share of a touch from the menu's. SetUp builds the tree
// before the scene runs: button in menu, menu on layer, layer on scene. A test changes how the
// layer answers through claim and onBegan, which the listener reads at each press.
struct Recorder : public Layer {
    std::vector<std::string> seen;
    bool claim = true;
    std::function<void()> onBegan;
    bool init() override {
        Layer::init();
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](Touch*, Event*) {
            seen.push_back("layer began");
            // Called after the entry is written and before the claim is answered, so a test can
            // change the listeners in the middle of a delivery.
            if (onBegan) onBegan();
            return claim;
        };
        l->onTouchMoved = [this](Touch*, Event*) { seen.push_back("layer moved"); };
        l->onTouchEnded = [this](Touch*, Event*) { seen.push_back("layer ended"); };
        l->onTouchCancelled = [this](Touch*, Event*) { seen.push_back("layer cancelled"); };
        // Priority follows the layer's place in the scene graph, so a menu drawn above the layer
        // is asked before it.
        Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
        return true;
    }
};

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        picture("button.png", 100, 100);
        scene = Scene::create();
        layer = createAutoreleased<Recorder>();
        // Captures the fixture and looks up the layer only when the button fires.
        button = MenuItemImage::create("button.png", "button.png", [this](Ref*) { layer->seen.push_back("button"); });
        button->setPosition(200, 200);
        menu = Menu::create({button});
        layer->addChild(menu, 2);
        scene->addChild(layer);
        Director::instance().runWithScene(scene);
    }
    void touch(TouchPhase phase, float x, float y) {
        Director::instance().queueTouch(phase, {x, y});
        // One frame for each event, so it has been delivered on return and a test can look at the
        // state between two phases.
        frames(1);
    }
    void tap(float x, float y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }
    Scene* scene = nullptr;
    Recorder* layer = nullptr;
    MenuItemImage* button = nullptr;
    Menu* menu = nullptr;
};
}  // namespace

TEST_F(TouchTest, MenuAboveItsLayerIsAskedFirst) {
    tap(200, 200);
    // The button writes once, on release; with no layer entry beside it, the menu kept both the
    // press and the release.
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"button"}));
    tap(500, 800);
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"button", "layer began", "layer ended"}));
}

TEST_F(TouchTest, DisabledButtonsAndMenusLetTheTouchThrough) {
    button->setEnabled(false);
    tap(200, 200);
    // Switched back on so that the second tap passes through because of the menu alone.
    button->setEnabled(true);
    menu->setEnabled(false);
    tap(200, 200);
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"layer began", "layer ended", "layer began", "layer ended"}));
}

TEST_F(TouchTest, ButtonFiresOnlyOnReleaseInsideIt) {
    touch(TouchPhase::Began, 200, 200);
    EXPECT_TRUE(button->isSelected());
    touch(TouchPhase::Moved, 400, 400);
    EXPECT_FALSE(button->isSelected());
    touch(TouchPhase::Ended, 400, 400);
    // The menu still owns the touch after the finger has slid off, so the release neither fires
    // the button nor reaches the layer.
    EXPECT_TRUE(layer->seen.empty());
    touch(TouchPhase::Began, 200, 200);
    // Cancelled on the button itself, where a release would have fired it, so the phase alone
    // holds it back.
    touch(TouchPhase::Cancelled, 200, 200);
    EXPECT_TRUE(layer->seen.empty());
}

TEST_F(TouchTest, ClaimedTouchMovesAndEndsAtItsClaimerOnly) {
    touch(TouchPhase::Began, 500, 800);
    touch(TouchPhase::Moved, 200, 200);  // over the button: still the layer's touch
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"layer began", "layer moved", "layer ended"}));
}

TEST_F(TouchTest, RemovingEveryListenerMidTouchLosesNothingTwice) {
    int newOnes = 0;
    // The layer's handler leaves the scene: every listener goes, then the
    // next scene registers its own.
    layer->onBegan = [&] {
        auto& d = Director::instance().eventDispatcher();
        d.removeAllEventListeners();
        auto* next = EventListenerTouchOneByOne::create();
        // Claims its touches but leaves the other handlers unset, so the taps further down also
        // send it an end it has no handler for.
        next->onTouchBegan = [&](Touch*, Event*) { ++newOnes; return true; };
        d.addEventListenerWithSceneGraphPriority(next, layer);
    };
    touch(TouchPhase::Began, 500, 800);
    touch(TouchPhase::Moved, 510, 800);
    touch(TouchPhase::Ended, 510, 800);
    // The old listener heard the beginning once and nothing after it.
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"layer began"}));
    EXPECT_EQ(newOnes, 0);  // it was not there when that touch began
    // The listener added during the delivery stays registered, though it gets nothing of the touch
    // already under way.
    EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), 1u);
    layer->onBegan = nullptr;
    tap(500, 800);
    EXPECT_EQ(newOnes, 1);
    tap(200, 200);  // the menu's listener went too
    EXPECT_EQ(newOnes, 2);
}

TEST_F(TouchTest, ASecondFingerIsIgnoredWhileOneIsDown) {
    touch(TouchPhase::Began, 500, 800);
    // Over the button, so a second press let through would show up as a "button" entry.
    touch(TouchPhase::Began, 200, 200);
    touch(TouchPhase::Ended, 500, 800);
    // The first touch is already over and this finger's press was ignored, so its release belongs
    // to no touch and is dropped.
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"layer began", "layer ended"}));
}

TEST_F(TouchTest, HiddenMenuTakesNoTouch) {
    // The button and the menu both stay enabled; being hidden is enough to let the tap through to
    // the layer.
    menu->setVisible(false);
    tap(200, 200);
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"layer began", "layer ended"}));
}

// An idle timer must hear the finger whoever takes the touch: a menu's
// button that swallows it, the layer's listener or nobody.
TEST_F(TouchTest, AWatcherHearsEveryTouchWhoeverTakesItAndTakesNone) {
    std::vector<std::string> heard;
    auto* watcher = EventListenerTouchOneByOne::create();
    watcher->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("began");
        return true;  // ignored: a watcher claims nothing
    };
    watcher->onTouchMoved = [&](Touch*, Event*) { heard.push_back("moved"); };
    watcher->onTouchEnded = [&](Touch*, Event*) { heard.push_back("ended"); };
    watcher->onTouchCancelled = [&](Touch*, Event*) { heard.push_back("cancelled"); };
    // On the layer, drawn below the menu that swallows the press.
    Director::instance().eventDispatcher().addTouchWatcher(watcher, layer);
    EXPECT_TRUE(watcher->isWatcher());

    tap(200, 200);  // the button's
    touch(TouchPhase::Began, 400, 400);  // the layer's
    touch(TouchPhase::Moved, 410, 400);
    touch(TouchPhase::Cancelled, 410, 400);
    // Read at the next press: the layer is still asked and notes its "began", but having refused
    // it hears no end, while the watcher does.
    layer->claim = false;
    tap(400, 400);  // nobody's

    // Two entries from the button's tap, three from the layer's touch and two from the tap nobody
    // took make seven, the count that must still stand after the removal below.
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended", "began", "moved", "cancelled", "began", "ended"}));
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"button", "layer began", "layer moved", "layer cancelled",
                                                     "layer began"}))
        << "the others hear exactly what they would without it";

    Director::instance().eventDispatcher().removeEventListener(watcher);
    tap(400, 400);
    EXPECT_EQ(heard.size(), 7u) << "removed like any listener";
}
