// The frame of every level as it is built, node by node, the start card's
// run sampled in mid-flight, and the completion burst's recipe, against the
// frame's own tables; a level's own content beside the frame is passed over.
#include <string>
#include <vector>

#include "GameDriver.h"
#include "engine/core/graph/ParticleSystem.h"
#include "scenes/GamePlayScene2.h"
#include "scenes/GamePlayScene3.h"
#include "scenes/GamePlayScene4.h"
#include "scenes/GamePlayScene5.h"
#include "scenes/GamePlayScene6.h"
#include "scenes/GamePlaySceneT3.h"
#include "tests/support/Curves.h"
#include "tests/support/NodeTable.h"
#include "tests/support/Samples.h"

using namespace engine;

namespace {

// Holds each level's frame against one table row, at rest and in motion. The test parameter is the
// row itself, and each test calls show() first, which makes the level the running scene and sets
// the zero that sample times count from. The layout and burst tests look at the scene before any
// frame is played. The card test instead hands small getters to a sampler, together with the times
// and values expected of them.
struct FrameCase {
    const char* name;
    Scene* (*createScene)();
    const char* background;
    const char* toolPrefix;
    // Number in the first tool's file name; the tool at index i shows firstToolPicture + i. With 0
    // and five positions the pictures run from 0.png to 4.png.
    int firstToolPicture;
    std::vector<Vec2> toolsAt;  // tool 1 first
    bool toolsHidden;
    const char* startScreen;
    int startScreenZ;
};
// GoogleTest finds this by the argument's type and prints the level's name in its messages;
// without it a row would appear as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

const std::vector<FrameCase>& levelFrames() {
    static const std::vector<FrameCase> all{
        {"GamePlaySceneT3", &GamePlaySceneT3::createScene, "scene1/bg.png", "scene1/buttons/", 0,
         {{114, 792}, {116, 640}, {124, 504}, {116, 366}, {120, 226}}, false, "scene1/startScreen/1.png", 11},
        {"GamePlayScene2", &GamePlayScene2::createScene, "scene2/bg.png", "scene2/buttons/", 1,
         {{96, 790}, {100, 630}, {92, 476}, {104, 312}}, false, "scene2/start screen/1.png", 11},
        {"GamePlayScene3", &GamePlayScene3::createScene, "scene3/bg.png", "scene3/buttons/", 1,
         {{104, 732}, {95, 570}, {110, 429}, {107, 259}}, false, "scene3/start screen/1.png", 11},
        {"GamePlayScene4", &GamePlayScene4::createScene, "scene4/bg.png", "scene4/buttons/", 1,
         {{94, 750}, {94, 612}, {94, 470}, {94, 344}}, false, "scene4/start screen/1.png", 15},
        {"GamePlayScene5", &GamePlayScene5::createScene, "scene5/Bg.png", "scene5/buttons/", 1,
         {{98, 798}, {90, 634}, {96, 470}, {110, 328}}, false, "scene5/start screen/1.png", 15},
        {"GamePlayScene6", &GamePlayScene6::createScene, "scene6/scene-bg.png", "scene4/buttons/", 1,
         {{94, 750}, {94, 612}, {94, 470}, {94, 344}}, true, "scene6/start screen/1.png", 15},
    };
    return all;
}

class LevelFrameValuesTest : public GameTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    // Built, no frame played yet: the clock's zero.
    void show() {
        Director::instance().runWithScene(GetParam().createScene());
        ASSERT_EQ(sceneName(), GetParam().name);
    }
};

TEST_P(LevelFrameValuesTest, TheFrameStandsWhereItsTablesPutIt) {
    const FrameCase& c = GetParam();
    show();
    std::vector<Shown> pad;
    const Vec2 lines[] = {{101, 260}, {101, 208}, {101, 165}, {101, 118}, {101, 74}};
    // Each line adds its box and then its hidden tick at the same point, so the pad is expected to
    // hold ten children. These points are relative to the pad, not to the screen.
    for (const Vec2& at : lines) {
        pad.push_back({"scene1/writing Pad/2.png", at});
        pad.push_back(Shown("scene1/writing Pad/1.png", at).hidden());
    }
    std::vector<Shown> tools;
    // The number of tools comes from the positions, so a row with five positions expects five
    // buttons without a separate count.
    for (std::size_t i = 0; i < c.toolsAt.size(); ++i)
        tools.push_back(Shown(c.toolPrefix + std::to_string(c.firstToolPicture + static_cast<int>(i)) + ".png",
                              c.toolsAt[i])
                            .hidden(c.toolsHidden));
    Shown burstRow("burst", {320, 480}, 100);
    burstRow.anchor.reset();  // the emitter's own

    const std::vector<Shown> frame{
        menuOf({0, 0}, 2, {{"back_btn.png", {565, 160}}, {"next_btn.png", {565, 50}}}),
        Shown("AdLoad.png", {0, 0}, 100).anchored({0, 0}).holding({{"title.png", {320, 550}, 100}}),
        burstRow,
        {c.background, {320, 480}},
        Shown("scene1/writing Pad/pad.png", {400, 1376}).holding(pad),  // above the top edge
        menuOf({0, 0}, 10, tools),
        {c.startScreen, {354, 1284}, c.startScreenZ},
    };
    expectChildren(sceneLayer(), frame, c.name, /*onlyListed=*/true);
}

