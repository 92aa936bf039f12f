// Scene changes through black, the frame loop, sound behind the mute
// switches, and the settings store.
#include <fstream>
#include <set>
#include <thread>

#include "EngineFixture.h"
#include "engine/core/actions/Action.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/graph/Transition.h"
#include "engine/core/input/EventDispatcher.h"
#include "engine/core/render/TextureCache.h"
#include "toolkit/Music.h"
#include "toolkit/SceneSwitch.h"

using namespace engine;

namespace {
// Shared by the tests of this process, so the exact counts below rely on earlier tests having let
// go of their scenes.
int liveProbes = 0;
struct Probe : public Layer {
    Probe() { ++liveProbes; }
    ~Probe() override { --liveProbes; }
    const char* typeName() const override { return "Probe"; }
};
// The scene is the probe's only lasting holder, so liveProbes equals the number of these scenes
// still alive.
Scene* probeScene() {
    auto* scene = Scene::create();
    scene->addChild(createAutoreleased<Probe>());
    return scene;
}
}  // namespace

TEST_F(EngineTest, OldSceneIsReleasedOnlyWhenTheFadeEnds) {
    Director& d = Director::instance();
    d.runWithScene(probeScene());
    frames(1);
    ASSERT_EQ(liveProbes, 1);
    // During the fade the outgoing and the incoming scene are both held, hence two probes. The old
    // one must go in the same frame in which isInTransition() turns false.
    d.replaceScene(TransitionFade::create(0.8, probeScene()));
    frames(1);
    EXPECT_TRUE(d.isInTransition());
    EXPECT_EQ(liveProbes, 2);
    frames(46);  // 47 frames in: still fading
    EXPECT_EQ(liveProbes, 2);
    frames(1);  // 0.8 s = 48 frames
    EXPECT_FALSE(d.isInTransition());
    EXPECT_EQ(liveProbes, 1);
    // Drops the running scene at once, without another frame.
    d.reset();
    EXPECT_EQ(liveProbes, 0);
}

