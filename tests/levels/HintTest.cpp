// A child who stalls gets a hint: every level and the photo scene played on
// the clock with nobody touching. The first hint comes 8 s after the game
// started to wait, the next ones 15 s apart, three a task at most; a touch
// takes the hand away at once and the 8 s start again. No hint while the
// start card is down, an advert covers the level or a fade runs.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "GameDriver.h"
#include "PhotoFixture.h"
#include "engine/core/graph/Transition.h"
#include "engine/core/services/Settings.h"
#include "scenes/GamePlayScene2.h"
#include "scenes/GamePlayScene3.h"
#include "scenes/GamePlayScene4.h"
#include "scenes/GamePlayScene5.h"
#include "scenes/GamePlayScene6.h"
#include "scenes/GamePlaySceneSnapShot.h"
#include "scenes/GamePlaySceneT3.h"
#include "toolkit/Music.h"

using namespace engine;

namespace {

constexpr double kOpening = 11.25;  // the start card's run, until the first tool is offered
constexpr double kFirst = 8, kAgain = 15;
constexpr double kFrame = 1.0 / 60;
constexpr const char* kHand = "hints/hand.png";

// The share of a box's pixels whose brightness differs by a fifth or more
// between two pictures of the same frame; the box is in design space. The
// hand's box is a glove and its corners: measured, the glove with its dark
// halo stands out over 0.18 of its box on the worst spot of every room (the
// white coat, light grass); the same glove with a faint halo (10 wide at
// 45 %) only 0.12.
constexpr double kStandsOut = 0.15;
double standsOut(const Image& a, const Image& b, const Rect& box) {
    const double sx = a.width / 640.0, sy = a.height / 960.0;
    const int x0 = std::max(0, static_cast<int>(box.origin.x * sx));
    const int x1 = std::min(a.width, static_cast<int>((box.origin.x + box.size.width) * sx));
    const int y0 = std::max(0, static_cast<int>((960 - box.origin.y - box.size.height) * sy));
    const int y1 = std::min(a.height, static_cast<int>((960 - box.origin.y) * sy));
    auto luma = [](const Image& im, int x, int y) {
        const std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4];
        return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
    };
    int clear = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) clear += std::abs(luma(a, x, y) - luma(b, x, y)) >= 0.2;
    return all ? static_cast<double>(clear) / all : 0;
}

struct HintSeen {
    double at;
    std::string scene, what, gesture, path;
    long task, count;
    Vec2 where;
};

std::string text(const TraceFields& fields, const std::string& key) {
    for (const auto& [k, v] : fields)
        if (k == key && std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    return "";
}
double number(const TraceFields& fields, const std::string& key) {
    for (const auto& [k, v] : fields) {
        if (k != key) continue;
        if (std::holds_alternative<double>(v)) return std::get<double>(v);
        if (std::holds_alternative<std::int64_t>(v)) return static_cast<double>(std::get<std::int64_t>(v));
    }
    return -1;
}

// Each level's first task waits on tool 1, where the level's table puts it.
struct LevelCase {
    const char* name;
    Scene* (*make)();
    const char* line;  // the hint line of task 1
    Vec2 firstTool;    // where the hand presses
    const char* what;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

const std::array<LevelCase, 6> kLevels{{
    {"Level1", &GamePlaySceneT3::createScene, "voice/hint_s1_t1.mp3", {114, 792}, "tool 1"},
    {"Level2", &GamePlayScene2::createScene, "voice/hint_s2_t1.mp3", {96, 790}, "tool 1"},
    {"Level3", &GamePlayScene3::createScene, "voice/hint_s3_t1.mp3", {104, 732}, "tool 1"},
    {"Level4", &GamePlayScene4::createScene, "voice/hint_s4_t1.mp3", {94, 750}, "tool 1"},
    {"Level5", &GamePlayScene5::createScene, "voice/hint_s5_t1.mp3", {98, 798}, "tool 1"},
    // Level 6 opens on the doctor's first bubble, tapped in its area.
    {"Level6", &GamePlayScene6::createScene, "voice/hint_s6_t1.mp3", {314, 712}, "doctor's bubble"},
}};

class HintTest : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        session_->listen([this](const std::string& event, const TraceFields& fields) {
            if (event == "voice") said_.push_back({now(), text(fields, "path"), text(fields, "text")});
            if (event != "hint") return;
            hints_.push_back({now(), text(fields, "scene"), text(fields, "what"), text(fields, "gesture"),
                              text(fields, "path"), static_cast<long>(number(fields, "task")),
                              static_cast<long>(number(fields, "count")),
                              {static_cast<float>(number(fields, "x")), static_cast<float>(number(fields, "y"))}});
        });
    }

    void open(Scene* (*make)(), bool answer = true) {
        Director::instance().runWithScene(make());
        if (answer) answerAdvert();
        wait(kOpening);
    }
    const Hints& hints() const {
        if (auto* level = dynamic_cast<LevelScene*>(sceneLayer())) return level->hints();
        return dynamic_cast<GamePlaySceneSnapShot*>(sceneLayer())->hints();
    }
    bool handShown() const { return hints().hand() && hints().hand()->isVisibleOnScreen(); }
    // Steps until the next hint is given (or `limit` seconds pass): the time it came, or -1.
    double nextHint(double limit) {
        const std::size_t before = hints_.size();
        return waitUntil([&] { return hints_.size() > before; }, limit) ? hints_.back().at : -1;
    }

    struct Said {
        double at;
        std::string path, words;
    };
    std::vector<HintSeen> hints_;
    std::vector<Said> said_;
};

