// Level 6 played on the clock as a child plays it: the start card, the
// eleven bubbles of the conversation, and the photo the next arrow takes.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "LevelTest.h"
#include "PhotoFixture.h"
#include "engine/core/graph/ParticleSystem.h"
#include "engine/core/graph/Transition.h"
#include "scenes/GamePlayScene6.h"
#include "scenes/GamePlaySceneSnapShot.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCamera = "sounds/camera.mp3";
constexpr const char* kIndicator = "scene6/indi.png";
constexpr const char* kFrame = "frame.png";
constexpr const char* kStartCard = "scene6/start screen/1.png";
constexpr Vec2 kAreaA{314, 712};  // the middle of the doctor's tap area
constexpr Vec2 kAreaB{174, 300};  // the middle of the girl's
constexpr double kFrameTime = 1.0 / 60;

class Level6Test : public LevelTest<GamePlayScene6, PhotoTest> {
protected:
    // Built, the host answering its advert at once.
    void start() {
        build();
        answerAdvert();
    }
    void build() { LevelTest::start(); }
    void built() override {
        // Bubble A and tap area A share a picture, as do bubble B and tap
        // area B, and both indicators; they are told apart by where they stand.
        bubbleA_ = at("scene6/popups/1.png", {378, 720});
        bubbleB_ = at("scene6/popups/3.png", {280, 336});
        indicator1_ = at(kIndicator, {472, 732});
        indicator2_ = at(kIndicator, {310, 330});
        ASSERT_TRUE(bubbleA_ && bubbleB_ && indicator1_ && indicator2_);
    }
    void startAndOpen() {
        start();
        wait(kOpening - now() + 0.05);
        ASSERT_TRUE(level_->turnArmed(1));
    }
    static Sprite* at(const std::string& picture, Vec2 position) {
        for (Node* n : findAll(picture))
            if (n->getPosition() == position) return dynamic_cast<Sprite*>(n);
        return nullptr;
    }
    // Plays turn after turn from the first, each to its end.
    void playTurns(int count) {
        static constexpr std::array<double, 11> reading{2, 2, 2, 2, 3.5, 3.8, 4, 4, 2.8, 2.8, 2.5};
        static constexpr std::array<bool, 11> girls{false, false, true, false, false, false,
                                                    false, false, false, false, true};
        for (int n = 1; n <= count; ++n) {
            tap(girls[n - 1] ? kAreaB : kAreaA);
            wait(reading[n - 1] + 0.8);
        }
    }
    Sprite* indicator(int n) const { return n == 1 ? indicator1_ : indicator2_; }
    int armedTurns() const {
        int armed = 0;
        for (int n = 1; n <= 11; ++n) armed += level_->turnArmed(n);
        return armed;
    }
    // The writable folder's photo name is taken by a folder: no capture can be put there.
    void blockThePhoto() {
        fs::create_directories(photoFile());
        std::ofstream(photoFile() / "keep") << "x";
    }

    Sprite* bubbleA_ = nullptr;
    Sprite* bubbleB_ = nullptr;
    Sprite* indicator1_ = nullptr;
    Sprite* indicator2_ = nullptr;
};

// --- the room ---------------------------------------------------------------

struct Piece {
    const char* picture;
    Vec2 at;
    Vec2 anchor;
    float scale;
    bool visible;
};

