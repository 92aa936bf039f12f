// Level 2 played on the clock as a child plays it: the germs under the lens,
// the key under the toys, the bell on the collar and the sponge over the dust.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "LevelTest.h"
#include "scenes/GamePlayScene2.h"

using namespace engine;

namespace {

constexpr const char* kSpray = "sounds/mouthT/water-bottle-spray.mp3";
constexpr const char* kGermSound = "sounds/ger1.mp3";
constexpr const char* kCat = "scene2/cat/cat.png";
constexpr const char* kDust = "scene2/dust/1.png";
constexpr const char* kBell = "scene2/bell/1.png";
constexpr const char* kKey = "scene2/Key find/7.png";
constexpr const char* kLens = "scene2/germs/1.png";
constexpr const char* kKeyPanel = "scene2/Key find/2.png";
constexpr std::array<const char*, 4> kGerms{"scene2/germs/2.png", "scene2/germs/3.png", "scene2/germs/4.png",
                                            "scene2/germs/5.png"};
constexpr std::array<const char*, 4> kCovers{"scene2/Key find/3.png", "scene2/Key find/4.png",
                                             "scene2/Key find/5.png", "scene2/Key find/6.png"};
constexpr std::array<Vec2, 4> kToolAt{{{96, 790}, {100, 630}, {92, 476}, {104, 312}}};
constexpr Vec2 kAway{320, 1260};  // where both panels go, off the top

bool inside(const Rect& inner, const Rect& outer) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

class Level2Test : public LevelTest<GamePlayScene2> {
protected:
    void pressTool(int tag) { tap(kToolAt[static_cast<std::size_t>(tag - 1)]); }

    // --- task 1 ------------------------------------------------------------
    Node* lens() { return find(kLens); }
    Node* germ(std::size_t i) { return find(kGerms[i], lens()); }
    // A germ's box in the scene, as the level tests it.
    Rect germBox(std::size_t i) { return level_->getChildRect(lens(), germ(i)); }
    bool wandering(std::size_t i) { return germ(i)->getScale() == 1.0f; }
    void openLens() {
        pressTool(1);
        wait(1.05);
    }
    // Taps every germ still wandering, wherever it has got to.
    void tapAllGerms() {
        for (std::size_t i = 0; i < kGerms.size(); ++i)
            if (wandering(i)) tap(centreOf(germ(i)));
    }
    void germTask() {
        openLens();
        tapAllGerms();
        wait(2.05);
    }

    // --- task 2 ------------------------------------------------------------
    Node* keyPanel() { return find(kKeyPanel); }
    Node* cover(std::size_t i) { return find(kCovers[i], keyPanel()); }
    Node* panelKey() { return find(kKey, keyPanel()); }
    Rect pieceBox(Node* piece) { return level_->getChildRect(keyPanel(), piece); }
    void keyTask() {
        pressTool(2);
        wait(1.05);
        for (std::size_t i = 0; i < kCovers.size(); ++i) {
            tap(middle(pieceBox(cover(i))));
            wait(1.05);
        }
        tap(middle(pieceBox(panelKey())));
        wait(1.55);
    }

