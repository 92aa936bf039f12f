// The fade on its own, without the director: its clock, what it shows when,
// its black, and the order in which the two scenes hear of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/director/Director.h"
#include "engine/core/graph/Transition.h"
#include "tests/support/HeadlessSession.h"

using namespace engine;

namespace {

// A scene that notes what it is told and draws one quad of its own colour.
class ProbeScene : public Scene {
public:
    ProbeScene(std::vector<std::string>& heard, std::string name, float mark)
        : heard_(heard), name_(std::move(name)), mark_(mark) {}
    void onEnter() override {
        Scene::onEnter();
        heard_.push_back(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        heard_.push_back(name_ + " entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        heard_.push_back(name_ + " leaving");
    }
    void onExit() override {
        Scene::onExit();
        heard_.push_back(name_ + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        heard_.push_back(name_ + " cleanup");
    }
    void draw(DrawList& out, const AffineTransform&) const override {
        DrawItem item;
        item.color = {mark_, 0, 0, 1};
        out.push_back(item);
    }

private:
    std::vector<std::string>& heard_;
    std::string name_;
    float mark_;
};

constexpr float kOld = 0.25f, kNew = 0.75f;
constexpr Size kWin{640, 960};

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override { session_.emplace(HeadlessSession::Options{.label = "fade-" + currentTestName()}); }
    void TearDown() override {
        if (fade_) fade_->abandon();
        if (old_ && old_->isRunning()) old_->onExit();
        fade_ = nullptr;
        old_ = nullptr;
        session_.reset();
    }

    // A fade of `duration` from a running old scene to a new one.
    TransitionFade* fade(double duration) {
        old_ = RefPtr<Scene>::adopt(new ProbeScene(heard_, "old", kOld));
        old_->init();
        old_->onEnter();
        old_->onEnterTransitionDidFinish();
        auto* in = new ProbeScene(heard_, "new", kNew);
        in->init();
        fade_ = TransitionFade::create(duration, in);
        in->release();  // the fade holds it now
        heard_.clear();
        return fade_.get();
    }
    // Which scene the frame shows (by its colour) and how black it is over it.
    std::pair<float, float> screen() const {
        DrawList list;
        fade_->drawScreen(list, kWin);
        EXPECT_EQ(list.size(), 2u);
        if (list.size() != 2) return {-1, -1};
        return {list.front().color.r, list.back().color.a};
    }

    // Everything the process keeps, set up for this test alone and put back after it.
    std::optional<HeadlessSession> session_;
    std::vector<std::string> heard_;
    RefPtr<Scene> old_;
    RefPtr<TransitionFade> fade_;
};

TEST_F(TransitionTest, ShowsTheOldSceneUpToHalfWayThenTheNewOneUnderBlackThatPeaksInTheMiddle) {
    TransitionFade* f = fade(1.0);
    f->start(old_.get());
    // Blackness: 2t over the first half, 2 - 2t over the second.
    const struct {
        double at;
        float shown, black;
    } moments[] = {{0.0, kOld, 0.0f}, {0.25, kOld, 0.5f}, {0.375, kOld, 0.75f}, {0.5, kNew, 1.0f},
                   {0.75, kNew, 0.5f}, {1.0, kNew, 0.0f}};
    double now = 0;
    for (const auto& m : moments) {
        f->step(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        const auto [shown, black] = screen();
        EXPECT_EQ(shown, m.shown);
        EXPECT_NEAR(black, m.black, 1e-6);
    }
    EXPECT_DOUBLE_EQ(f->elapsed(), 1.0);
}

TEST_F(TransitionTest, TheQuadOverTheSceneCoversTheWholeDesignSpace) {
    TransitionFade* f = fade(1.0);
    f->start(old_.get());
    DrawList list;
    f->drawScreen(list, kWin);
    ASSERT_EQ(list.size(), 2u);
    const DrawItem& black = list.back();
    EXPECT_EQ(black.texture, nullptr);
    EXPECT_EQ(black.color.r, 0.0f);
    EXPECT_EQ(black.corners[0].x, 0.0f);
    EXPECT_EQ(black.corners[0].y, 0.0f);
    EXPECT_EQ(black.corners[2].x, kWin.width);
    EXPECT_EQ(black.corners[2].y, kWin.height);
}

TEST_F(TransitionTest, IsFinishedAtItsLengthAndNotAFrameBefore) {
    TransitionFade* f = fade(0.8);
    f->start(old_.get());
    for (int i = 0; i < 47; ++i) f->step(1.0 / 60);
    EXPECT_FALSE(f->finished());
    f->step(1.0 / 60);  // 48 frames of 1/60 s add up to 0.8 s only within rounding
    EXPECT_TRUE(f->finished());
}

TEST_F(TransitionTest, OneOfNoLengthIsFinishedAtOnceAndShowsTheNewSceneClear) {
    TransitionFade* f = fade(-1.0);
    EXPECT_EQ(f->duration(), 0.0);
    f->start(old_.get());
    EXPECT_TRUE(f->finished());
    const auto [shown, black] = screen();
    EXPECT_EQ(shown, kNew);
    EXPECT_EQ(black, 0.0f);
}

TEST_F(TransitionTest, TheOldSceneLeavesWhenItStartsAndGoesOnlyAtTheHandOver) {
    TransitionFade* f = fade(1.0);
    f->start(old_.get());
    EXPECT_EQ(heard_, (std::vector<std::string>{"old leaving", "new enter"}));
    EXPECT_EQ(f->outScene(), old_.get());
    EXPECT_TRUE(old_->isRunning());

    heard_.clear();
    RefPtr<Scene> in = f->inScene();
    f->finish();
    EXPECT_EQ(heard_, (std::vector<std::string>{"old exit", "old cleanup", "new entered"}));
    EXPECT_EQ(f->inScene(), nullptr);
    EXPECT_EQ(f->outScene(), nullptr);
    EXPECT_TRUE(in->isRunning());
    EXPECT_FALSE(old_->isRunning());
    in->onExit();
}

TEST_F(TransitionTest, AbandonedItEndsBothScenesWithoutAHandOver) {
    TransitionFade* f = fade(1.0);
    f->start(old_.get());
    heard_.clear();
    f->abandon();
    EXPECT_EQ(heard_, (std::vector<std::string>{"old exit", "old cleanup", "new exit", "new cleanup"}));
    EXPECT_EQ(f->inScene(), nullptr);
    EXPECT_EQ(f->outScene(), nullptr);
}

TEST_F(TransitionTest, GoesByTheNameOfTheSceneItLeadsTo) {
    TransitionFade* f = fade(1.0);
    f->inScene()->addChild(Layer::create());
    EXPECT_EQ(f->displayName(), "Layer");
    EXPECT_STREQ(f->typeName(), "TransitionFade");
}

}  // namespace