TEST_F(Level6Test, TheWaitingRoomStandsAsBuilt) {
    build();
    const std::array<Piece, 9> pieces{{
        {"scene6/blink/eye.png", {311, 737}, {0.5f, 0.5f}, 1, true},
        {"scene6/popups/1.png", {378, 720}, {0, 0}, 0, true},
        {"scene6/popups/3.png", {280, 336}, {1, 0}, 0, true},
        {"scene6/hands/arm.png", {417, 626}, {0.5f, 0.5f}, 1, true},
        {"scene6/hands/hand.png", {441, 694}, {0.5f, 0.5f}, 1, true},
        {kIndicator, {472, 732}, {0.5f, 0.5f}, 0.45f, false},
        {kIndicator, {310, 330}, {0.5f, 0.5f}, 0.4f, false},
        {"scene6/popups/1.png", {314, 712}, {0.5f, 0.5f}, 1.1f, false},
        {"scene6/popups/3.png", {174, 300}, {0.5f, 0.5f}, 1.1f, false},
    }};
    for (const Piece& p : pieces) {
        SCOPED_TRACE(std::string(p.picture) + " at " + std::to_string(p.at.x) + "," + std::to_string(p.at.y));
        Sprite* s = at(p.picture, p.at);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getParent(), level_);
        EXPECT_EQ(s->getLocalZOrder(), 1);
        EXPECT_EQ(s->getAnchorPoint(), p.anchor);
        EXPECT_FLOAT_EQ(s->getScaleX(), p.scale);
        EXPECT_FLOAT_EQ(s->getScaleY(), p.scale);
        EXPECT_EQ(s->isVisible(), p.visible);
    }
    EXPECT_EQ(find(kStartCard)->getLocalZOrder(), 15);

    // The eye blinks: closed lids fade in and out; the pointers jiggle 7 points sideways.
    Node* eye = find("scene6/blink/eye.png");
    bool open = false, closed = false;
    float rightmost = 0;
    for (int i = 0; i < 200; ++i) {
        frames(1);
        open |= eye->getOpacity() == 0;
        closed |= eye->getOpacity() == 255;
        rightmost = std::max(rightmost, indicator1_->getPosition().x);
        EXPECT_GE(indicator2_->getPosition().x, 310 - 0.01f);
        EXPECT_LE(indicator2_->getPosition().x, 317 + 0.01f);
    }
    EXPECT_TRUE(open && closed);
    EXPECT_NEAR(rightmost, 479, 0.01);
}

// --- the conversation -------------------------------------------------------

TEST_F(Level6Test, TheFirstTurnIsArmedAsTheStartCardLeavesAndNotBefore) {
    start();
    // Taps on the doctor's bubble while the card is up do nothing.
    for (double t : {1.0, 6.0, 11.0}) {
        wait(t - now());
        tap(kAreaA);
        EXPECT_EQ(bubbleA_->getScale(), 0) << t << " s";
    }
    EXPECT_FALSE(indicator1_->isVisible());
    ASSERT_TRUE(waitUntil([&] { return indicator1_->isVisible(); }, 1.0));
    EXPECT_NEAR(now(), kOpening, kFrameTime + 1e-6);
    EXPECT_TRUE(level_->turnArmed(1));
    EXPECT_EQ(armedTurns(), 1);
    EXPECT_FALSE(indicator2_->isVisible());
    EXPECT_EQ(find(kStartCard)->getPosition(), (Vec2{354, 1284}));
}

struct TurnCase {
    Vec2 tap;
    char bubble;  // 'A' the doctor's, 'B' the girl's
    const char* shows;
    double reading;
    int hidden;  // indicator 1 or 2
    int next;    // 0: the conversation is over
};