    // --- task 3 and 4 ------------------------------------------------------
    void bellTask() {
        pressTool(3);
        wait(0.55);
    }
    void playToScrubbing() {
        startAndOpen();
        germTask();
        keyTask();
        bellTask();
    }
    MenuItemImage* sponge() { return tool(4); }
    Rect dustBox() { return level_->getChildRect(find(kCat), find(kDust)); }
    int dustOpacity() { return find(kDust)->getOpacity(); }
    void grabSponge() { down(centreOf(sponge())); }
    // `n` moves of the held sponge to and fro over the middle of the dust.
    void rub(int n) {
        const Vec2 c = middle(dustBox());
        for (int i = 0; i < n; ++i) move(c + Vec2{i % 2 ? 8.0f : -8.0f, 0});
    }
    void lift() { up(middle(dustBox())); }
};

// The cat as the level builds it, before the first frame.
TEST_F(Level2Test, TheCatIsBuiltWithItsGermsAndDustAndAHiddenKeyAndBell) {
    start();
    struct Part {
        const char* picture;
        const char* parent;  // nullptr: the level's layer
        Vec2 at;
        int z;
        float scale;
        bool visible;
    };
    const std::vector<Part> parts{
        {"scene2/bg.png", nullptr, {320, 480}, 0, 1, true},
        {kCat, nullptr, {442, 520}, 1, 1, true},
        {kKey, kCat, {282, 319.5f}, 1, 1, false},
        {kDust, kCat, {156, 256.5f}, 1, 1, true},
        {kGerms[0], kCat, {126, 433}, 1, 0.8f, true},
        {kGerms[1], kCat, {186, 510}, 1, 0.8f, true},
        {kGerms[2], kCat, {264, 506}, 1, 0.8f, true},
        {kGerms[3], kCat, {217.5f, 406}, 1, 0.8f, true},
        {kBell, kCat, {254.5f, 283.5f}, 1, 1, false},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.picture);
        Node* node = find(p.picture);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), p.parent ? find(p.parent) : sceneLayer());
        EXPECT_EQ(node->getPosition(), p.at);
        EXPECT_EQ(node->getLocalZOrder(), p.z);
        EXPECT_FLOAT_EQ(node->getScale(), p.scale);
        EXPECT_EQ(node->isVisible(), p.visible);
    }
    EXPECT_EQ(dustOpacity(), 255);
    EXPECT_EQ(find("scene1/writing Pad/pad.png")->getPosition(), (Vec2{400, 1376})) << "the pad stays out of sight";
}

// The cat breathes: 1.02 after a second, back to 1.0 after two, a rest, again.
TEST_F(Level2Test, TheCatBreathes) {
    start();
    Node* cat = find(kCat);
    double t = 0;
    for (auto [at, scale] : {std::pair{1.0, 1.02f}, {2.0, 1.0f}, {3.0, 1.0f}, {4.0, 1.02f}}) {
        wait(at - t);
        t = at;
        EXPECT_NEAR(cat->getScale(), scale, 1e-3) << "at " << at << " s";
    }
}

TEST_F(Level2Test, TheLensTakesTheGermsOffTheCatAndTheyWanderUnderIt) {
    startAndOpen();
    pressTool(1);
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_FALSE(tool(1)->isVisible());
    Node* cat = find(kCat);
    for (const char* g : kGerms) EXPECT_EQ(find(g, cat), nullptr) << g << " is no longer on the cat";
    ASSERT_NE(lens(), nullptr);
    EXPECT_EQ(lens()->getParent(), sceneLayer());
    EXPECT_EQ(lens()->getPosition(), (Vec2{346, 612}));
    EXPECT_EQ(lens()->getLocalZOrder(), 11);
    wait(0.5);
    EXPECT_NEAR(lens()->getScale(), 0.5f, 0.02f) << "the lens grows for a second";

    // Still growing: a tap on a germ takes nothing.
    tap(centreOf(germ(0)));
    EXPECT_EQ(heard(kGermSound), 0);
    wait(0.55);
    EXPECT_FLOAT_EQ(lens()->getScale(), 1.0f);

    // Each germ goes round its loop and is back where it began.
    const std::array<Vec2, 4> startsAt{{{347, 318}, {286, 244}, {416, 240}, {356, 175}}};
    const std::array<std::vector<Vec2>, 4> loops{{
        {{147, 318}, {447, 318}, {447, 118}, {347, 318}},
        {{186, 244}, {486, 244}, {486, 144}, {286, 244}},
        {{516, 240}, {216, 240}, {216, 140}, {416, 240}},
        {{206, 175}, {306, 175}, {256, 375}, {356, 175}},
    }};
    const std::array<int, 4> quartersAStep{2, 1, 2, 2};  // 0.5 s, 0.25 s, 0.5 s, 0.5 s
    Director::instance().reset();
    startAndOpen();
    pressTool(1);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(germ(i)->getPosition(), startsAt[i]);
        EXPECT_EQ(germ(i)->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(germ(i)->getScale(), 1.0f);
    }
    for (int quarter = 1; quarter <= 8; ++quarter) {
        wait(0.25);
        for (std::size_t i = 0; i < 4; ++i) {
            if (quarter % quartersAStep[i] != 0) continue;
            const Vec2 corner = loops[i][static_cast<std::size_t>((quarter / quartersAStep[i] - 1) % 4)];
            EXPECT_NEAR(germ(i)->getPosition().x, corner.x, 1e-2) << kGerms[i] << " at " << quarter * 0.25 << " s";
            EXPECT_NEAR(germ(i)->getPosition().y, corner.y, 1e-2) << kGerms[i] << " at " << quarter * 0.25 << " s";
        }
    }
}

