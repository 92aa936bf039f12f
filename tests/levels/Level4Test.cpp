// Level 4 played on the clock as a child plays it: the meadow that never
// stands still, the four bridge pieces one after another, the finished
// bridge, and leaving in the middle of it all.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelTest.h"
#include "scenes/GamePlayScene4.h"

using namespace engine;

namespace {

constexpr const char* kBridge = "scene4/bridge/complete.png";
constexpr double kFrame = 1.0 / 60;

// Piece i's button, its placed picture and its place, piece 1 first.
struct Piece {
    const char* button;
    Vec2 buttonAt;
    const char* placed;
    Vec2 place;
    int z;
};
const std::vector<Piece> kPieces{
    {"scene4/buttons/1.png", {94, 750}, "scene4/bridge/shadow-01.png", {407.3f, 317.3f}, 11},
    {"scene4/buttons/2.png", {94, 612}, "scene4/bridge/shadow-02.png", {373.3f, 360.7f}, 11},
    {"scene4/buttons/3.png", {94, 470}, "scene4/bridge/shadow-03.png", {317.3f, 404.7f}, 11},
    {"scene4/buttons/4.png", {94, 344}, "scene4/bridge/shadow-04.png", {260.7f, 412}, 10},
};

// The moving decoration, in the order the level adds it.
const std::vector<const char*> kMeadow{
    "scene4/sun/1.png",        "scene4/air baloons/1.png", "scene4/air baloons/2.png",
    "scene4/air baloons/3.png", "scene4/butterfly/1.png",   "scene4/butterfly/2.png",
    "scene4/clouds/1.png",     "scene4/clouds/2.png",      "scene4/tree/1.png",
};

class Level4Test : public LevelTest<GamePlayScene4> {
protected:
    void built() override { builtAt_ = now(); }
    // Seconds since the level was built.
    double sinceBuilt() const { return now() - builtAt_; }
    void waitUntilBuiltFor(double seconds) { frames(headless::Clock::framesFor(seconds - sinceBuilt())); }

    static Node* placed(int tag) { return find(kPieces[static_cast<std::size_t>(tag - 1)].placed); }
    // Taps where piece `tag`'s button stands in the tool bar; returns the time of the tap.
    double pressPiece(int tag) {
        tap(kPieces[static_cast<std::size_t>(tag - 1)].buttonAt);
        return now();
    }
    // Every piece, each as soon as it is offered.
    void buildTheBridge() {
        for (int tag = 1; tag <= 4; ++tag) {
            pressPiece(tag);
            wait(1.05);
        }
    }

    // Everything a child can see of the level, as text: leaves out only the
    // burst, whose sparkles are random.
    static std::string sceneState() {
        std::ostringstream out;
        sceneLayer()->forEachInDrawOrder([&](const Node* n) {
            if (dynamic_cast<const ParticleSystem*>(n)) return;
            out << n->typeName() << ' ' << n->getPosition().x << ',' << n->getPosition().y << " r" << n->getRotation()
                << " s" << n->getScaleX() << ',' << n->getScaleY() << " v" << n->isVisible() << " o"
                << int(n->getOpacity());
            if (auto* item = dynamic_cast<const MenuItemImage*>(n)) out << ' ' << item->picture() << " e" << item->isEnabled();
            if (auto* menu = dynamic_cast<const Menu*>(n)) out << " e" << menu->isEnabled();
            if (auto* sprite = dynamic_cast<const Sprite*>(n)) out << ' ' << sprite->picture();
            out << '\n';
        });
        return out.str();
    }