TEST_F(Level6Test, ElevenTurnsShowTheBubblesInTheirOrderEachForItsReadingTime) {
    startAndOpen();
    const std::array<TurnCase, 11> turns{{
        {kAreaA, 'A', "scene6/popups/1.png", 2.0, 1, 1},
        {kAreaA, 'A', "scene6/popups/2.png", 2.0, 1, 2},
        {kAreaB, 'B', "scene6/popups/3.png", 2.0, 2, 1},
        {kAreaA, 'A', "scene6/popups/4.png", 2.0, 1, 1},
        {kAreaA, 'A', "scene6/popups/5.png", 3.5, 1, 1},
        {kAreaA, 'A', "scene6/popups/6.png", 3.8, 1, 1},
        {kAreaA, 'A', "scene6/popups/7.png", 4.0, 1, 1},
        {kAreaA, 'A', "scene6/popups/8.png", 4.0, 1, 1},
        {kAreaA, 'A', "scene6/popups/9.png", 2.8, 1, 1},
        {kAreaA, 'A', "scene6/popups/10.png", 2.8, 1, 2},
        {kAreaB, 'B', "scene6/popups/11.png", 2.5, 2, 0},
    }};
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const TurnCase& turn = turns[i];
        const int n = static_cast<int>(i) + 1;
        SCOPED_TRACE("turn " + std::to_string(n));
        Sprite* bubble = turn.bubble == 'A' ? bubbleA_ : bubbleB_;
        ASSERT_TRUE(level_->turnArmed(n));
        forgetSounds();
        down(turn.tap);
        const double tapped = now();
        EXPECT_FALSE(level_->turnArmed(n));
        EXPECT_FALSE(indicator(turn.hidden)->isVisible());
        EXPECT_EQ(bubble->picture(), turn.shows);
        // Frame by frame from the tap: grown after 0.5 s, up until the
        // reading time is over, shrunk 0.5 s later.
        const auto reading = static_cast<std::uint64_t>(std::lround(turn.reading * 60));
        up(turn.tap);
        frames(28);
        EXPECT_LT(bubble->getScale(), 1.0f);
        frames(1);
        EXPECT_FLOAT_EQ(bubble->getScale(), 1.0f) << "grown in 0.5 s";
        frames(reading - 30);
        EXPECT_FLOAT_EQ(bubble->getScale(), 1.0f) << "up for its whole reading time";
        frames(1);
        EXPECT_LT(bubble->getScale(), 1.0f);
        frames(29);
        EXPECT_FLOAT_EQ(bubble->getScale(), 0.0f) << "shrunk in 0.5 s";

        ASSERT_TRUE(waitUntil([&] { return heard(kCompletion) == 1; }, 1.0));
        EXPECT_NEAR(now() - tapped, turn.reading + 0.75, kFrameTime + 1e-6);
        EXPECT_EQ(armedTurns(), turn.next ? 1 : 0);
        if (turn.next) {
            EXPECT_TRUE(level_->turnArmed(n + 1));
            EXPECT_TRUE(indicator(turn.next)->isVisible());
        }
        EXPECT_EQ(indicator1_->isVisible(), turn.next == 1);
        EXPECT_EQ(indicator2_->isVisible(), turn.next == 2);
    }
    // The conversation is over: nothing answers any more.
    forgetSounds();
    for (Vec2 p : {kAreaA, kAreaB}) {
        tap(p);
        wait(5);
    }
    EXPECT_EQ(heard(kCompletion), 0);
    EXPECT_EQ(bubbleA_->getScale(), 0);
    EXPECT_EQ(bubbleB_->getScale(), 0);
    EXPECT_EQ(bubbleA_->picture(), "scene6/popups/10.png");
    EXPECT_EQ(bubbleB_->picture(), "scene6/popups/11.png");
}

TEST_F(Level6Test, OnlyTheArmedTurnsTapAreaAnswersAndOnlyOnce) {
    startAndOpen();
    // The girl's place, and just beyond the left edge of the doctor's tap
    // area (its picture is 250 wide, scaled by 1.1 about x = 314).
    for (Vec2 p : {kAreaB, Vec2{175, 712}, Vec2{314, 605}, Vec2{454, 712}}) {
        tap(p);
        EXPECT_EQ(bubbleA_->getScale(), 0) << p.x << "," << p.y;
        EXPECT_TRUE(level_->turnArmed(1));
    }
    // Just inside it: only a tap area scaled by 1.1 reaches here.
    tap({178, 712});
    EXPECT_FALSE(level_->turnArmed(1));
    // While the bubble is up, taps anywhere do nothing more.
    forgetSounds();
    for (int i = 0; i < 4; ++i) {
        wait(0.5);
        tap(kAreaA);
        tap(kAreaB);
    }
    ASSERT_TRUE(waitUntil([&] { return heard(kCompletion) > 0; }, 2.0));
    wait(3);
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_TRUE(level_->turnArmed(2));
    EXPECT_EQ(armedTurns(), 1);
    // Turn 2 is the doctor's again: the girl's place does nothing.
    tap(kAreaB);
    EXPECT_TRUE(level_->turnArmed(2));
}