// The child taps the germs while they run about, in any order; the lens goes
// a second after the last, and the key's tool is offered. No reward yet.
TEST_F(Level2Test, GermsTappedWhileTheyWanderGoOneByOneInAnyOrder) {
    startAndOpen();
    openLens();
    double lastTap = 0;
    for (std::size_t i : {2u, 0u, 3u, 1u}) {
        SCOPED_TRACE(kGerms[i]);
        ASSERT_TRUE(wandering(i)) << "not taken by an earlier tap";
        const int before = heard(kGermSound);
        const Vec2 was = germ(i)->getPosition();
        lastTap = now();
        tap(centreOf(germ(i)));
        EXPECT_EQ(heard(kGermSound), before + 1);
        EXPECT_LT(germ(i)->getScale(), 1.0f);
        wait(0.5);
        EXPECT_FLOAT_EQ(germ(i)->getScale(), 0.0f);
        EXPECT_EQ(germ(i)->getPosition(), was) << "a taken germ wanders no more";
        EXPECT_TRUE(enabledTools().empty());
    }
    EXPECT_TRUE(waitUntil([&] { return !enabledTools().empty(); }, 1.5));
    EXPECT_NEAR(now() - lastTap, 1.0, 2.5 / 60);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    wait(1.05);
    EXPECT_EQ(lens()->getPosition(), kAway);
    EXPECT_EQ(heard(kCompletion), 0) << "only the last task of this level is rewarded";
}

TEST_F(Level2Test, OneTapOnOverlappingGermsTakesThemAll) {
    startAndOpen();
    openLens();
    // Wait for two germs to cross, with a good patch of overlap that no third one covers.
    std::size_t a = 0, b = 0;
    Vec2 spot;
    auto crossing = [&] {
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = i + 1; j < 4; ++j) {
                const Rect bi = germBox(i), bj = germBox(j);
                const float x0 = std::max(bi.origin.x, bj.origin.x), y0 = std::max(bi.origin.y, bj.origin.y);
                const float x1 = std::min(bi.origin.x + bi.size.width, bj.origin.x + bj.size.width);
                const float y1 = std::min(bi.origin.y + bi.size.height, bj.origin.y + bj.size.height);
                if (x1 - x0 < 30 || y1 - y0 < 30) continue;
                const Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
                bool third = false;
                for (std::size_t k = 0; k < 4; ++k)
                    if (k != i && k != j && germBox(k).containsPoint(c)) third = true;
                if (third) continue;
                a = i, b = j, spot = c;
                return true;
            }
        return false;
    };
    ASSERT_TRUE(waitUntil(crossing, 4));
    tap(spot);
    EXPECT_EQ(heard(kGermSound), 2);
    wait(0.5);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kGerms[i]);
        EXPECT_FLOAT_EQ(germ(i)->getScale(), i == a || i == b ? 0.0f : 1.0f);
    }
    tapAllGerms();
    EXPECT_EQ(heard(kGermSound), 4) << "the other two were still there to be taken";
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
}

// The lens is drawn round the germs' whole paths, so the tap that takes the
// last germ falls on the lens. Should a germ ever poke out of it, the task
// must still end with that tap: nothing would be left to tap, and the child
// would be stuck under the lens.
TEST_F(Level2Test, TheLastGermEndsTheTaskEvenTappedWhereItPokesOutOfTheLens) {
    startAndOpen();
    answerAdvert();
    openLens();
    for (std::size_t i = 0; i < 3; ++i) tap(centreOf(germ(i)));
    ASSERT_EQ(heard(kGermSound), 3);
    // The last germ stops at the top of the lens, half of it outside.
    Node* last = germ(3);
    last->stopAllActions();
    last->setPosition({300, 480});
    const Rect lensBox = lens()->getBoundingBox();
    const Vec2 outside{middle(germBox(3)).x, lensBox.origin.y + lensBox.size.height + 20};
    ASSERT_TRUE(germBox(3).containsPoint(outside));
    ASSERT_FALSE(lensBox.containsPoint(outside));

    tap(outside);
    EXPECT_EQ(heard(kGermSound), 4);
    wait(1.05);
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    wait(1.05);
    EXPECT_EQ(lens()->getPosition(), kAway);
    pressTool(2);
    EXPECT_NE(keyPanel(), nullptr) << "the level goes on";
}