    double builtAt_ = 0;
};

// The level's own pictures as it builds them, before the first frame.
TEST_F(Level4Test, TheMeadowAndThePiecesAreLaidOutAsTheLevelIsBuilt) {
    start();
    struct Row {
        const char* picture;
        Vec2 at;
        int z;
        bool visible;
        Vec2 anchor;
    };
    const Vec2 centred{0.5f, 0.5f};
    const std::vector<Row> rows{
        {"scene4/buttons/grid.png", {92, 540}, 1, true, centred},
        {"scene4/bridge/shadow-01.png", {407.3f, 317.3f}, 11, false, centred},
        {"scene4/bridge/shadow-02.png", {373.3f, 360.7f}, 11, false, centred},
        {"scene4/bridge/shadow-03.png", {317.3f, 404.7f}, 11, false, centred},
        {"scene4/bridge/shadow-04.png", {260.7f, 412}, 10, false, centred},
        {"scene4/sun/1.png", {545, 815}, 0, true, centred},
        {"scene4/air baloons/1.png", {-232, 814}, 0, true, centred},
        {"scene4/air baloons/2.png", {832, 614}, 0, true, centred},
        {"scene4/air baloons/3.png", {832, 714}, 0, true, centred},
        {"scene4/butterfly/1.png", {210, 88}, 12, true, centred},
        {"scene4/butterfly/2.png", {310, 214}, 12, true, centred},
        {"scene4/clouds/1.png", {-336, 764}, 0, true, centred},
        {"scene4/clouds/2.png", {776, 564}, 0, true, centred},
        {"scene4/tree/1.png", {442, 418}, 1, true, {0.5f, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picture);
        ASSERT_EQ(findAll(row.picture).size(), 1u);
        Node* node = find(row.picture);
        EXPECT_EQ(node->getParent(), sceneLayer());
        EXPECT_EQ(node->getPosition(), row.at);
        EXPECT_EQ(node->getLocalZOrder(), row.z);
        EXPECT_EQ(node->isVisible(), row.visible);
        EXPECT_EQ(node->getAnchorPoint(), row.anchor);
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    }
    // Built in the order of the rows: among equals in z, a later row is drawn over an earlier one.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[i].z != rows[j].z) continue;
            EXPECT_LT(drawIndex(find(rows[i].picture)), drawIndex(find(rows[j].picture)))
                << rows[i].picture << " under " << rows[j].picture;
        }
    EXPECT_LT(drawIndex(find("scene4/bg.png")), drawIndex(find("scene4/sun/1.png"))) << "the sky is behind the sun";
    EXPECT_LT(drawIndex(find("scene4/clouds/2.png")), drawIndex(find("scene1/writing Pad/pad.png")))
        << "the level's own content comes before the task pad";
    EXPECT_EQ(find(kBridge), nullptr) << "the finished bridge waits for the fourth piece";
}

// Every mover goes round its legs at an even pace: a quarter of a leg's time
// covers a quarter of its way, and a new round sets off from where the last
// one ended, not from the start the level gave it.
TEST_F(Level4Test, TheDecorationGoesRoundItsLegsAtAnEvenPace) {
    start();
    struct Sample {
        double at;  // seconds since the level was built
        const char* picture;
        float x, y;      // the position; ignored for turning pictures
        float turn = 0;  // degrees, for the sun and the tree
        bool turns = false;
    };
    // The turning ones stay where they stand.
    auto turned = [](double at, const char* picture, float degrees) {
        const bool sun = std::string(picture) == "scene4/sun/1.png";
        return Sample{at, picture, sun ? 545.0f : 442.0f, sun ? 815.0f : 418.0f, degrees, true};
    };
    std::vector<Sample> samples{
        // the sun: a whole turn every 5 s
        turned(1.25, "scene4/sun/1.png", 90),
        turned(6.25, "scene4/sun/1.png", 90),
        // the tree on its foot: +7° over 1 s, back over 1 s
        turned(0.25, "scene4/tree/1.png", 1.75f),
        turned(1.0, "scene4/tree/1.png", 7),
        turned(1.25, "scene4/tree/1.png", 5.25f),
        turned(2.0, "scene4/tree/1.png", 0),
        turned(2.25, "scene4/tree/1.png", 1.75f),
        // balloon 1: to 710 over 10 s, to -100 over 12 s; round two from -100
        {2.5, "scene4/air baloons/1.png", 3.5f, 814},
        {13, "scene4/air baloons/1.png", 507.5f, 814},
        {24.5, "scene4/air baloons/1.png", 102.5f, 814},
        // balloon 2: to -100 over 14 s, to 700 over 14 s; round two from 700
        {3.5, "scene4/air baloons/2.png", 599, 614},
        {17.5, "scene4/air baloons/2.png", 100, 614},
        {31.5, "scene4/air baloons/2.png", 500, 614},
        // balloon 3: to -100 over 8 s, to 700 over 9 s; round two from 700
        {2, "scene4/air baloons/3.png", 599, 714},
        {10.25, "scene4/air baloons/3.png", 100, 714},
        {19, "scene4/air baloons/3.png", 500, 714},
        // butterfly 1: up to 514 over 9 s, rests 3 s, down to 88 over 12 s
        {2.25, "scene4/butterfly/1.png", 210, 194.5f},
        {10.5, "scene4/butterfly/1.png", 210, 514},
        {15, "scene4/butterfly/1.png", 210, 407.5f},
        {26.25, "scene4/butterfly/1.png", 210, 194.5f},
        // butterfly 2: to -100 over 10 s, rests 2 s, back to 310 over 10 s
        {2.5, "scene4/butterfly/2.png", 207.5f, 214},
        {11, "scene4/butterfly/2.png", -100, 214},
        {14.5, "scene4/butterfly/2.png", 2.5f, 214},
        {24.5, "scene4/butterfly/2.png", 207.5f, 214},
        // cloud 1: to 740 over 17 s, rests 2 s, to -100 over 15 s; round two from -100
        {4.25, "scene4/clouds/1.png", -67, 764},
        {18, "scene4/clouds/1.png", 740, 764},
        {22.75, "scene4/clouds/1.png", 530, 764},
        {38.25, "scene4/clouds/1.png", 110, 764},
        // cloud 2: to -100 over 9 s, rests 3 s, to 740 over 10 s; round two from 740
        {2.25, "scene4/clouds/2.png", 557, 564},
        {10.5, "scene4/clouds/2.png", -100, 564},
        {14.5, "scene4/clouds/2.png", 110, 564},
        {24.25, "scene4/clouds/2.png", 530, 564},
    };
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.at < b.at; });
    for (const Sample& s : samples) {
        waitUntilBuiltFor(s.at);
        SCOPED_TRACE(std::string(s.picture) + " at " + std::to_string(s.at) + " s");
        Node* node = find(s.picture);
        ASSERT_NE(node, nullptr);
        if (s.turns) {
            EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), s.turn, 0.01);
        } else {
            EXPECT_EQ(node->getRotation(), 0.0f);
        }
        EXPECT_NEAR(node->getPosition().x, s.x, 0.01);
        EXPECT_NEAR(node->getPosition().y, s.y, 0.01);
    }
}

