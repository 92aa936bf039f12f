// The frame every level shares, checked on all six: what stands where when a
// level opens, what the opening sequence does, and where the arrows lead.
#include <algorithm>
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

using namespace engine;

namespace {

// Runs each level as a real scene through the test driver and compares it with one row of a table.
// The test parameter is an index into that table, which level() turns back into its row. Each
// table-driven test builds its own scene with start() and then moves time on by seconds or single
// frames, so what it may expect depends on the time passed since then. The row's start value picks
// which behaviour of the first tool counts as right. The chain test leaves the table aside and
// drives one session from scene to scene by tapping the arrows' places.
struct LevelCase {
    const char* name;
    Scene* (*createScene)();
    const char* background;
    std::vector<std::string> tools;  // tool 1 first
    // Matched to tools by index, so both lists need the same length; the test reads toolsAt[i]
    // unchecked for each entry of tools.
    std::vector<Vec2> toolsAt;
    const char* startScreen;
    int startScreenZ;
    // How the first tool draws the eye once the opening is over: Pulse changes its size, Bob its
    // height, Nothing leaves it hidden and disabled. The value also tells whether the bar is
    // visible when the level opens.
    enum Start { Pulse, Bob, Nothing } start;
    bool firstToolTravels = false;  // pressed, it leaves the bar as the tool itself
};

// Counts up from first, so list order is number order: pictures("scene1/buttons/", 0, 5) gives
// scene1/buttons/0.png to scene1/buttons/4.png. The start is passed in because one level numbers
// its tools from 0 and the others from 1.
std::vector<std::string> pictures(const std::string& prefix, int first, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(first + i) + ".png");
    return out;
}

// Row order matters: the suite passes plain indices, so a row added here is tested only when the
// range at the instantiation grows with it. The list is built on the first call and lives until
// the program ends, so references to its rows stay valid.
const std::vector<LevelCase>& levels() {
    static const std::vector<LevelCase> all{
        {"GamePlaySceneT3", &GamePlaySceneT3::createScene, "scene1/bg.png", pictures("scene1/buttons/", 0, 5),
         {{114, 792}, {116, 640}, {124, 504}, {116, 366}, {120, 226}}, "scene1/startScreen/1.png", 11, LevelCase::Pulse},
        {"GamePlayScene2", &GamePlayScene2::createScene, "scene2/bg.png", pictures("scene2/buttons/", 1, 4),
         {{96, 790}, {100, 630}, {92, 476}, {104, 312}}, "scene2/start screen/1.png", 11, LevelCase::Pulse},
        {"GamePlayScene3", &GamePlayScene3::createScene, "scene3/bg.png", pictures("scene3/buttons/", 1, 4),
         {{104, 732}, {95, 570}, {110, 429}, {107, 259}}, "scene3/start screen/1.png", 11, LevelCase::Pulse, true},
        {"GamePlayScene4", &GamePlayScene4::createScene, "scene4/bg.png", pictures("scene4/buttons/", 1, 4),
         {{94, 750}, {94, 612}, {94, 470}, {94, 344}}, "scene4/start screen/1.png", 15, LevelCase::Pulse},
        {"GamePlayScene5", &GamePlayScene5::createScene, "scene5/Bg.png", pictures("scene5/buttons/", 1, 4),
         {{98, 798}, {90, 634}, {96, 470}, {110, 328}}, "scene5/start screen/1.png", 15, LevelCase::Bob},
        {"GamePlayScene6", &GamePlayScene6::createScene, "scene6/scene-bg.png", pictures("scene4/buttons/", 1, 4),
         {{94, 750}, {94, 612}, {94, 470}, {94, 344}}, "scene6/start screen/1.png", 15, LevelCase::Nothing},
    };
    return all;
}

class LevelFrameTest : public GameTest, public ::testing::WithParamInterface<int> {
protected:
    const LevelCase& level() const { return levels()[static_cast<std::size_t>(GetParam())]; }
    void start() { Director::instance().runWithScene(level().createScene()); }
};