// Read off the node tree: over whole loops, every germ's box stays within
// the lens's box, and its place within x 147 … 516, y 118 … 375 of the lens.
TEST_F(Level2Test, TheLensCoversItsGermsPaths) {
    startAndOpen();
    openLens();
    const Rect lensBox = lens()->getBoundingBox();
    EXPECT_EQ(lensBox.size.width, 584.0f);
    EXPECT_EQ(lensBox.size.height, 480.0f);
    for (int frame = 0; frame < 2 * 60 + 1; ++frame) {
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 at = germ(i)->getPosition();
            EXPECT_TRUE(at.x >= 147 - 1e-3 && at.x <= 516 + 1e-3 && at.y >= 118 - 1e-3 && at.y <= 375 + 1e-3)
                << kGerms[i] << " at (" << at.x << ", " << at.y << ")";
            EXPECT_TRUE(inside(germBox(i), lensBox)) << kGerms[i] << " pokes out at frame " << frame;
        }
        frames(1);
    }
}

// The toys lie over the key, every one of them, and together they hide it.
TEST_F(Level2Test, EachCoverLiesOverTheKey) {
    startAndOpen();
    germTask();
    pressTool(2);
    wait(1.05);
    Node* panel = keyPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), (Vec2{346, 612}));
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    Node* key = panelKey();
    EXPECT_EQ(key->getPosition(), (Vec2{268, 250}));
    EXPECT_EQ(key->getParent(), panel);
    const std::array<Vec2, 4> coversAt{{{292, 303}, {367, 267}, {349, 248}, {232, 257}}};
    const auto& kids = panel->getChildren();
    const auto keyIndex = std::find(kids.begin(), kids.end(), key) - kids.begin();
    const Rect keyBox = pieceBox(key);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kCovers[i]);
        Node* c = cover(i);
        EXPECT_EQ(c->getLocalZOrder(), key->getLocalZOrder());
        EXPECT_GT(std::find(kids.begin(), kids.end(), c) - kids.begin(), keyIndex) << "drawn over the key";
        EXPECT_EQ(c->getPosition(), coversAt[i]);
        EXPECT_TRUE(pieceBox(c).intersectsRect(keyBox));
    }
    // Every point of the key's box lies under some toy.
    for (float x = 0; x <= 1.0f; x += 0.1f)
        for (float y = 0; y <= 1.0f; y += 0.1f) {
            const Vec2 p{keyBox.origin.x + x * keyBox.size.width, keyBox.origin.y + y * keyBox.size.height};
            bool covered = false;
            for (std::size_t i = 0; i < 4; ++i) covered = covered || pieceBox(cover(i)).containsPoint(p);
            EXPECT_TRUE(covered) << "(" << p.x << ", " << p.y << ") of the key shows";
        }
}