class EveryLevel : public HintTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EveryLevel, AStalledChildIsShownTheFirstTaskThreeTimesThenLeftInPeace) {
    const LevelCase& c = GetParam();
    open(c.make);
    const double waiting = now();
    wait(kFirst + 2 * kAgain + 30);
    ASSERT_EQ(hints_.size(), 3u) << "three hints and no more";
    for (int i = 0; i < 3; ++i) {
        const HintSeen& h = hints_[static_cast<std::size_t>(i)];
        // The opening's end and the first frame that waits may be a frame or two apart.
        EXPECT_NEAR(h.at - waiting, kFirst + kAgain * i, 3 * kFrame) << "hint " << i + 1;
        if (i > 0) {
            EXPECT_NEAR(h.at - hints_[static_cast<std::size_t>(i - 1)].at, kAgain, kFrame / 2);
        }
        EXPECT_EQ(h.count, i + 1);
        EXPECT_EQ(h.task, 1);
        EXPECT_EQ(h.path, c.line);
        EXPECT_EQ(h.what, c.what);
        EXPECT_EQ(h.gesture, "press");
        // Level 5's first tool bobs by 7 as it waits.
        EXPECT_NEAR(h.where.x, c.firstTool.x, 1);
        EXPECT_NEAR(h.where.y, c.firstTool.y, 8);
    }
    EXPECT_FALSE(handShown()) << "the last hand has gone";
}

TEST_P(EveryLevel, TheFirstTouchTakesTheHandAwayAndTheWaitStartsAgain) {
    const LevelCase& c = GetParam();
    open(c.make);
    ASSERT_GT(nextHint(kFirst + 1), 0);
    wait(0.5);
    ASSERT_TRUE(handShown()) << "the hand shows its gesture";
    Sprite* hand = hints().hand();
    EXPECT_EQ(*pictureOf(hand), kHand);
    down({600, 600});
    EXPECT_FALSE(handShown()) << "gone the frame the finger came";
    wait(kFirst + 5);
    EXPECT_EQ(hints_.size(), 1u) << "a finger held on the screen is no stall";
    up({600, 600});
    const double lifted = now();
    ASSERT_GT(nextHint(kAgain + 1), 0);
    EXPECT_NEAR(hints_.back().at - lifted, kFirst, 2 * kFrame) << "8 s after the touch, not 15 after the last hint";
    EXPECT_EQ(hints_.back().count, 2);
}

TEST_P(EveryLevel, NoHintComesWhileTheAdvertCoversTheLevel) {
    const LevelCase& c = GetParam();
    open(c.make, /*answer=*/false);
    wait(40);
    EXPECT_TRUE(hints_.empty());
    answerAdvert();
    const double answered = now();
    ASSERT_GT(nextHint(kFirst + 1), 0);
    EXPECT_NEAR(hints_.back().at - answered, kFirst, 3 * kFrame);
}