TEST_F(Level4Test, EachPieceWaitsForTheOneBeforeItAndGivesOneCueHalfASecondAfterItsPress) {
    start();
    answerAdvert();
    waitUntilBuiltFor(kOpening - 0.05);
    EXPECT_TRUE(enabledTools().empty());
    for (int tag = 1; tag <= 4; ++tag) pressPiece(tag);
    EXPECT_EQ(heard(kClick), 0) << "no piece before the start screen has gone";

    waitUntilBuiltFor(kOpening + 0.05);
    for (int tag = 1; tag <= 4; ++tag) {
        SCOPED_TRACE("piece " + std::to_string(tag));
        const Piece& piece = kPieces[static_cast<std::size_t>(tag - 1)];
        EXPECT_EQ(enabledTools(), std::vector<int>{tag});
        // The pieces after this one are still shut.
        for (int later = tag + 1; later <= 4; ++later) pressPiece(later);
        EXPECT_EQ(heard(kClick), tag - 1);

        const double pressed = pressPiece(tag);
        EXPECT_EQ(heard(kClick), tag);
        EXPECT_FALSE(tool(tag)->isEnabled());
        EXPECT_TRUE(enabledTools().empty());

        // Its button flies straight to the piece's place in half a second.
        wait(0.25);
        const Vec2 halfway = (piece.buttonAt + piece.place) * 0.5f;
        EXPECT_NEAR(tool(tag)->getPosition().x, halfway.x, 0.5);
        EXPECT_NEAR(tool(tag)->getPosition().y, halfway.y, 0.5);
        EXPECT_FALSE(placed(tag)->isVisible());
        for (int later = tag + 1; later <= 4; ++later) pressPiece(later);
        EXPECT_EQ(heard(kClick), tag) << "the next piece is shut during the flight";

        ASSERT_TRUE(waitUntil([&] { return heard(kCompletion) == tag; }, 1.0));
        EXPECT_NEAR(now() - pressed, 0.5, kFrame / 2) << "the cue comes as the piece lands";
        EXPECT_FALSE(tool(tag)->isVisible()) << "the button has become its piece";
        EXPECT_EQ(tool(tag)->getPosition(), piece.place);
        EXPECT_TRUE(placed(tag)->isVisible());
        EXPECT_TRUE(completionBurst()->isActive()) << "the cue's burst";

        if (tag < 4) {
            ASSERT_TRUE(waitUntil([&] { return tool(tag + 1)->isEnabled(); }, 1.0));
            EXPECT_NEAR(now() - pressed, 1.0, kFrame / 2) << "the next piece is offered a second after the press";
            wait(0.3);
            EXPECT_NE(tool(tag + 1)->getScale(), 1.0f) << "and pulses";
        }
    }
    wait(2);
    EXPECT_EQ(heard(kCompletion), 4) << "one cue a piece, no more";
}