TEST_F(Level2Test, TheToysComeOffStrictlyInOrderThenTheKeyGoesOnTheCollar) {
    startAndOpen();
    germTask();
    pressTool(2);
    EXPECT_FALSE(tool(2)->isVisible());
    EXPECT_EQ(keyPanel()->getLocalZOrder(), 11);
    EXPECT_FLOAT_EQ(keyPanel()->getScale(), 0.0f);
    tap(middle(pieceBox(cover(0))));  // still growing
    wait(1.05);
    EXPECT_GE(cover(0)->getScale(), 1.0f) << "a tap while the box grows takes nothing";
    EXPECT_GT(cover(0)->getNumberOfRunningActions(), 0u) << "the first toy pulses";

    // A point of the ball that the pillow's box does not reach: out of turn, nothing.
    const Rect ball = pieceBox(cover(1));
    const Vec2 onBall{ball.origin.x + ball.size.width - 10, ball.origin.y + 10};
    ASSERT_FALSE(pieceBox(cover(0)).containsPoint(onBall));
    // And a point of the key that only toys not yet offered lie over.
    const Rect key = pieceBox(panelKey());
    const Vec2 onKey{key.origin.x + key.size.width / 2, key.origin.y + 5};
    ASSERT_FALSE(pieceBox(cover(0)).containsPoint(onKey));
    tap(onBall);
    tap(onKey);
    wait(0.6);
    EXPECT_FLOAT_EQ(cover(1)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(panelKey()->getScale(), 1.0f);
    EXPECT_GT(cover(0)->getScale(), 0.5f) << "the pillow is still there";

    Node* catKey = find(kKey);  // the cat's own key, built before the panel's
    ASSERT_NE(catKey, keyPanel());
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kCovers[i]);
        tap(middle(pieceBox(cover(i))));
        if (i + 1 < 4) {
            tap(middle(pieceBox(cover(i + 1))));  // the next is not offered yet
            wait(0.5);
            EXPECT_FLOAT_EQ(cover(i)->getScale(), 0.0f);
            EXPECT_FLOAT_EQ(cover(i + 1)->getScale(), 1.0f);
            wait(0.55);
            // Up and down by 5, 0.15 s each way.
            const Vec2 rest = cover(i + 1)->getPosition();
            float low = rest.y, high = rest.y;
            for (int f = 0; f < 18; ++f) {
                frames(1);
                EXPECT_EQ(cover(i + 1)->getPosition().x, rest.x);
                low = std::min(low, cover(i + 1)->getPosition().y);
                high = std::max(high, cover(i + 1)->getPosition().y);
            }
            EXPECT_NEAR(high - low, 5.0f, 0.5f) << "the next toy shakes";
        } else {
            wait(1.05);
        }
    }
    EXPECT_FLOAT_EQ(cover(3)->getScale(), 0.0f);
    EXPECT_FALSE(catKey->isVisible());
    EXPECT_TRUE(enabledTools().empty());
    const double found = now();
    tap(middle(pieceBox(panelKey())));
    wait(0.5);
    EXPECT_FLOAT_EQ(panelKey()->getScale(), 0.0f);
    EXPECT_TRUE(waitUntil([&] { return catKey->isVisible(); }, 0.2));
    EXPECT_NEAR(now() - found, 0.5, 2.5 / 60);
    wait(0.55);
    EXPECT_EQ(keyPanel()->getPosition(), kAway);
    EXPECT_TRUE(enabledTools().empty());
    EXPECT_TRUE(waitUntil([&] { return !enabledTools().empty(); }, 1));
    EXPECT_NEAR(now() - found, 1.5, 2.5 / 60);
    EXPECT_EQ(enabledTools(), std::vector<int>{3});
    EXPECT_EQ(heard(kCompletion), 0);
}

TEST_F(Level2Test, TheBellsButtonShrinksIntoTheMiddleAndTheBellTurnsOnce) {
    startAndOpen();
    germTask();
    keyTask();
    Node* bell = find(kBell);
    pressTool(3);
    EXPECT_EQ(heard(kClick), 3);
    wait(0.25);
    EXPECT_FALSE(bell->isVisible());
    wait(0.3);
    MenuItemImage* three = tool(3);
    EXPECT_EQ(three->getPosition(), (Vec2{320, 480}));
    EXPECT_FLOAT_EQ(three->getScale(), 0.0f);
    EXPECT_TRUE(three->isVisible()) << "it stays in the bar";
    EXPECT_FALSE(three->isEnabled());
    EXPECT_TRUE(bell->isVisible());
    EXPECT_GT(bell->getRotation(), 0.0f);
    wait(1.0);
    EXPECT_NEAR(bell->getRotation(), 360.0f, 1e-2) << "once round";
    wait(0.5);
    EXPECT_NEAR(bell->getRotation(), 360.0f, 1e-2);

    // Neither where it was nor where it went can it be pressed again; the
    // sponge pulses but is no button to press.
    tap(kToolAt[2]);
    tap({320, 480});
    tap(kToolAt[3]);
    EXPECT_EQ(heard(kClick), 3);
    EXPECT_FALSE(sponge()->isEnabled());
    EXPECT_GT(sponge()->getNumberOfRunningActions(), 0u) << "it pulses";
}