// A child who cannot read hears what to do: each hint says its task's line,
// in words, on the voice channel; with the voice switched off the hand still
// comes and nothing is said.
TEST_P(EveryLevel, AHintSaysItsLineUnlessTheVoiceIsOff) {
    const LevelCase& c = GetParam();
    for (const bool voiceOff : {false, true}) {
        SCOPED_TRACE(voiceOff ? "voice off" : "voice on");
        Settings::instance().setBool(kVoiceMuteKey, voiceOff);
        hints_.clear();
        open(c.make);
        said_.clear();
        const double at = nextHint(kFirst + 1);
        ASSERT_GT(at, 0);
        EXPECT_TRUE(handShown());
        if (voiceOff) {
            EXPECT_TRUE(said_.empty()) << said_.front().path;
        } else {
            ASSERT_EQ(said_.size(), 1u);
            EXPECT_EQ(said_[0].path, c.line);
            EXPECT_FALSE(said_[0].words.empty());
            EXPECT_NEAR(said_[0].at, at, kFrame);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& level) { return std::string(level.param.name); });

TEST_F(HintTest, NoHintDuringTheStartCard) {
    Director::instance().runWithScene(GamePlaySceneT3::createScene());
    answerAdvert();
    const double built = now();
    ASSERT_GT(nextHint(kOpening + kFirst + 1), 0);
    EXPECT_NEAR(hints_.back().at - built, kOpening + kFirst, 2 * kFrame) << "the card's 11.25 s are not a stall";
}

// Level 1's toothbrush: the button, then the brush carried to her face.
TEST_F(HintTest, ADraggedToolIsCarriedToWhereItGoesAndRubbedThere) {
    open(&GamePlaySceneT3::createScene);
    tap({114, 792});
    const double pressed = now();
    ASSERT_GT(nextHint(kFirst + 2), 0);
    const HintSeen h = hints_.back();
    // The brush comes in for 1 s, then waits.
    EXPECT_NEAR(h.at - pressed, 1 + kFirst, 3 * kFrame);
    EXPECT_EQ(h.gesture, "carry");
    EXPECT_EQ(h.what, "toothbrush");
    EXPECT_EQ(h.task, 1);
    EXPECT_EQ(h.count, 1) << "pressed at once, its button needed none";
    EXPECT_EQ(h.path, "voice/hint_s1_t1.mp3");
    EXPECT_NEAR(h.where.x, 280, 1);
    EXPECT_NEAR(h.where.y, 792, 1);
    // The hand starts on the brush, travels right to her face and rubs there.
    Sprite* hand = hints().hand();
    const float startX = hand->getPosition().x;
    std::vector<float> xs;
    for (int i = 0; i < 200; ++i) {
        frames(1);
        xs.push_back(hand->getPosition().x);
    }
    const auto [lo, hi] = std::minmax_element(xs.begin() + 120, xs.end());
    EXPECT_GT(*lo, startX + 100) << "carried over to the face";
    EXPECT_GT(*hi - *lo, 40) << "and rubbed to and fro there";
    EXPECT_EQ(hand->getParent(), sceneLayer());
    EXPECT_GT(hand->getLocalZOrder(), 100) << "above the burst and everything else";
}

// Level 2's germs wander under the lens: the hand presses on one and follows it.
TEST_F(HintTest, AWanderingPieceIsFollowedByTheHand) {
    open(&GamePlayScene2::createScene);
    tap({96, 790});
    ASSERT_GT(nextHint(kFirst + 2), 0);
    EXPECT_EQ(hints_.back().what, "germ");
    EXPECT_EQ(hints_.back().gesture, "press");
    Sprite* hand = hints().hand();
    const Vec2 first = hand->getPosition();
    wait(1.0);
    const Vec2 later = hand->getPosition();
    EXPECT_GT(std::hypot(later.x - first.x, later.y - first.y), 30) << "it goes where the germ goes";
}

// Level 4: three hints for piece 1, then piece 2 is a task of its own.
TEST_F(HintTest, EachTaskHasItsOwnThree) {
    open(&GamePlayScene4::createScene);
    wait(kFirst + 2 * kAgain + 1);
    ASSERT_EQ(hints_.size(), 3u);
    tap({94, 750});
    wait(1.0);  // the piece flies, settles and piece 2 is armed
    const double armed = now();
    ASSERT_GT(nextHint(kFirst + 1), 0);
    EXPECT_NEAR(hints_.back().at - armed, kFirst, 3 * kFrame);
    EXPECT_EQ(hints_.back().task, 2);
    EXPECT_EQ(hints_.back().count, 1);
    EXPECT_EQ(hints_.back().path, "voice/hint_s4_t2.mp3");
    EXPECT_NEAR(hints_.back().where.y, 612, 1);
}

// No hint while a tool does its own work: Level 3's dryer blows for 5 s.
TEST_F(HintTest, NoHintWhileAToolWorksByItself) {
    open(&GamePlayScene3::createScene);
    // Task 1 and 2 played quickly: the bottle scrubbed over the mud, the cutter twice.
    tap({104, 732});
    wait(0.6);
    down({302, 732});
    for (int i = 0; i < 420; ++i) move({i % 2 ? 420.f : 440.f, 516});
    up({440, 516});
    const bool cutterArmed = waitUntil([&] { return layerAs<GamePlayScene3>()->tool(2)->isEnabled(); }, 3);
    ASSERT_TRUE(cutterArmed);
    tap(centreOf(layerAs<GamePlayScene3>()->tool(2)));
    ASSERT_GT(nextHint(kFirst + 1), 0);
    ASSERT_EQ(hints_.back().what, "cutter");
    // Two snips, and the dryer's button is armed; once pressed, the dryer
    // blows for 5 s by itself: no stall, and no hint until the net's button.
    const Vec2 cutter = hints_.back().where;
    tap(cutter);
    wait(2.05);
    tap(cutter);
    ASSERT_TRUE(waitUntil([&] { return layerAs<GamePlayScene3>()->tool(3)->isEnabled(); }, 10));
    hints_.clear();
    tap(centreOf(layerAs<GamePlayScene3>()->tool(3)));
    const double pressed = now();
    ASSERT_GT(nextHint(5 + kFirst + 1), 0);
    EXPECT_EQ(hints_.back().what, "tool 4");
    EXPECT_NEAR(hints_.back().at - pressed, 5 + kFirst, 3 * kFrame) << "the net's button is armed 5 s after the press";

    // The net comes in for 1 s; the hand carries it so that its hoop, 35
    // right of and 35 above its middle, lands on the first ladybird.
    tap(hints_.back().where);
    ASSERT_GT(nextHint(1 + kFirst + 1), 0);
    EXPECT_EQ(hints_.back().what, "net");
    EXPECT_EQ(hints_.back().gesture, "carry");
    wait(2.5);  // into the rub
    const Vec2 hand = hints().hand()->getPosition();
    const Vec2 ladybird{368.7f - 35, 536 - 35};
    EXPECT_NEAR(hand.y, ladybird.y, 1);
    EXPECT_NEAR(hand.x, ladybird.x, 35) << "rubbing to and fro over it";
}

// Level 5's magnifier: the germs are pressed one by one; once all are
// popped the task still waits for a touch anywhere, and the magnifier is shown.
TEST_F(HintTest, TheMagnifiersGermsAndThenTheMagnifierItself) {
    open(&GamePlayScene5::createScene);
    tap({98, 798});
    ASSERT_GT(nextHint(1 + kFirst + 1), 0);
    EXPECT_EQ(hints_.back().what, "germ");
    std::vector<Vec2> germs;
    for (const char* picture : {"scene5/magnifier/3.png", "scene5/magnifier/4.png", "scene5/magnifier/5.png"})
        germs.push_back(centreOf(find(picture)));
    for (Vec2 germ : germs) tap(germ);  // all three before the first pop's cue
    ASSERT_GT(nextHint(1 + kFirst + 1), 0);
    EXPECT_EQ(hints_.back().what, "magnifier");
    EXPECT_NEAR(hints_.back().where.x, 482, 1);
    EXPECT_NEAR(hints_.back().where.y, 516, 1);
    tap({300, 300});
    ASSERT_TRUE(waitUntil([&] { return layerAs<GamePlayScene5>()->tool(2)->isEnabled(); }, 3)) << "the task ended";
}

// After the eleventh bubble the camera arrow throbs and the line says what it is for.
TEST_F(HintTest, AfterTheConversationTheCameraArrowThrobs) {
    open(&GamePlayScene6::createScene);
    auto* level = layerAs<GamePlayScene6>();
    constexpr std::array<Vec2, 2> kArea{{{314, 712}, {174, 300}}};  // the doctor's, the girl's
    constexpr std::array<int, 11> kSide{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int n = 1; n <= 11; ++n) {
        ASSERT_TRUE(waitUntil([&] { return level->turnArmed(n); }, 10)) << "turn " << n;
        tap(kArea[static_cast<std::size_t>(kSide[static_cast<std::size_t>(n - 1)])]);
    }
    hints_.clear();
    ASSERT_GT(nextHint(20), 0);
    EXPECT_EQ(hints_.back().what, "camera arrow");
    EXPECT_EQ(hints_.back().gesture, "pulse");
    EXPECT_EQ(hints_.back().path, "voice/hint_s6_photo.mp3");
    EXPECT_NEAR(hints_.back().where.x, 565, 1);
    EXPECT_NEAR(hints_.back().where.y, 50, 1);
    Node* arrow = button("next_btn.png");
    float largest = 1;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        largest = std::max(largest, arrow->getScale());
    }
    EXPECT_GT(largest, 1.1f) << "it throbs";
    down({300, 500});
    EXPECT_FLOAT_EQ(arrow->getScale(), 1.0f) << "and stops at the first touch, as it was";
    up({300, 500});
}