TEST_F(Level4Test, TheFinishedBridgeTakesThePlaceOfTheFourPiecesAndTheNextArrowJiggles) {
    startAndOpen();
    for (int tag = 1; tag <= 3; ++tag) {
        pressPiece(tag);
        wait(1.05);
    }
    MenuItemImage* next = button("next_btn.png");
    const double pressed = pressPiece(4);
    ASSERT_TRUE(waitUntil([&] { return heard(kCompletion) == 4; }, 1.0));
    for (int tag = 1; tag <= 4; ++tag) EXPECT_TRUE(placed(tag)->isVisible()) << "piece " << tag;
    EXPECT_EQ(find(kBridge), nullptr);

    ASSERT_TRUE(waitUntil([&] { return find(kBridge) != nullptr; }, 1.0));
    EXPECT_NEAR(now() - pressed, 1.0, kFrame / 2) << "a second after the fourth press";
    Node* bridge = find(kBridge);
    EXPECT_EQ(bridge->getParent(), sceneLayer());
    EXPECT_EQ(bridge->getPosition(), (Vec2{340, 352}));
    EXPECT_EQ(bridge->getLocalZOrder(), 11);
    EXPECT_TRUE(bridge->isVisible());
    EXPECT_LT(drawIndex(bridge), drawIndex(find("scene4/butterfly/1.png"))) << "the butterflies fly over it";
    EXPECT_LT(drawIndex(bridge), drawIndex(find("scene4/butterfly/2.png")));

    EXPECT_EQ(placed(1), nullptr) << "piece 1 has left the scene";
    for (int tag = 2; tag <= 4; ++tag) {
        ASSERT_NE(placed(tag), nullptr);
        EXPECT_FALSE(placed(tag)->isVisible()) << "piece " << tag;
    }
    EXPECT_EQ(placed(4)->getLocalZOrder(), 10);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(tool(tag)->isVisible());
    EXPECT_TRUE(enabledTools().empty());

    // The next arrow goes 8 points right and back, 0.3 s each way, for ever.
    const double shaking = now();
    for (const auto& [at, x] : std::vector<std::pair<double, float>>{{0.15, 569}, {0.3, 573}, {0.6, 565}, {0.9, 573}}) {
        frames(headless::Clock::framesFor(at - (now() - shaking)));
        EXPECT_NEAR(next->getPosition().x, x, 0.01) << "at " << at << " s";
        EXPECT_EQ(next->getPosition().y, 50.0f);
    }
    wait(5);
    EXPECT_EQ(heard(kCompletion), 4) << "nothing else happens";
}

// The meadow goes on after the bridge stands: whatever is caught a second
// apart has moved or turned (none of them is resting at these two moments).
TEST_F(Level4Test, TheDecorationKeepsMovingAfterTheBridgeIsFinished) {
    startAndOpen();
    buildTheBridge();
    ASSERT_NE(find(kBridge), nullptr);
    waitUntilBuiltFor(16.25);
    struct Pose {
        Vec2 at;
        float turn;
    };
    std::vector<Pose> first;
    for (const char* picture : kMeadow) first.push_back({find(picture)->getPosition(), find(picture)->getRotation()});
    wait(1.0);
    for (std::size_t i = 0; i < kMeadow.size(); ++i) {
        Node* node = find(kMeadow[i]);
        EXPECT_TRUE(node->getPosition() != first[i].at || node->getRotation() != first[i].turn) << kMeadow[i];
    }
}