// Tool 4 can be dragged only once the bell is on, and by a touch that begins on it.
TEST_F(Level2Test, TheSpongeCannotBeTakenBeforeTheBell) {
    startAndOpen();
    auto tryToScrub = [&] {
        const int clicks = heard(kClick);
        drag(kToolAt[3], middle(dustBox()), 40);
        EXPECT_EQ(sponge()->getPosition(), kToolAt[3]);
        EXPECT_EQ(heard(kSpray), 0);
        EXPECT_EQ(heard(kClick), clicks) << "tool 4 is no button to press";
    };
    tryToScrub();
    germTask();
    tryToScrub();
    keyTask();
    tryToScrub();
    EXPECT_EQ(dustOpacity(), 255);
    bellTask();
    // A finger that starts off the sponge and slides over it takes nothing.
    drag({200, 200}, middle(dustBox()), 40);
    EXPECT_EQ(sponge()->getPosition(), kToolAt[3]);
    const Vec2 onDust = middle(dustBox());
    drag(kToolAt[3], onDust, 40);
    EXPECT_EQ(sponge()->getPosition(), onDust) << "now it follows the finger";
}

// Where a child rubs, the sponge's box meets the dust's box, all through the cat's breathing.
TEST_F(Level2Test, TheSpongeMeetsTheDustWhereAChildRubs) {
    playToScrubbing();
    grabSponge();
    const Vec2 middleOfDust = middle(dustBox());
    move(middleOfDust);
    for (int frame = 0; frame < 3 * 60; ++frame) {
        EXPECT_TRUE(sponge()->getBoundingBox().intersectsRect(dustBox())) << "frame " << frame;
        EXPECT_TRUE(dustBox().containsPoint(middleOfDust));
        frames(1);
    }
    rub(29);
    EXPECT_EQ(heard(kSpray), 1) << "the 30th stroke sprays";
    EXPECT_EQ(dustOpacity(), 253);
}

// 400 strokes lower the dust 13 times by 2; the dust goes only with the first move after them.
TEST_F(Level2Test, FourHundredStrokesThenTheFirstMoveAfterThemFinishesTheScrub) {
    struct Case {
        int strokes;
        int opacity;
        int cues;
    };
    for (const Case c : {Case{399, 229, 0}, Case{400, 229, 0}, Case{401, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.strokes << " moves");
        Director::instance().reset();
        forgetSounds();
        playToScrubbing();
        grabSponge();
        std::vector<int> steps;
        int last = dustOpacity();
        for (int i = 0; i < c.strokes; ++i) {
            rub(1);
            if (dustOpacity() != last) steps.push_back(last = dustOpacity());
        }
        EXPECT_EQ(dustOpacity(), c.opacity);
        EXPECT_EQ(heard(kCompletion), c.cues);
        EXPECT_EQ(heard(kSpray), 13);
        if (c.cues == 0) {
            EXPECT_EQ(steps.size(), 13u);
            for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_EQ(steps[k], 253 - 2 * static_cast<int>(k));
        }
    }
}

// A finger that leaves the dust keeps the count; the move after the 400th
// finishes wherever it is.
TEST_F(Level2Test, StrokesOffTheDustCountNothingAndTheCountSurvivesALift) {
    playToScrubbing();
    grabSponge();
    rub(200);
    for (int i = 0; i < 40; ++i) move({560, 860 + static_cast<float>(i % 2)});
    ASSERT_FALSE(sponge()->getBoundingBox().intersectsRect(dustBox()));
    EXPECT_EQ(heard(kSpray), 6);
    up({560, 860});
    drag({560, 860}, middle(dustBox()), 1);  // one stroke, back on the dust
    grabSponge();
    rub(199);  // the 400th stroke
    lift();
    EXPECT_EQ(heard(kCompletion), 0);
    grabSponge();
    move({560, 860});
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_EQ(dustOpacity(), 0);
}

TEST_F(Level2Test, LiftingTheSpongeStopsTheSprayAndItPulsesAgain) {
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "lifted");
        Director::instance().reset();
        playToScrubbing();
        grabSponge();
        rub(30);
        EXPECT_EQ(sponge()->getNumberOfRunningActions(), 0u) << "a held sponge does not pulse";
        const float heldAt = sponge()->getScale();
        const Vec2 putDown = sponge()->getPosition();
        const std::size_t stops = audio_->stopAllCount();
        if (cancelled)
            cancel(middle(dustBox()));
        else
            lift();
        EXPECT_EQ(audio_->stopAllCount(), stops + 1);
        EXPECT_GT(sponge()->getNumberOfRunningActions(), 0u);
        wait(0.4);
        EXPECT_NE(sponge()->getScale(), heldAt) << "it pulses again";
        EXPECT_EQ(sponge()->getPosition(), putDown) << "it stays where it was put down";
    }
}