// A photo that could not be written gives Level 6 back, touches and all:
// the hand must still go at the first touch.
TEST_F(HintTest, AfterAFailedPhotoATouchStillTakesTheHandAway) {
    open(&GamePlayScene6::createScene);
    std::filesystem::create_directories(photoFile());  // a folder where the photo goes
    std::ofstream(photoFile() / "keep") << "x";
    tap({565, 50});
    frames(1);  // the capture reports its failure
    ASSERT_EQ(sceneName(), "GamePlayScene6");
    ASSERT_GT(nextHint(kFirst + 1), 0);
    EXPECT_EQ(hints_.back().what, "doctor's bubble");
    wait(0.5);
    ASSERT_TRUE(handShown());
    down({600, 600});
    EXPECT_FALSE(handShown());
    up({600, 600});
    const double lifted = now();
    ASSERT_GT(nextHint(kAgain + 1), 0);
    EXPECT_NEAR(hints_.back().at - lifted, kFirst, 2 * kFrame);
}

TEST_F(HintTest, ThePhotoSceneShowsTheCameraAfterItsFade) {
    writePhoto(640, 960, 40, 160, 90);
    Director::instance().runWithScene(GamePlaySceneSnapShot::createScene());
    wait(1);
    hints_.clear();
    Director::instance().replaceScene(TransitionFade::create(0.8, GamePlaySceneSnapShot::createScene()));
    const double fading = now();
    ASSERT_GT(nextHint(kFirst + 2), 0);
    const HintSeen h = hints_.back();
    EXPECT_GE(h.at - fading, 0.8 + kFirst - 2 * kFrame) << "the fade is no stall";
    EXPECT_EQ(h.scene, "GamePlaySceneSnapShot");
    EXPECT_EQ(h.what, "camera");
    EXPECT_EQ(h.path, "voice/hint_photo.mp3");
    EXPECT_NEAR(h.where.x, 90, 1);
    // The camera bobs up to 6 points while the child waits; the hand presses
    // it where it is.
    EXPECT_NEAR(h.where.y, 610, 6 + 1);
    EXPECT_TRUE(handShown());
}

