// The grown-ups' gate and corner on the main menu, as a child and a parent
// meet them: "more fun" and the padlock in the corner bring up a sum; while
// it is up nothing behind it answers a touch; a wrong answer or the cross
// sends nothing; the right one sends the store link once, or opens the
// corner, whose switches silence the music and the effects for good.
#include <set>

#include "MenuFixture.h"
#include "bridge/MoreAppsLink.h"
#include "engine/core/services/Settings.h"
#include "scenes/MainMenu.h"
#include "toolkit/GateQuestion.h"
#include "toolkit/Music.h"

using namespace engine;

namespace {

constexpr Vec2 kPlayAt{116, 562};
constexpr Vec2 kMoreAppsAt{140, 90};
constexpr Vec2 kPadlockAt{590, 910};  // the main menu's top right corner
constexpr const char* kMusic = "sounds/bg.mp3";

class GrownUpsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Director::instance().runWithScene(MainMenu::createScene());
        frames(1);
    }
    std::string moreAppsMessage() const {
        return "{\"calling_method_name\":\"loadMoreApp\",\"calling_method_params\":{\"bundleid\":\"" +
               std::string(kDefaultMoreAppsLink) + "\"}}";
    }
    void tapPicture(const std::string& picture) {
        Node* node = find(picture, panel());
        ASSERT_NE(node, nullptr) << picture;
        tap(centreOf(node));
    }
    static GrownUpPanel* panel() { return panelUp<GrownUpPanel>(); }
    GrownUpsCorner* openCorner() {
        tap(kPadlockAt);
        if (!answerGate(true)) return nullptr;
        return panelUp<GrownUpsCorner>();
    }
};

TEST_F(GrownUpsTest, TheGateAsksATwoDigitSumWithThreeAnswersAndSwallowsEveryTouchBeneath) {
    tap(kMoreAppsAt);
    auto* gate = panelUp<GrownUpGate>();
    ASSERT_NE(gate, nullptr);
    // What the card shows: two numbers of two figures, three answer buttons,
    // each showing (in figures) the number it answers, one of them the sum.
    std::vector<int> numbers;
    for (Node* piece : gate->getChildren())
        if (piece->getTag() >= 0) numbers.push_back(shownNumber(piece));
    ASSERT_EQ(numbers.size(), 2u);
    for (int n : numbers) {
        EXPECT_GE(n, 10);
        EXPECT_LE(n, 99);
    }
    ASSERT_EQ(gate->answerButtons().size(), 3u);
    std::set<int> answers;
    for (MenuItemImage* button : gate->answerButtons()) {
        EXPECT_EQ(button->getTag(), shownNumber(button->getChildren().front())) << "the tag is what it shows";
        EXPECT_GE(button->getContentSize().width, 88) << "big enough for a finger";
        answers.insert(button->getTag());
    }
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers.count(numbers[0] + numbers[1]), 1u);

    // The play button and "more fun" lie under the shade: nothing happens.
    for (int i = 0; i < 3; ++i) {
        tap(kPlayAt);
        tap(kMoreAppsAt);
        tap({320, 100});
    }
    wait(1.0);
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_FALSE(Director::instance().isInTransition());
    EXPECT_TRUE(received("loadMoreApp").empty());
    EXPECT_EQ(panelUp<GrownUpGate>(), gate) << "still the one gate";
}

struct Leaving {
    const char* name;
    bool answersRight;  // else a wrong answer; both else the cross
    bool closes;
};
void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }

class GateLeavingTest : public GrownUpsTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(GateLeavingTest, OnlyTheRightAnswerSendsTheLinkAndEveryWayOutTakesThePanelAway) {
    const Leaving& c = GetParam();
    tap(kMoreAppsAt);
    ASSERT_NE(panelUp<GrownUpGate>(), nullptr);
    const int clicks = heard(kClick);
    if (c.closes)
        tapPicture("grownUps/buttons/close.png");
    else
        ASSERT_TRUE(answerGate(c.answersRight));
    EXPECT_EQ(heard(kClick), clicks + 1);
    EXPECT_EQ(received("loadMoreApp"),
              c.answersRight && !c.closes ? std::vector<std::string>{moreAppsMessage()} : std::vector<std::string>{});
    frames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(find("grownUps/card.png"), nullptr) << "gone from the tree";
    // The menu answers again: play leads to the map.
    tap(kPlayAt);
    EXPECT_TRUE(waitUntil([] { return sceneName() == "GamePlaySceneSelection"; }, 1.0));
    EXPECT_EQ(received("loadMoreApp").size(), c.answersRight && !c.closes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, GateLeavingTest,
                         ::testing::Values(Leaving{"RightAnswer", true, false}, Leaving{"WrongAnswer", false, false},
                                           Leaving{"Cross", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GrownUpsTest, EachVisitToTheGateAsksAfreshAndTheSameSeedAsksTheSameQuestions) {
    auto asked = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < 6; ++i) {
            tap(kMoreAppsAt);
            out.push_back(panelUp<GrownUpGate>()->question().logLine());
            answerGate(false);
            frames(1);
        }
        return out;
    };
    Director::instance().random().reseed(7);
    const auto first = asked();
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 1u);
    Director::instance().random().reseed(7);
    EXPECT_EQ(asked(), first);
    // The log says what was asked, answers in the order shown.
    EXPECT_EQ(traced("log grown-ups' gate: " + first.front()), 2);
}