// A run of levels must not pile up every level's pictures: once a scene
// has gone, its pictures leave the cache, and those still shown stay.
TEST_F(EngineTest, AGoneScenesPicturesLeaveTheCacheOnceItHasGone) {
    picture("first.png", 4, 4);
    picture("shared.png", 4, 4);
    picture("second.png", 4, 4);
    picture("third.png", 4, 4);
    // Builds a scene with one sprite per name; those sprites are what keeps the pictures in use.
    auto sceneShowing = [](std::initializer_list<const char*> pictures) {
        auto* scene = Scene::create();
        for (const char* p : pictures) scene->addChild(Sprite::create(p));
        return scene;
    };
    Director& d = Director::instance();
    TextureCache& cache = d.textureCache();
    d.runWithScene(sceneShowing({"first.png", "shared.png"}));
    frames(1);
    d.replaceScene(TransitionFade::create(0.5, sceneShowing({"second.png", "shared.png"})));
    frames(15);  // half way through the fade: both scenes show
    for (const char* p : {"first.png", "shared.png", "second.png"}) EXPECT_NE(cache.textureForKey(p), nullptr) << p;
    frames(15);  // the fade has ended and the first scene with it
    // Fatal on failure: while the fade still holds the first scene, its pictures are rightly
    // cached and the checks below would mean nothing.
    ASSERT_FALSE(d.isInTransition());
    EXPECT_EQ(cache.textureForKey("first.png"), nullptr);
    // Loaded for the first scene but also shown by the second, so it must outlive the scene that
    // brought it in. It goes only after the next change, when no sprite shows it.
    EXPECT_NE(cache.textureForKey("shared.png"), nullptr);
    EXPECT_NE(cache.textureForKey("second.png"), nullptr);

    d.replaceScene(sceneShowing({"third.png"}));  // no fade: gone at once
    frames(1);
    EXPECT_EQ(cache.textureForKey("second.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("shared.png"), nullptr);
    EXPECT_NE(cache.textureForKey("third.png"), nullptr);
}

TEST_F(EngineTest, FadeIsBlackAtItsMiddleAndClearAtItsEnds) {
    Director& d = Director::instance();
    d.runWithScene(probeScene());
    d.replaceScene(TransitionFade::create(1.0, probeScene()));
    // Reads the black cover from the last item in the draw list, the one drawn on top: an
    // untextured item counts with its alpha, while a textured one or an empty list means no cover.
    // The empty test must come first, since back() needs an item.
    auto blackness = [&] {
        const DrawList list = d.buildFrame();
        return list.empty() || list.back().texture ? 0.0f : list.back().color.a;
    };
    // The fade lasts 60 frames. Frames 1 and 59 are each one step away from an end, so they are
    // nearly clear, not fully, and frame 30 is the middle.
    frames(1);
    EXPECT_LT(blackness(), 0.1f);
    frames(29);
    EXPECT_FLOAT_EQ(blackness(), 1.0f);
    frames(29);
    EXPECT_LT(blackness(), 0.1f);
}

TEST_F(EngineTest, SceneChangesAreTracedWithTheLayersClassAndTheFirstHasNoFade) {
    Director& d = Director::instance();
    d.runWithScene(probeScene());
    EXPECT_FALSE(d.isInTransition());
    // Compares the whole list, so an extra event from this first scene change would fail as well.
    EXPECT_EQ(events_, (std::vector<std::string>{"scene"}));
}

// A node of a running scene halfway through a 1 s move from x 0 to 60.
Node* halfwayThroughAMove() {
    auto* scene = Scene::create();
    auto* n = Node::create();
    scene->addChild(n);
    Director::instance().runWithScene(scene);
    n->runAction(act::moveTo(1, {60, 0}));
    // Steps the clock directly because frames() is a protected member of the fixture, out of reach
    // for a free function. The move covers one unit per frame, so x is 30 on return.
    headless::Clock::stepFrames(30);
    return n;
}

TEST_F(EngineTest, StoppedFrameLoopStepsNothing) {
    Director& d = Director::instance();
    Node* n = halfwayThroughAMove();
    d.stopAnimation();
    // The clock runs on for 600 frames, yet the move keeps its place and still has 30 frames to go
    // after the restart.
    seconds(10);
    EXPECT_NEAR(n->getPosition().x, 30, 1e-3);
    d.startAnimation();
    frames(30);
    EXPECT_EQ(n->getPosition().x, 60);
}

TEST_F(EngineTest, TapDuringAFadeReachesNeitherScene) {
    Director& d = Director::instance();
    int oldTouches = 0, newTouches = 0;
    // The inner lambda captures count by reference, which binds to the caller's counter and not to
    // the parameter, so it stays valid after listen returns. Both counters must outlive the
    // listeners.
    auto listen = [](Layer* layer, int& count) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&count](Touch*, Event*) { ++count; return true; };
        Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, layer);
    };
    auto* oldScene = Scene::create();
    auto* oldLayer = Layer::create();
    oldScene->addChild(oldLayer);
    listen(oldLayer, oldTouches);
    d.runWithScene(oldScene);
    // Leave by the recipe: listeners go before the next scene is built.
    SceneMove move;
    // The new scene is built inside the callback, which lets moveToScene do its work on the old
    // layer first.
    moveToScene(*oldLayer, move, [&] {
        auto* scene = Scene::create();
        auto* layer = Layer::create();
        scene->addChild(layer);
        listen(layer, newTouches);
        return scene;
    });
    frames(2);
    d.queueTouch(TouchPhase::Began, {100, 100});
    d.queueTouch(TouchPhase::Ended, {100, 100});
    // Queued touches are handed out by a frame, so one has to be stepped before the counters say
    // anything.
    frames(1);
    EXPECT_EQ(oldTouches + newTouches, 0);
    // The fade's length is set by moveToScene and not here; these frames have to outlast it, or
    // the second tap is swallowed like the first.
    frames(60);
    d.queueTouch(TouchPhase::Began, {100, 100});
    frames(1);
    EXPECT_EQ(newTouches, 1);
    EXPECT_EQ(oldTouches, 0);
}