// Each speaker stands where her turn is tapped: a child who taps the girl's
// face, or the doctor's, when her pointer shows is answered. The faces are
// where the waiting room draws them; the tap areas are the hidden bubbles'
// boxes, 1.1 times "scene6/popups/3.png" (260 x 190) round (174, 300) and
// "scene6/popups/1.png" (250 x 190) round (314, 712).
TEST_F(Level6Test, TappingTheSpeakersFaceAnswersHerTurn) {
    output(640, 960);
    constexpr Vec2 kGirlsFace{165, 295}, kDoctorsFace{311, 720};
    for (auto [face, middle, w, h] : {std::tuple{kGirlsFace, kAreaB, 260.0f, 190.0f},
                                      std::tuple{kDoctorsFace, kAreaA, 250.0f, 190.0f}}) {
        EXPECT_LT(std::abs(face.x - middle.x), 1.1f * w / 2);
        EXPECT_LT(std::abs(face.y - middle.y), 1.1f * h / 2);
    }
    startAndOpen();
    const Image room = screenshot();
    // Skin, not the white coat the girl's taps used to land on.
    for (Vec2 face : {kGirlsFace, kDoctorsFace}) {
        SCOPED_TRACE(std::to_string(face.x) + "," + std::to_string(face.y));
        const auto [r, g, b] = pixelAt(room, face);
        EXPECT_GT(r, 200);
        EXPECT_GT(r, g + 15);
        EXPECT_GT(g, b + 10);
    }
    tap(kDoctorsFace);
    wait(2.8);
    tap(kDoctorsFace);
    wait(2.8);
    ASSERT_TRUE(level_->turnArmed(3));
    ASSERT_TRUE(indicator2_->isVisible());
    forgetSounds();
    tap(kGirlsFace);
    EXPECT_FALSE(level_->turnArmed(3));
    wait(0.5);
    EXPECT_FLOAT_EQ(bubbleB_->getScale(), 1.0f) << "her bubble says what she says";
    wait(2.0 + 0.75);
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_TRUE(level_->turnArmed(4));
}

// The pointers are yellow hands on a white halo: seen on the wall, on the
// coat and on the desk alike. Each points left, at the one who speaks.
TEST_F(Level6Test, EachPointerStandsOutAndPointsAtItsSpeaker) {
    output(640, 960);
    startAndOpen();
    indicator2_->setVisible(true);
    const Image room = screenshot();
    for (Sprite* pointer : {indicator1_, indicator2_}) {
        const Rect box = pointer->getBoundingBox();
        int yellow = 0, total = 0;
        for (float x = box.minX(); x < box.maxX(); x += 2)
            for (float y = box.minY(); y < box.maxY(); y += 2) {
                const auto [r, g, b] = pixelAt(room, {x, y});
                yellow += r > 220 && g > 160 && b < 110;
                ++total;
            }
        EXPECT_GT(yellow * 10, total) << "at least a tenth of its box is the yellow hand";
    }
    // Both speakers are to the left of their pointers.
    EXPECT_LT(165, indicator2_->getBoundingBox().minX());
    EXPECT_LT(311, indicator1_->getBoundingBox().minX());
}

// --- the photo --------------------------------------------------------------

TEST_F(Level6Test, TheNextArrowTakesThePhotoAtOnceOfWhatIsOnScreenInItsFrame) {
    output(640, 960);
    startAndOpen();
    tap(kAreaA);
    wait(1.0);  // turn 1's bubble is up
    forgetSounds();
    tap(kNextArrow);
    // The frame the capture took is this one.
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_EQ(heard(kCamera), 1);
    EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), 0u) << "no touch reaches the level any more";
    Node* frame = find(kFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(frame->getLocalZOrder(), 10);
    EXPECT_FALSE(button("next_btn.png")->isVisible());
    EXPECT_FALSE(button("back_btn.png")->isVisible());
    EXPECT_FLOAT_EQ(bubbleA_->getScale(), 1.0f);
    const Image shown = screenshot();
    button("back_btn.png")->setVisible(true);
    const Image withArrow = screenshot();
    button("back_btn.png")->setVisible(false);

    frames(1);
    const auto photo = readPng(photoFile());
    ASSERT_TRUE(photo.has_value()) << "the capture is in the writable folder";
    EXPECT_EQ(photo->width, 640);
    EXPECT_EQ(photo->height, 960);
    EXPECT_TRUE(photo->rgba == shown.rgba) << "the photo is the frame as drawn: bubble, frame, no arrows";
    EXPECT_FALSE(photo->rgba == withArrow.rgba);

    // Only now, the capture done, the photo scene fades in, over 0.8 s.
    auto* fade = dynamic_cast<TransitionFade*>(Director::instance().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.8);
    EXPECT_EQ(sceneName(), "GamePlaySceneSnapShot");
    EXPECT_EQ(scenes_.back(), "GamePlaySceneSnapShot");
}