TEST_F(Level2Test, TheCleanCatSendsTheSpongeAwayAndNudgesTheNextArrow) {
    playToScrubbing();
    ParticleSystem* burst = completionBurst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->particleCount(), 0) << "no task before the last is rewarded";
    EXPECT_EQ(heard(kCompletion), 0);

    Node* next = button("next_btn.png");
    grabSponge();
    rub(401);
    const double done = now();
    const float y = sponge()->getPosition().y;
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_GT(burst->particleCount(), 0);
    EXPECT_EQ(dustOpacity(), 0);
    // The finger goes on rubbing for a while: nothing more is counted, and
    // the arrow waits a second before it nudges.
    while (now() - done < 0.95) {
        EXPECT_EQ(next->getPosition(), kNextArrow) << "the arrow waits a second";
        rub(1);
    }
    EXPECT_EQ(heard(kSpray), 13) << "a finished task counts no more";
    lift();
    wait(0.35);
    EXPECT_EQ(sponge()->getPosition(), (Vec2{800, y})) << "off the right edge";
    EXPECT_NE(next->getPosition(), kNextArrow);
    EXPECT_EQ(next->getPosition().y, kNextArrow.y);
    EXPECT_TRUE(enabledTools().empty());
    EXPECT_FALSE(tool(1)->isVisible());
    EXPECT_FALSE(tool(2)->isVisible());
    EXPECT_FLOAT_EQ(tool(3)->getScale(), 0.0f);

    drag({800, y}, middle(dustBox()), 20);
    EXPECT_EQ(sponge()->getPosition(), (Vec2{800, y})) << "gone for good";
    EXPECT_EQ(heard(kCompletion), 1);
}

// Whatever the level was about to do, an arrow leaves at once and nothing of
// the level happens afterwards.
TEST_F(Level2Test, AnArrowPressedMidTaskLeavesAtOnceAndNothingOfTheLevelFiresAfter) {
    struct Moment {
        const char* name;
        int playUpTo;  // tasks done before the one interrupted
        Vec2 arrow;
        const char* goesTo;
    };
    for (const Moment m : {Moment{"the lens about to leave", 0, kNextArrow, "GamePlayScene3"},
                           Moment{"the key found", 1, kPrevArrow, "GamePlaySceneT3"},
                           Moment{"the bell about to turn", 2, kNextArrow, "GamePlayScene3"},
                           Moment{"the cat just clean", 3, kNextArrow, "GamePlayScene3"}}) {
        SCOPED_TRACE(m.name);
        Director::instance().reset();
        forgetSounds();
        startAndOpen();
        answerAdvert();
        if (m.playUpTo > 0) germTask();
        if (m.playUpTo > 1) keyTask();
        switch (m.playUpTo) {
            case 0:
                openLens();
                tapAllGerms();
                break;
            case 1:
                pressTool(2);
                wait(1.05);
                for (std::size_t i = 0; i < 4; ++i) {
                    tap(middle(pieceBox(cover(i))));
                    wait(1.05);
                }
                tap(middle(pieceBox(panelKey())));
                break;
            case 2:
                pressTool(3);
                break;
            default:
                bellTask();
                grabSponge();
                rub(401);
                lift();
                break;
        }
        RefPtr<Node> old(sceneLayer());
        std::vector<MenuItemImage*> oldTools;
        for (int tag = 1; tag <= 4; ++tag) oldTools.push_back(tool(tag));
        Node* oldNext = button("next_btn.png");
        Node* oldKey = find(kKey);
        Node* oldBell = find(kBell);
        const bool keyWas = oldKey->isVisible(), bellWas = oldBell->isVisible();
        const double pressed = now();
        tap(m.arrow);
        EXPECT_EQ(heard(kClick, pressed), 1);
        EXPECT_EQ(old->getNumberOfRunningActions(), 0u) << "nothing of the level is pending";
        wait(3);
        EXPECT_EQ(sceneName(), m.goesTo);
        for (const char* s : {kGermSound, kCompletion, kSpray}) EXPECT_EQ(heard(s, pressed), 0) << s;
        for (MenuItemImage* t : oldTools) EXPECT_FALSE(t->isEnabled());
        EXPECT_EQ(oldKey->isVisible(), keyWas);
        EXPECT_EQ(oldBell->isVisible(), bellWas);
        EXPECT_EQ(oldNext->getPosition(), kNextArrow);
    }
}

}  // namespace