// The hand must stand out wherever it lies: on every level's room, light or
// dark, and on what is drawn in it. Swept over the whole screen, each place
// drawn with and without the hand: a good share of the hand's box must
// differ clearly from what lies under it (its white where the room is dark,
// its ink outline and halo where the room is light).
TEST_P(EveryLevel, TheHandStandsOutWhereverItLies) {
    const LevelCase& c = GetParam();
    output(320, 480);
    open(c.make);
    ASSERT_GT(nextHint(kFirst + 1), 0);
    Sprite* hand = hints().hand();
    ASSERT_TRUE(hand);
    double weakest = 1;
    Vec2 weakestAt;
    for (float x = 40; x < 640; x += 100)
        for (float y = 160; y < 960; y += 100) {
            hand->setPosition({x, y});
            hand->setScale(1);
            hand->setVisible(true);
            const Image with = screenshot();
            hand->setVisible(false);
            const Image without = screenshot();
            const double share = standsOut(with, without, sceneBox(hand));
            if (share < weakest) {
                weakest = share;
                weakestAt = {x, y};
            }
        }
    std::cout << "[ contrast ] " << c.name << ": at least " << weakest << " of the hand's box stands out (at "
              << weakestAt.x << ", " << weakestAt.y << ")\n";
    EXPECT_GE(weakest, kStandsOut) << "at " << weakestAt.x << ", " << weakestAt.y;
}

}  // namespace