TEST_F(EngineTest, MutedEffectsPlayNothingAndReturnZero) {
    Music music;
    Settings::instance().setBool(kEffectsMuteKey, true);
    EXPECT_EQ(music.playEffect("sounds/Selection.mp3"), 0u);
    EXPECT_TRUE(audio_->effects().empty());
    // Stopping is not subject to the mute switch: the call still reaches the sound engine.
    music.stopAllEffect();
    EXPECT_EQ(audio_->stopAllCount(), 1u);
    // Read afresh: unmuting takes effect on the next call.
    Settings::instance().setBool(kEffectsMuteKey, false);
    EXPECT_NE(music.playEffect("sounds/Selection.mp3"), 0u);
    // Fatal on failure, because the lines below index the first effect. They pin the defaults that
    // playEffect uses when given only a name.
    ASSERT_EQ(audio_->effects().size(), 1u);
    EXPECT_EQ(audio_->effects()[0].pitch, 1.0f);
    EXPECT_EQ(audio_->effects()[0].pan, 0.0f);
    EXPECT_EQ(audio_->effects()[0].gain, 1.0f);
}

TEST_F(EngineTest, MutedMusicStartsNothing) {
    Music music;
    Settings::instance().setBool(kMusicMuteKey, true);
    music.playbackGroundMusic("sounds/bg.mp3");
    EXPECT_TRUE(audio_->music().empty());
    Settings::instance().setBool(kMusicMuteKey, false);
    // The track has to be asked for again after unmuting; a size of 1 shows that the muted request
    // was dropped and not kept for later.
    music.playbackGroundMusic("sounds/bg.mp3");
    EXPECT_EQ(audio_->music().size(), 1u);
}

TEST_F(EngineTest, EffectIdsAreUniqueAndNeverZero) {
    Music music;
    std::set<EffectId> ids;
    // The set swallows duplicates, so 50 entries prove 50 different ids. Zero is what a muted call
    // returns, so no effect that plays may have it.
    for (int i = 0; i < 50; ++i) ids.insert(music.playEffect("a.mp3"));
    EXPECT_EQ(ids.size(), 50u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(EngineTest, SettingsSurviveReopeningAndBadFilesReadAsDefaults) {
    const std::string file = (root_ / "w" / "settings.txt").string();
    Settings::instance().setBool("isSoundMute", true);
    // The file puts a tab between key and value and ends each entry with a newline, so both
    // characters must be escaped to come back intact.
    Settings::instance().setString("link", "tab\there\nnewline");
    Settings::instance().open(file);
    EXPECT_TRUE(Settings::instance().getBool("isSoundMute"));
    EXPECT_EQ(Settings::instance().getString("link"), "tab\there\nnewline");

    for (const char* junk : {"", "garbage\n", "clinic-day settings 1\nkey\tb:maybe\n", "clinic-day settings 1\nnotab\n"}) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before open() reads it. The flag was true until now, so the first round also shows that
        // open() discards the values held before.
        std::ofstream(file, std::ios::trunc) << junk;
        Settings::instance().open(file);
        EXPECT_FALSE(Settings::instance().getBool("isSoundMute")) << junk;
    }
    Settings::instance().open((root_ / "missing" / "none.txt").string());
    EXPECT_FALSE(Settings::instance().getBool("isSoundMute"));
}

TEST_F(EngineTest, WorkBeforeTheStepRunsWhileStoppedAndCanStartTheLoopAgain) {
    Director& d = Director::instance();
    Node* n = halfwayThroughAMove();
    std::vector<std::string> order;
    std::thread other([&] {
        d.performAtNextStep([&] { order.push_back("stop"); d.stopAnimation(); });
        d.performInEngineThread([&] { order.push_back("frame work"); });
    });
    // Joined before a frame is stepped, so both jobs are queued by then and order is touched by
    // one thread at a time.
    other.join();
    // The stop job runs ahead of the first frame's own work, so that work stays queued through all
    // 30 frames and x does not move.
    frames(30);
    EXPECT_EQ(order, std::vector<std::string>{"stop"}) << "the frame's own work waits while the loop is stopped";
    EXPECT_NEAR(n->getPosition().x, 30, 1e-3);
    // This queue is served even while the loop is stopped, which is what lets a queued job start
    // it again. The same step then runs the waiting work and moves the node by one frame, from 30
    // to 31.
    d.performAtNextStep([&] { order.push_back("start"); d.startAnimation(); });
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"stop", "start", "frame work"}));
    EXPECT_NEAR(n->getPosition().x, 31, 1e-3) << "the step that starts the loop is a frame";
}