TEST_P(LevelFrameTest, OpensWithItsOwnPicturesAndEveryToolDisabled) {
    start();
    EXPECT_EQ(sceneName(), level().name);
    Node* layer = sceneLayer();
    Node* background = find(level().background);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(background->getParent(), layer);

    // Tags count from 1 and the list from 0, so the picture at index i must carry tag i + 1.
    for (std::size_t i = 0; i < level().tools.size(); ++i) {
        MenuItemImage* tool = button(level().tools[i]);
        ASSERT_NE(tool, nullptr) << level().tools[i];
        EXPECT_EQ(tool->getTag(), static_cast<int>(i + 1));
        EXPECT_EQ(tool->getPosition(), level().toolsAt[i]);
        EXPECT_FALSE(tool->isEnabled());
        EXPECT_EQ(tool->isVisible(), level().start != LevelCase::Nothing) << "Level 6 hides its tools";
        EXPECT_EQ(tool->getParent()->getLocalZOrder(), 10);
    }

    Node* card = find(level().startScreen);
    ASSERT_NE(card, nullptr);
    // The design space is 960 high, so at 1284 the card waits above the top edge. The opening test
    // expects it back at this same point after its run.
    EXPECT_EQ(card->getPosition(), (Vec2{354, 1284}));
    EXPECT_EQ(card->getLocalZOrder(), level().startScreenZ);

    Node* pad = find("scene1/writing Pad/pad.png");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->getPosition(), (Vec2{400, 1376})) << "the task pad waits above the screen";
    const std::vector<Vec2> lines{{101, 260}, {101, 208}, {101, 165}, {101, 118}, {101, 74}};
    // Box and tick share a point on each line and differ by picture, so each kind is gathered on
    // its own, within the pad only. The counts are asserted first because the loop indexes both
    // lists up to 4.
    auto boxes = findAll("scene1/writing Pad/2.png", pad);
    auto ticks = findAll("scene1/writing Pad/1.png", pad);
    ASSERT_EQ(boxes.size(), 5u);
    ASSERT_EQ(ticks.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(boxes[i]->getPosition(), lines[i]);
        EXPECT_EQ(ticks[i]->getPosition(), lines[i]);
        EXPECT_FALSE(ticks[i]->isVisible());
    }

    MenuItemImage* prev = button("back_btn.png");
    MenuItemImage* next = button("next_btn.png");
    ASSERT_TRUE(prev && next);
    EXPECT_EQ(prev->getPosition(), (Vec2{565, 160}));
    EXPECT_EQ(next->getPosition(), (Vec2{565, 50}));
    EXPECT_EQ(prev->getParent(), next->getParent());
    EXPECT_EQ(prev->getParent()->getLocalZOrder(), 2);
    EXPECT_NE(find("AdLoad.png"), nullptr) << "the advert overlay is up";
}

TEST_P(LevelFrameTest, TheCompletionBurstWaitsAtTheCentre) {
    start();
    ParticleSystem* burst = completionBurst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getParent(), sceneLayer());
    EXPECT_EQ(burst->getLocalZOrder(), 100);
    EXPECT_EQ(burst->getTotalParticles(), 500);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(burst->getSpeed(), 250.0f);
    EXPECT_FLOAT_EQ(burst->getLife(), 0.8f);
    EXPECT_EQ(burst->getStartColor(), (Color4F{105, 0, 255, 0.5f}));
    EXPECT_TRUE(burst->isBlendAdditive());
    // A full second with no particle born shows that the emitter is really stopped, not just empty
    // because no frame has been played yet.
    wait(1.0);
    EXPECT_EQ(burst->particleCount(), 0);
}

TEST_P(LevelFrameTest, TheStartScreenComesAndGoesThenTheFirstToolIsOffered) {
    start();
    Node* card = find(level().startScreen);
    MenuItemImage* first = button(level().tools[0]);
    // The drop starts at 0.25 s and takes one second, so at 1.3 s the card has landed with a
    // little time to spare.
    wait(1.3);
    EXPECT_EQ(card->getPosition(), (Vec2{354, 636}));
    // Brings the total to 11.2 s, just short of the offer at 11.25 s. The 0.1 s wait after the
    // check crosses that moment, and by then the card is back above the screen.
    wait(11.2 - 1.3);
    EXPECT_FALSE(first->isEnabled()) << "no tool before 11.25 s";
    wait(0.1);
    EXPECT_EQ(card->getPosition(), (Vec2{354, 1284}));

    const Vec2 at = first->getPosition();
    float lowest = at.y, highest = at.y, biggest = first->getScale();
    // Extremes are gathered over 60 frames because a single frame could catch the pulse or the bob
    // at its resting value.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, first->getPosition().y);
        highest = std::max(highest, first->getPosition().y);
        biggest = std::max(biggest, first->getScale());
    }
    // Each moving case also checks that the other motion is absent: a pulsing tool keeps its
    // height exactly, a bobbing one keeps scale 1. The bob's travel has half a unit of tolerance,
    // as frames need not fall on its very ends.
    switch (level().start) {
        case LevelCase::Pulse:
            EXPECT_TRUE(first->isEnabled());
            EXPECT_GT(biggest, 1.1f);
            EXPECT_EQ(lowest, highest);
            break;
        case LevelCase::Bob:
            EXPECT_TRUE(first->isEnabled());
            EXPECT_EQ(biggest, 1.0f);
            EXPECT_NEAR(highest - lowest, 7.0f, 0.5f);
            break;
        case LevelCase::Nothing:
            EXPECT_FALSE(first->isEnabled());
            EXPECT_FALSE(first->isVisible());
            break;
    }
}