TEST_F(GrownUpsTest, AWrongAnswerAtThePadlockOpensNoCorner) {
    tap(kPadlockAt);
    ASSERT_TRUE(answerGate(false));
    frames(1);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(GrownUpsTest, TheCornersSwitchesSilenceTheMusicTheEffectsAndTheVoiceAndTheNextStartHonoursThem) {
    ASSERT_EQ(audio_->music().size(), 1u);
    GrownUpsCorner* corner = openCorner();
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->switches().size(), 3u);
    MenuItemImage* music = corner->switches()[0];
    MenuItemImage* effects = corner->switches()[1];
    MenuItemImage* voice = corner->switches()[2];
    EXPECT_EQ(music->picture(), "grownUps/buttons/music_on.png");
    EXPECT_EQ(effects->picture(), "grownUps/buttons/effects_on.png");
    EXPECT_EQ(voice->picture(), "grownUps/buttons/voice_on.png");

    // A line being spoken stops when the voice is switched off, and no other comes.
    ASSERT_GT(Music().playVoice("voice/start_s1.mp3"), 0);
    tap(centreOf(voice));
    EXPECT_TRUE(Settings::instance().getBool(kVoiceMuteKey, false));
    ASSERT_FALSE(audio_->voices().empty());
    EXPECT_TRUE(audio_->voices().back().stopped);
    EXPECT_EQ(voice->picture(), "grownUps/buttons/voice_off.png");
    EXPECT_EQ(Music().playVoice("voice/start_s1.mp3"), 0);

    tap(centreOf(music));
    EXPECT_TRUE(Settings::instance().getBool(kMusicMuteKey, false));
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying()) << "the tune stops at once";
    EXPECT_EQ(music->picture(), "grownUps/buttons/music_off.png");

    tap(centreOf(effects));
    EXPECT_TRUE(Settings::instance().getBool(kEffectsMuteKey, false));
    EXPECT_EQ(effects->picture(), "grownUps/buttons/effects_off.png");
    const int clicks = heard(kClick);
    tapPicture("grownUps/buttons/close.png");
    EXPECT_EQ(heard(kClick), clicks) << "effects off: the cross is not heard";

    // The next start: a new menu, no tune, no welcome.
    frames(1);
    forgetSounds();
    const std::size_t tunes = audio_->music().size();
    Director::instance().replaceScene(MainMenu::createScene());
    wait(1.0);
    EXPECT_EQ(audio_->music().size(), tunes);
    EXPECT_EQ(heard("sounds/welcome.mp3"), 0);

    // And back on: the tune the menu asked for starts again.
    corner = openCorner();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->switches()[0]->picture(), "grownUps/buttons/music_off.png") << "it shows what is stored";
    const std::size_t before = audio_->music().size();
    tap(centreOf(corner->switches()[0]));
    tap(centreOf(corner->switches()[1]));
    tap(centreOf(corner->switches()[2]));
    EXPECT_FALSE(Settings::instance().getBool(kMusicMuteKey, true));
    EXPECT_FALSE(Settings::instance().getBool(kEffectsMuteKey, true));
    EXPECT_FALSE(Settings::instance().getBool(kVoiceMuteKey, true));
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->music().size(), before + 1);
    EXPECT_NE(audio_->music().back().find(kMusic), std::string::npos) << audio_->music().back();
}

TEST_F(GrownUpsTest, TheCornersLinkSendsTheStoreLinkOnceAndClosesTheCorner) {
    ASSERT_NE(openCorner(), nullptr);
    EXPECT_TRUE(received("loadMoreApp").empty()) << "passing the gate to the corner sends nothing";
    tapPicture("mainMenu/more_fun.png");
    EXPECT_EQ(received("loadMoreApp"), std::vector<std::string>{moreAppsMessage()});
    frames(1);
    EXPECT_EQ(panel(), nullptr);
}

// The question on its own, over many draws of the engine's source.
TEST(GateQuestionTest, EveryQuestionIsATwoDigitSumWithOneRightAnswerAmongThreeInEveryPlace) {
    Random random(3);
    std::set<std::size_t> places;
    for (int i = 0; i < 500; ++i) {
        const GateQuestion q = makeGateQuestion(random);
        SCOPED_TRACE(q.logLine());
        EXPECT_GE(q.left, 10);
        EXPECT_LE(q.left, 99);
        EXPECT_GE(q.right, 10);
        EXPECT_LE(q.right, 99);
        ASSERT_LT(q.correct, 3u);
        EXPECT_EQ(q.answers[q.correct], q.left + q.right);
        EXPECT_EQ(std::set<int>(q.answers.begin(), q.answers.end()).size(), 3u);
        for (int a : q.answers) {
            EXPECT_GE(a, 10) << "every answer has two figures, like the sum";
            EXPECT_LE(a, 99);
        }
        places.insert(q.correct);
    }
    EXPECT_EQ(places.size(), 3u);
}

}  // namespace