// The photo scene shows the frame the capture read back, and holds it once:
// the photo's texture shares the capture's pixels while both are about, and
// is left their only holder once the capture lets go of them.
TEST_F(Level6Test, ThePhotoSceneShowsTheCapturedFrameItselfNotACopyOfIt) {
    output(640, 960);
    startAndOpen();
    tap(kAreaA);
    wait(1.0);
    tap(kNextArrow);
    const Image shown = screenshot();
    frames(1);  // the capture reports back; the photo scene is made
    ASSERT_EQ(sceneName(), "GamePlaySceneSnapShot");
    auto* photoScene = layerAs<GamePlaySceneSnapShot>();
    ASSERT_NE(photoScene, nullptr);
    ASSERT_NE(photoScene->photo(), nullptr);
    const Texture* photo = photoScene->photo()->getTexture();
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->pixels() == shown.rgba) << "the photo is the frame as drawn";
    EXPECT_TRUE(photo->opaque());
    const std::uint8_t* capturedPixels = nullptr;
    {
        const std::shared_ptr<const Image> captured = Director::instance().capturedFrame(photoFile());
        ASSERT_NE(captured, nullptr);
        capturedPixels = captured->rgba.data();
        EXPECT_EQ(photo->pixels().data(), capturedPixels) << "copied, not shared";
        EXPECT_EQ(photo->sharedPixels().use_count(), 3) << "the capture, the photo and this test";
    }

    frames(1);  // the capture lets go of its frame
    EXPECT_EQ(Director::instance().capturedFrame(photoFile()), nullptr);
    EXPECT_EQ(photo->pixels().data(), capturedPixels);
    EXPECT_EQ(photo->sharedPixels().use_count(), 1) << "the photo's pixels are held more than once";
    EXPECT_TRUE(photo->pixels() == shown.rgba);
}