TEST_P(LevelFrameValuesTest, TheStartCardBouncesInAndDropsOut) {
    show();
    // The card is looked up again at each reading, so no node pointer is kept while frames play.
    // The getters hold this lookup by value and can be stored in the samples.
    auto card = [] { return GameTest::find(GetParam().startScreen); };
    auto x = [card] { return static_cast<double>(card()->getPosition().x); };
    auto y = [card] { return static_cast<double>(card()->getPosition().y); };
    std::vector<Sample> samples;
    // The layer's call at 0.25 s starts the move; the move is first stepped a frame later.
    for (double m : {0.25, 0.5, 0.75, 1.0}) {
        // Here m is the share of the one-second move that is done, and 0.25 + m is the time on the
        // scene's clock: m = 0.5 is read at 0.75 s, m = 1 at 1.25 s with the card at 636.
        samples.push_back({"coming in", 0.25 + m, y, curve::lerp(1284, 636, curve::bounceInOut(m)), 1e-3});
        // The move is purely vertical, so x must equal 354 with no tolerance at all.
        samples.push_back({"coming in, x", 0.25 + m, x, 354, 0});
    }
    // Well between the landing at 1.25 s and the departure at 10.25 s, the card must rest at
    // exactly 636.
    samples.push_back({"shown", 6.0, y, 636, 0});
    // At 10.25 s it goes back up with bounce-in: small hops at first, the big rise at the end.
    for (double m : {0.25, 0.5, 0.75, 1.0})
        samples.push_back({"going out", 10.25 + m, y, curve::lerp(636, 1284, curve::bounceIn(m)), 1e-3});
    // The samples were added in rising time, from 0.5 s to 11.25 s, so they follow the card
    // through a single run.
    expectSamples(samples);
}

TEST_P(LevelFrameValuesTest, TheBurstIsTheExplosionWithTheFramesRecipe) {
    show();
    ParticleSystem* b = completionBurst();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTotalParticles(), 500);
    // The variance is larger than the base here. Read as base plus or minus variance, the usual
    // way in particle systems, -460 and 740 span -1200 to 280, so some particles are pulled inward
    // and others pushed out.
    EXPECT_FLOAT_EQ(b->getRadialAccel(), -460);
    EXPECT_FLOAT_EQ(b->getRadialAccelVar(), 740);
    EXPECT_FLOAT_EQ(b->getSpeed(), 250);
    // Read the same way, speeds span -195 to 695; a negative one sends a particle opposite to its
    // angle.
    EXPECT_FLOAT_EQ(b->getSpeedVar(), 445);
    EXPECT_FLOAT_EQ(b->getTangentialAccel(), -460);
    EXPECT_FLOAT_EQ(b->getLife(), 0.8f);
    EXPECT_FLOAT_EQ(b->getLifeVar(), 0.85f);
    EXPECT_FLOAT_EQ(b->getStartSize(), 40);
    EXPECT_FLOAT_EQ(b->getStartSizeVar(), 30);
    EXPECT_FLOAT_EQ(b->getEndSize(), 30);
    EXPECT_FLOAT_EQ(b->getEndSizeVar(), 30);
    EXPECT_EQ(b->getPosition(), (Vec2{320, 480}));
    // Out of range on purpose: each particle's colour is clamped where it is drawn.
    EXPECT_EQ(b->getStartColorVar(), (Color4F{100, 105, 0, 1}));
    EXPECT_EQ(b->getStartColor(), (Color4F{105, 0, 255, 0.5f}));
    EXPECT_EQ(b->getEndColorVar(), (Color4F{105, 0, 255, 0.5f}));
    EXPECT_TRUE(b->isBlendAdditive());
    EXPECT_FALSE(b->isActive()) << "stopped until the first cue";
}

// ValuesIn takes the rows themselves, so a level added to the table is tested with no count to
// change here. Its name becomes part of the test's name and must be unique.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelFrameValuesTest, ::testing::ValuesIn(levelFrames()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