// Fingers on the meadow, the bridge, the tree and the butterflies, before,
// during and after the pieces: the level plays exactly as if they had not
// been there. Each round of fingers takes the same frames as the quiet run
// waits instead, so the two runs keep the same clock.
TEST_F(Level4Test, TouchesAnywhereButTheButtonsAndArrowsChangeNothing) {
    const std::vector<Vec2> spots{{320, 480}, {340, 352}, {442, 500}, {210, 300}, {545, 815}, {400, 900},
                                  {250, 100}, {620, 600}, {0, 0},     {639, 959}, {300, 20},  {480, 260}};
    struct Run {
        std::vector<std::string> states;  // the scene after each round of fingers
        std::vector<std::string> sounds;  // what was heard, when (since the level was built)
    };
    auto play = [&](bool touching) {
        Run run;
        start();
        forgetSounds();
        answerAdvert();
        auto fingers = [&] {
            for (const Vec2 at : spots) {
                if (!touching) {
                    frames(2 + 5 + 2);
                    continue;
                }
                tap(at);
                drag(at, {at.x + 30, at.y - 40}, 3);
                down(at);
                cancel(at);
            }
            run.states.push_back(sceneState());
        };
        wait(1.0);
        fingers();  // the start screen is coming in
        waitUntilBuiltFor(kOpening + 0.05);
        fingers();  // piece 1 is offered
        // Each piece pressed as soon as it is offered; the fingers run through
        // its flight, its cue and the offer of the next one.
        for (int tag = 1; tag <= 4; ++tag) {
            pressPiece(tag);
            fingers();
        }
        wait(2.0);
        fingers();  // the bridge stands
        for (const auto& sound : sounds()) run.sounds.push_back(std::to_string(sound.at - builtAt_) + " " + sound.path);
        Director::instance().reset();
        return run;
    };
    const Run quiet = play(false);
    const Run touched = play(true);
    ASSERT_EQ(quiet.states.size(), touched.states.size());
    EXPECT_NE(quiet.states.back().find(kBridge), std::string::npos) << "the quiet run built the bridge";
    for (std::size_t i = 0; i < quiet.states.size(); ++i) EXPECT_EQ(touched.states[i], quiet.states[i]) << "moment " << i;
    EXPECT_EQ(touched.sounds, quiet.sounds);
}

// The arrows answer during a piece's flight: the scene goes at once, and
// nothing of the level fires afterwards (no cue, no placed piece, no next piece).
struct Leaving {
    Vec2 arrow;
    const char* to;
};

void PrintTo(const Leaving& leaving, std::ostream* os) { *os << "to " << leaving.to; }

class Level4LeavingTest : public Level4Test, public ::testing::WithParamInterface<Leaving> {};

TEST_P(Level4LeavingTest, AnArrowDuringAFlightLeavesAtOnceAndTheLevelFallsSilent) {
    startAndOpen();
    answerAdvert();
    pressPiece(1);
    wait(0.25);
    // Keep the old level alive past its fade, to see that it stays still.
    RefPtr<Node> old(sceneLayer());
    Node* piece = placed(1);
    MenuItemImage* second = tool(2);
    ParticleSystem* sparkles = completionBurst();
    forgetSounds();
    tap(GetParam().arrow);
    EXPECT_EQ(scenes_.back(), GetParam().to) << "the move starts on the tap";
    EXPECT_EQ(heard(kClick), 1);
    wait(2.0);
    EXPECT_EQ(sceneName(), GetParam().to);
    EXPECT_EQ(heard(kCompletion), 0);
    EXPECT_FALSE(piece->isVisible());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_EQ(sparkles->particleCount(), 0);
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u) << "the level's timed steps are gone";
    old = nullptr;
}

std::string arrowName(const ::testing::TestParamInfo<Leaving>& arrow) {
    return arrow.param.arrow.y < 100 ? "Next" : "Previous";
}

INSTANTIATE_TEST_SUITE_P(BothArrows, Level4LeavingTest,
                         ::testing::Values(Leaving{Level4Test::kNextArrow, "GamePlayScene5"},
                                           Leaving{Level4Test::kPrevArrow, "GamePlayScene3"}),
                         arrowName);

}  // namespace