// The photo is a keepsake of the room. What is there only to play (a
// reward's burst caught mid-flight, the start card still down, a pointer) is
// left out of it, as the arrows are; the child still saw them up to the press.
struct PromptCase {
    const char* name;
    int turnsPlayed;     // before the press; -1: pressed while the card is down
    double afterOpening;  // wait after the start (card) or after the last turn's cue
};
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class Level6PhotoTest : public Level6Test, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(Level6PhotoTest, WhatOnlyPlaysTheGameIsLeftOutOfThePhoto) {
    const PromptCase& c = GetParam();
    if (c.turnsPlayed < 0) {
        start();
        wait(c.afterOpening);
    } else {
        startAndOpen();
        playTurns(c.turnsPlayed);
    }
    auto* burst = dynamic_cast<ParticleSystem*>(level_->getChildren().back());
    ASSERT_NE(burst, nullptr);
    Node* card = find(kStartCard);
    std::vector<Node*> prompts;
    if (c.turnsPlayed < 0) {
        ASSERT_LT(card->getBoundingBox().minY(), 960) << "the card is on screen";
        prompts.push_back(card);
    } else {
        ASSERT_GT(burst->particleCount(), 0) << "the cue has just burst";
        ASSERT_TRUE(indicator1_->isVisible() || indicator2_->isVisible());
        prompts = {burst, indicator1_, indicator2_};
    }
    std::vector<bool> wereShown;
    for (Node* n : prompts) wereShown.push_back(n->isVisible());

    tap(kNextArrow);
    const Image shown = screenshot();
    for (std::size_t i = 0; i < prompts.size(); ++i) prompts[i]->setVisible(wereShown[i]);
    const Image withPrompts = screenshot();
    for (Node* n : prompts) n->setVisible(false);
    frames(1);
    const auto photo = readPng(photoFile());
    ASSERT_TRUE(photo.has_value());
    EXPECT_TRUE(photo->rgba == shown.rgba) << "the photo is the room in its frame";
    EXPECT_FALSE(photo->rgba == withPrompts.rgba) << "with them it would be another picture";
    for (Node* n : prompts) EXPECT_FALSE(n->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Prompts, Level6PhotoTest,
                         ::testing::Values(PromptCase{"TheLastBurstOfAPromptTap", 1, 0},
                                           PromptCase{"TheStartCardStillDown", -1, 3.0},
                                           PromptCase{"TheCardOnItsWayDown", -1, 0.6}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Level6Test, AfterTheNextArrowNoTouchReachesTheLevel) {
    startAndOpen();
    tap(kNextArrow);
    // During the capture and the fade: turn 1 was armed, yet it never plays,
    // and neither arrow answers.
    for (Vec2 p : {kAreaA, kPrevArrow, kNextArrow}) tap(p);
    EXPECT_EQ(bubbleA_->getScale(), 0);
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_EQ(heard(kCamera), 1);
    wait(1.0);
    EXPECT_EQ(scenes_.back(), "GamePlaySceneSnapShot");
    EXPECT_EQ(std::count(scenes_.begin(), scenes_.end(), "GamePlaySceneSnapShot"), 1);
}

TEST_F(Level6Test, AFailedPhotoGivesTheLevelBackWhereItWas) {
    startAndOpen();
    tap(kAreaA);
    wait(1.0);  // turn 1's bubble is up; its ending is stopped by the arrow
    blockThePhoto();
    tap(kNextArrow);
    frames(1);  // the capture reports its failure
    EXPECT_EQ(sceneName(), "GamePlayScene6");
    const Node* frame = find(kFrame);
    EXPECT_TRUE(!frame || !frame->isVisibleOnScreen()) << "the frame comes off";
    EXPECT_TRUE(button("next_btn.png")->isVisible());
    EXPECT_TRUE(button("back_btn.png")->isVisible());
    for (int tag = 1; tag <= 4; ++tag)
        EXPECT_FALSE(button("scene4/buttons/" + std::to_string(tag) + ".png")->isVisible()) << "tools stay hidden";
    // The turn the photo cut short ends at once, and the talk goes on.
    EXPECT_EQ(bubbleA_->getScale(), 0);
    EXPECT_EQ(bubbleA_->picture(), "scene6/popups/2.png");
    EXPECT_TRUE(level_->turnArmed(2));
    EXPECT_TRUE(indicator1_->isVisible());
    EXPECT_TRUE(level_->getChildren().back()->isVisible()) << "the burst is back for the next cue";
    tap(kAreaA);
    EXPECT_FALSE(level_->turnArmed(2));
    wait(0.5);
    EXPECT_FLOAT_EQ(bubbleA_->getScale(), 1.0f);

    // The arrows answer again: a second photo, once it can be written, leads on.
    fs::remove_all(photoFile());
    tap(kNextArrow);
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlaySceneSnapShot");
    EXPECT_TRUE(fs::is_regular_file(photoFile()));
}

TEST_F(Level6Test, AFailedPhotoWhileATurnWaitsShowsItsPointerAgain) {
    startAndOpen();
    playTurns(2);  // turn 3, the girl's, waits
    ASSERT_TRUE(indicator2_->isVisible());
    blockThePhoto();
    tap(kNextArrow);
    frames(1);
    EXPECT_TRUE(indicator2_->isVisible());
    EXPECT_FALSE(indicator1_->isVisible());
    tap(kAreaB);
    EXPECT_FALSE(level_->turnArmed(3));
}

TEST_F(Level6Test, AFailedPhotoDuringTheOpeningStillLetsTheTalkBegin) {
    start();
    wait(3.0);  // the card is down
    blockThePhoto();
    tap(kNextArrow);
    frames(1);
    EXPECT_TRUE(button("back_btn.png")->isVisible());
    wait(1.0);
    EXPECT_EQ(find(kStartCard)->getPosition(), (Vec2{354, 1284})) << "the card goes back up";
    EXPECT_TRUE(find(kStartCard)->isVisible());
    ASSERT_TRUE(waitUntil([&] { return level_->turnArmed(1); }, 0.5));
    EXPECT_TRUE(indicator1_->isVisible());
    // And the previous arrow leaves for Level 5.
    tap(kPrevArrow);
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlayScene5");
}

}  // namespace