TEST_P(LevelFrameTest, APressedToolClicksOnceAndStopsItsPulse) {
    start();
    answerAdvert();
    wait(11.25 + 0.3);
    MenuItemImage* first = button(level().tools[0]);
    // Drops what was heard during the opening, so the counts below belong to the taps alone.
    forgetSounds();
    if (level().start == LevelCase::Nothing) {
        // Level 6 offers its tools itself; the frame leaves them hidden and shut.
        tap(level().toolsAt[0]);
        EXPECT_EQ(heard("sounds/Selection.mp3"), 0);
        EXPECT_FALSE(first->isEnabled());
        return;
    }
    ASSERT_TRUE(first->isEnabled());
    tap(first->getPosition());
    EXPECT_EQ(heard("sounds/Selection.mp3"), 1);
    EXPECT_FALSE(first->isEnabled());

    // Whatever its pulse or bob left it at, it now stands still. A level may
    // send the button somewhere itself (Level 4's pieces fly to their places),
    // so only what the frame started is watched: the pulse's size, the bob's height.
    const float scale = first->getScale();
    const Vec2 at = first->getPosition();
    // A tool that travels by itself after the press is watched for 29 frames, the others for 45.
    const int stillFrames = level().firstToolTravels ? 29 : 45;
    for (int i = 0; i < stillFrames; ++i) {
        frames(1);
        // ASSERT ends the test at the first frame that differs, so one lasting drift is reported
        // once and not for every remaining frame.
        if (level().start == LevelCase::Pulse)
            ASSERT_EQ(first->getScale(), scale) << "frame " << i;
        else
            ASSERT_EQ(first->getPosition(), at) << "frame " << i;
    }
    // Taps the tool's place from the table, not where the button is now. The sounds were not
    // forgotten since the first tap, so a count still at 1 means this one made no click.
    tap(level().toolsAt[0]);
    EXPECT_EQ(heard("sounds/Selection.mp3"), 1) << "a pressed tool cannot be pressed again";
}

// Range leaves out its upper end, so this gives indices 0 to 5, one for each row. GoogleTest needs
// the names made here to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelFrameTest, ::testing::Range(0, 6),
                         [](const auto& param) { return std::string(levels()[static_cast<std::size_t>(param.param)].name); });

// The arrows walk the whole chain: forward from Level 1 to Level 6, back again to the map.
class LevelChainTest : public GameTest {};

TEST_F(LevelChainTest, TheArrowsWalkTheChainBothWays) {
    Director::instance().runWithScene(GamePlaySceneT3::createScene());
    const std::vector<std::string> chain{"GamePlaySceneT3", "GamePlayScene2", "GamePlayScene3",
                                         "GamePlayScene4",  "GamePlayScene5", "GamePlayScene6"};
    // Starts at 1 because chain[0] is already running; each tap on the next arrow must lead to
    // chain[i].
    for (std::size_t i = 1; i < chain.size(); ++i) {
        answerAdvert();
        tap({565, 50});
        wait(1.0);
        EXPECT_EQ(sceneName(), chain[i]);
    }
    // Level 6's next arrow takes its photo; drawing nothing here, the capture
    // fails and the level stays, its arrows back for the way home.
    answerAdvert();
    forgetSounds();
    tap({565, 50});
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlayScene6");
    EXPECT_EQ(heard("sounds/Selection.mp3"), 1);

    // The test comes before the decrement, so with six names the body sees 4 down to 0 and the
    // unsigned index is never used after wrapping. The first tap leaves Level 6 for chain[4].
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
        answerAdvert();
        tap({565, 160});
        wait(1.0);
        EXPECT_EQ(sceneName(), chain[i]);
    }
    answerAdvert();
    tap({565, 160});
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlaySceneSelection");
}

}  // namespace
