// Level 3 played on the clock as a child plays it: the spray bottle over the
// mud patch, the cutter's two snips, the dryer on its own, the net over the
// five ladybirds, and the way out through the arrows at any moment.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "LevelTest.h"
#include "scenes/GamePlayScene3.h"

using namespace engine;

namespace {

constexpr const char* kSpray = "sounds/mouthT/water-bottle-spray.mp3";
constexpr const char* kSnip = "sounds/pluer.mp3";
constexpr const char* kGirl = "scene3/character/girl.png";
constexpr const char* kMud = "scene3/sponge/2.png";
constexpr const char* kLowerRibbon = "scene3/cutter/lower.png";
constexpr const char* kUpperRibbon = "scene3/cutter/uper.png";
constexpr const char* kCutter = "scene3/cutter/1.png";
constexpr const char* kDryer = "scene3/dryer/3.png";
constexpr const char* kAir = "scene3/dryer/1.png";
constexpr const char* kLadybird = "scene3/insect/1.png";
constexpr const char* kNet = "scene3/insect/2.png";
constexpr std::array<Vec2, 4> kToolsAt{{{104, 732}, {95, 570}, {110, 429}, {107, 259}}};
constexpr std::array<Vec2, 5> kLadybirdsAt{{{368.7f, 536}, {428, 543}, {449, 493}, {458, 442}, {360, 446}}};
constexpr Vec2 kHoop{35, 35};  // where the net hits, from the finger
constexpr double kFrame = 1.0 / 60;

class Level3Test : public LevelTest<GamePlayScene3> {
protected:
    void built() override {
        cutter_ = find(kCutter);
        ladybirds_ = findAll(kLadybird);
        ASSERT_EQ(ladybirds_.size(), 5u);
    }
    // Tool 2 shakes up to 8 points above its place when offered; a finger hits it anyway.
    void pressTool(int tag) { tap(kToolsAt[static_cast<std::size_t>(tag - 1)] + Vec2{0, 4}); }

    // --- task 1 ------------------------------------------------------------
    Node* bottle() { return tool(1); }
    Node* mud() { return find(kMud); }
    // Far from the patch: the bottle held here touches nothing of it.
    static constexpr Vec2 kOffMud{180, 160};
    void bringBottle() {
        pressTool(1);
        wait(0.55);
    }
    void grabBottle() { down(centreOf(bottle())); }
    // `n` moves of the held bottle to and fro over the patch.
    void rub(int n) {
        const Vec2 c = middle(mud()->getBoundingBox());
        for (int i = 0; i < n; ++i) move(c + Vec2{i % 2 ? 10.0f : -10.0f, 0});
    }
    void lift() { up(middle(mud()->getBoundingBox())); }
    void washTask() {
        bringBottle();
        grabBottle();
        rub(401);
        lift();
        wait(1.05);
    }

    // --- task 2 ------------------------------------------------------------
    void tapCutter() { tap(centreOf(cutter_)); }
    void cutTask() {
        pressTool(2);
        wait(0.55);
        tapCutter();
        wait(2.05);
        tapCutter();
        wait(2.55);
    }

    // --- task 3 ------------------------------------------------------------
    void dryTask() {
        pressTool(3);
        wait(5.05);
    }

    // --- task 4 ------------------------------------------------------------
    Node* net() { return find(kNet); }
    void bringNet() {
        pressTool(4);
        netFrom_ = now();
        wait(1.05);
    }
    // The snips of knocked ladybirds (the cutter's came before).
    int knocks() const { return heard(kSnip, netFrom_); }
    void grabNet() { down(centreOf(net())); }
    // The finger moves so that the middle of the hoop, as the net is drawn,
    // comes over the ladybird's middle: the child aims the net's head, not its handle.
    void aimAt(std::size_t i) {
        const Vec2 target = middle(ladybirds_[i]->getBoundingBox());
        move(target - kHoop * net()->getScale());
    }
    // From the start to the moment tool `tag` is offered, every task before it done.
    void playUpTo(int tag) {
        startAndOpen();
        if (tag > 1) washTask();
        if (tag > 2) cutTask();
        if (tag > 3) dryTask();
    }
    void playToNet() {
        playUpTo(4);
        bringNet();
    }

    bool fallen(std::size_t i) { return ladybirds_[i]->getPosition().y < kLadybirdsAt[i].y; }

    // The largest size the node reaches over the next `n` frames.
    static float biggestOver(Node* node, int n) {
        float biggest = 0;
        for (int i = 0; i < n; ++i) {
            frames(1);
            biggest = std::max(biggest, node->getScale());
        }
        return biggest;
    }

    double netFrom_ = 0;
    Node* cutter_ = nullptr;
    std::vector<Node*> ladybirds_;
};

// Everything on and around the girl as the level builds it, before the first frame.
TEST_F(Level3Test, TheGirlIsBuiltWithEverythingOnHer) {
    start();
    struct Piece {
        const char* picture;
        Vec2 at;
        int z;
        float scale;
        bool visible;
    };
    const std::vector<Piece> pieces{
        {kGirl, {442, 462}, 0, 1, true},
        {"scene3/character/eye.png", {406, 772}, 1, 1, true},
        {kMud, {432, 516}, 1, 1, true},
        {"scene2/cat/cat.png", {282, 190}, 1, 0.35f, true},
        {kLowerRibbon, {409, 169}, 1, 1, true},
        {kUpperRibbon, {401, 251}, 1, 1, true},
        {kCutter, {95, 570}, 1, 1, false},
        {"scene3/dryer/4.png", {370, 811}, 1, 1, true},
        {"scene3/dryer/5.png", {382, 843}, 1, 1, true},
        {"scene3/dryer/6.png", {429, 826}, 1, 1, true},
        // Bigger than their buttons, the dryer and the net wait unseen behind them.
        {kDryer, {110, 429}, 1, 1, false},
        {kNet, {107, 259}, 1, 1, false},
    };
    auto indexIn = [](Node* node) {
        const auto& kids = node->getParent()->getChildren();
        return std::find(kids.begin(), kids.end(), node) - kids.begin();
    };
    std::vector<Node*> built;
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.picture);
        Node* node = find(p.picture);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), sceneLayer());
        EXPECT_EQ(node->getPosition(), p.at);
        EXPECT_EQ(node->getLocalZOrder(), p.z);
        EXPECT_FLOAT_EQ(node->getScale(), p.scale);
        EXPECT_EQ(node->isVisible(), p.visible);
        EXPECT_EQ(node->getOpacity(), 255);
        built.push_back(node);
    }
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "ladybird " << i + 1);
        EXPECT_EQ(ladybirds_[i]->getParent(), sceneLayer());
        EXPECT_EQ(ladybirds_[i]->getPosition(), kLadybirdsAt[i]);
        EXPECT_EQ(ladybirds_[i]->getLocalZOrder(), 1);
    }
    // In the order of the table: among equals in z, later ones are drawn over earlier ones.
    for (std::size_t i = 2; i + 1 < built.size(); ++i) EXPECT_LT(indexIn(built[i]), indexIn(built[i + 1]));
    EXPECT_LT(indexIn(built[10]), indexIn(ladybirds_[0]));
    EXPECT_LT(indexIn(ladybirds_[4]), indexIn(built[11]));
    EXPECT_LT(indexIn(find("scene3/bg.png")), indexIn(built[0]));

    Node* air = find(kAir);
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->getParent(), find(kDryer));
    EXPECT_EQ(air->getPosition(), (Vec2{134, 7}));
    EXPECT_EQ(air->getLocalZOrder(), 1);
    EXPECT_FALSE(air->isVisible());
    EXPECT_EQ(find("scene1/writing Pad/pad.png")->getPosition(), (Vec2{400, 1376}));
}

// She breathes on a 3 s cycle and blinks; nothing else moves until a tool is used.
TEST_F(Level3Test, TheGirlBreathesAndBlinks) {
    start();
    Node* girl = find(kGirl);
    Node* eye = find("scene3/character/eye.png");
    double t = 0;
    for (const auto& [at, scale] : {std::pair{1.0, 1.005f}, {2.0, 1.0f}, {3.0, 1.0f}, {4.0, 1.005f}}) {
        wait(at - t);
        t = at;
        EXPECT_NEAR(girl->getScale(), scale, 1e-4) << "at " << at << " s";
    }
    bool opened = false, shut = false;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        (eye->getOpacity() == 255 ? shut : opened) = true;
    }
    EXPECT_TRUE(opened && shut) << "the eyelids come and go";
}

TEST_F(Level3Test, TheSprayBottleIsToolOneItselfAndComesOutOfTheBar) {
    startAndOpen();
    ASSERT_EQ(enabledTools(), std::vector<int>{1});
    pressTool(1);
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_TRUE(bottle()->isVisible()) << "the bottle is the button, not hidden";
    EXPECT_FALSE(tool(1)->isEnabled());

    // On its way it cannot be taken.
    wait(0.25);
    const Vec2 halfway = bottle()->getPosition();
    EXPECT_GT(halfway.x, 104.0f);
    EXPECT_LT(halfway.x, 302.0f);
    down(centreOf(bottle()));
    rub(20);
    lift();
    EXPECT_EQ(mud()->getOpacity(), 255);
    wait(0.3);
    EXPECT_EQ(bottle()->getPosition(), (Vec2{302, 732}));
    EXPECT_GT(biggestOver(bottle(), 36), 1.2f) << "offered again, it pulses";

    grabBottle();
    const float heldScale = bottle()->getScale();
    rub(1);
    EXPECT_EQ(bottle()->getPosition(), (middle(mud()->getBoundingBox()) + Vec2{-10, 0})) << "it follows the finger";
    EXPECT_EQ(mud()->getOpacity(), 254);
    frames(30);
    EXPECT_EQ(bottle()->getScale(), heldScale) << "a held bottle does not pulse";
}

// Wherever on the mud a child rubs, the bottle held there covers some of
// it: its middle, its corners and its edges all count, at any size the
// bottle's pulse left it when it was taken.
TEST_F(Level3Test, TheBottleHeldAnywhereOverTheMudMeetsIt) {
    startAndOpen();
    bringBottle();
    for (int take = 0; take < 3; ++take) {
        grabBottle();
        const float scale = bottle()->getScale();
        EXPECT_GE(scale, 1.0f);
        EXPECT_LE(scale, 1.25f);
        const Rect mud = this->mud()->getBoundingBox();
        for (const float fx : {0.0f, 0.5f, 1.0f})
            for (const float fy : {0.0f, 0.5f, 1.0f}) {
                const Vec2 at{mud.origin.x + fx * mud.size.width, mud.origin.y + fy * mud.size.height};
                const int before = this->mud()->getOpacity();
                move(at);
                EXPECT_TRUE(bottle()->getBoundingBox().intersectsRect(mud)) << "at " << fx << ", " << fy;
                EXPECT_EQ(this->mud()->getOpacity(), before - 1) << "a rub at " << fx << ", " << fy;
            }
        lift();
        frames(static_cast<std::uint64_t>(7 + 5 * take));  // taken again at another moment of its pulse
    }
}

// A finger that lands beside the bottle and slides over it takes nothing.
TEST_F(Level3Test, ADragThatBeginsOffTheBottleLeavesItWhereItIs) {
    startAndOpen();
    bringBottle();
    const Vec2 at = bottle()->getPosition();
    const Vec2 beside = at + Vec2{0, -90};
    ASSERT_FALSE(bottle()->getBoundingBox().containsPoint(beside));
    down(beside);
    move(at);
    rub(60);
    up(at);
    EXPECT_EQ(bottle()->getPosition(), at);
    EXPECT_EQ(mud()->getOpacity(), 255);
    EXPECT_EQ(heard(kSpray), 0);
}

TEST_F(Level3Test, TheMudFadesToAFaintTraceSpraysEveryThirtiethAndGoesOnTheMoveAfterTheFourHundredth) {
    startAndOpen();
    bringBottle();
    grabBottle();
    std::vector<int> sprayedAt;
    std::vector<int> opacity;
    for (int count = 1; count <= 400; ++count) {
        const int before = heard(kSpray);
        rub(1);
        if (heard(kSpray) > before) sprayedAt.push_back(count);
        opacity.push_back(mud()->getOpacity());
    }
    std::vector<int> every30th;
    for (int c = 30; c <= 390; c += 30) every30th.push_back(c);
    EXPECT_EQ(sprayedAt, every30th);
    EXPECT_EQ(opacity[0], 254);
    EXPECT_EQ(opacity[233], 21);
    EXPECT_EQ(opacity[234], 20) << "235 rubs take it from 255 to 20";
    EXPECT_TRUE(std::all_of(opacity.begin() + 234, opacity.end(), [](int o) { return o == 20; }));
    EXPECT_EQ(heard(kCompletion), 0) << "the 400th rub is not yet the end";
    EXPECT_TRUE(mud()->isVisible());

    rub(1);
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_EQ(mud()->getOpacity(), 0);
    rub(40);
    EXPECT_EQ(heard(kSpray), 13) << "a finished task counts no more";
    const std::size_t stops = audio_->stopAllCount();
    lift();
    EXPECT_EQ(audio_->stopAllCount(), stops) << "the bottle was no longer held";

    wait(1.3);
    EXPECT_EQ(bottle()->getPosition().x, 800.0f) << "the bottle has flown off the right edge";
    EXPECT_EQ(bottle()->getPosition().y, middle(mud()->getBoundingBox()).y) << "at the height it was let go";
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
}

// The cutter's button is offered a second after the wash by shaking up and
// down, not by the usual pulse.
TEST_F(Level3Test, TheCutterIsOfferedByAShakeASecondAfterTheWash) {
    startAndOpen();
    bringBottle();
    grabBottle();
    rub(401);
    const double done = now();
    lift();
    ASSERT_TRUE(waitUntil([&] { return tool(2)->isEnabled(); }, 2));
    EXPECT_NEAR(now() - done, 1.0, 1.5 * kFrame);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, tool(2)->getPosition().y);
        highest = std::max(highest, tool(2)->getPosition().y);
        EXPECT_EQ(tool(2)->getScale(), 1.0f);
        EXPECT_EQ(tool(2)->getPosition().x, 95.0f);
    }
    EXPECT_NEAR(lowest, 570.0f, 0.5f);
    EXPECT_NEAR(highest, 578.0f, 0.5f);
}

// The count survives the finger leaving the patch and being lifted; the
// move that ends the task may come in a later drag, wherever it is.
TEST_F(Level3Test, TheRubCountIsKeptAcrossDragsAndOnlyRubsOverThePatchCount) {
    startAndOpen();
    bringBottle();
    grabBottle();
    rub(100);
    move(kOffMud);
    ASSERT_FALSE(bottle()->getBoundingBox().intersectsRect(mud()->getBoundingBox()));
    for (int i = 0; i < 50; ++i) move(kOffMud + Vec2{static_cast<float>(i % 2), 0});
    EXPECT_EQ(mud()->getOpacity(), 155) << "moves off the patch do not count";
    up(kOffMud);

    down(kOffMud);
    rub(150);
    up(kOffMud);
    EXPECT_EQ(mud()->getOpacity(), 20);
    down(centreOf(bottle()));
    rub(150);  // the 400th rub
    up(centreOf(bottle()));
    EXPECT_EQ(heard(kCompletion), 0);
    EXPECT_EQ(heard(kSpray), 13);
    wait(3);
    EXPECT_EQ(heard(kCompletion), 0) << "the task waits for the next drag";
    EXPECT_TRUE(enabledTools().empty());

    down(centreOf(bottle()));
    move(kOffMud);  // off the patch, and still the end
    EXPECT_EQ(heard(kCompletion), 1);
    EXPECT_EQ(mud()->getOpacity(), 0);
}

// Lifting (or losing) the finger puts a dragged tool down where it is: every
// sound that plays stops, and it throbs again, asking to be taken up.
TEST_F(Level3Test, PuttingADraggedToolDownSilencesEverythingAndItThrobsWhereItLies) {
    struct PutDown {
        bool net;
        bool cancelled;  // a cancelled touch is a lifted finger
    };
    for (const PutDown c : {PutDown{false, false}, PutDown{false, true}, PutDown{true, false}, PutDown{true, true}}) {
        SCOPED_TRACE(testing::Message() << (c.net ? "net" : "bottle") << (c.cancelled ? ", cancelled" : ", lifted"));
        Director::instance().reset();
        Node* held = nullptr;
        Vec2 to;
        if (c.net) {
            playToNet();
            held = net();
            grabNet();
            to = {300, 700};  // away from every ladybird
        } else {
            startAndOpen();
            bringBottle();
            held = bottle();
            grabBottle();
            rub(30);  // the spray is playing
            to = middle(mud()->getBoundingBox()) + Vec2{30, -20};
        }
        move(to);
        EXPECT_EQ(held->getNumberOfRunningActions(), 0u) << "a held tool does not throb";
        const std::size_t stopsBefore = audio_->stopAllCount();
        if (c.cancelled)
            cancel(to);
        else
            up(to);
        EXPECT_EQ(audio_->stopAllCount(), stopsBefore + 1);
        float biggest = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            biggest = std::max(biggest, held->getScale());
            ASSERT_EQ(held->getPosition(), to) << "it stays where it was let go";
        }
        EXPECT_GT(biggest, 1.15f) << "the usual pulse, up to 1.25";
    }
}

TEST_F(Level3Test, TheCutterSnipsTwiceAndTapsBetweenTheSnipsDoNothing) {
    playUpTo(2);
    pressTool(2);
    EXPECT_FALSE(tool(2)->isVisible());
    EXPECT_TRUE(cutter_->isVisible());
    tapCutter();  // on its way
    wait(0.55);
    EXPECT_EQ(heard(kSnip), 0);
    EXPECT_EQ(cutter_->getPosition(), (Vec2{362, 181}));

    Node* lower = find(kLowerRibbon);
    Node* upper = find(kUpperRibbon);
    tapCutter();
    const double first = now();
    EXPECT_EQ(heard(kSnip), 1);
    // The frames of the snip, 0.4 s each, once through.
    for (const auto& [at, frame] : {std::pair{0.2, 0}, {0.6, 1}, {1.0, 2}, {1.4, 3}, {1.95, 3}}) {
        wait(first + at - now());
        EXPECT_EQ(dynamic_cast<Sprite*>(cutter_)->picture(), "scene3/cutter/" + std::to_string(frame) + ".png")
            << "at " << at << " s";
        if (at < 1.5) {
            EXPECT_EQ(lower->getPosition(), (Vec2{409, 169})) << "the ribbon waits for the snip to end";
        }
        tapCutter();  // every tap until the cutter is offered again does nothing
    }
    EXPECT_EQ(heard(kSnip), 1);
    wait(first + 2.05 - now());
    EXPECT_EQ(lower->getPosition(), (Vec2{409, -100})) << "the lower ribbon has dropped off the bottom";
    EXPECT_EQ(upper->getPosition(), (Vec2{401, 251}));
    EXPECT_GT(cutter_->getNumberOfRunningActions(), 0u) << "the cutter pulses again";

    tapCutter();
    const double second = now();
    EXPECT_EQ(heard(kSnip), 2);
    wait(1.55);
    EXPECT_LT(upper->getPosition().y, 251.0f);
    EXPECT_EQ(cutter_->getPosition(), (Vec2{362, 181}));
    wait(0.5);
    EXPECT_EQ(upper->getPosition(), (Vec2{401, -100}));
    EXPECT_TRUE(waitUntil([&] { return heard(kCompletion) == 2; }, 1));
    EXPECT_NEAR(lastHeard(kCompletion) - second, 2.5, 1.5 * kFrame);
    EXPECT_EQ(cutter_->getPosition(), (Vec2{800, 181}));
    EXPECT_EQ(enabledTools(), std::vector<int>{3});
    EXPECT_GT(biggestOver(tool(3), 36), 1.2f) << "the dryer's button pulses";
}

// The dryer does its whole task alone: no touch, and no cue at its end.
TEST_F(Level3Test, TheDryerBlowsTheLeavesAwayByItselfAndOffersTheNet) {
    playUpTo(3);
    ASSERT_EQ(heard(kCompletion), 2);
    pressTool(3);
    const double pressed = now();
    EXPECT_FALSE(tool(3)->isVisible());
    Node* dryer = find(kDryer);
    EXPECT_TRUE(dryer->isVisible()) << "the button gives way to the dryer";
    Node* air = find(kAir);
    const std::array<Node*, 3> leaves{find("scene3/dryer/4.png"), find("scene3/dryer/5.png"),
                                      find("scene3/dryer/6.png")};
    const std::array<float, 3> leafX{370, 382, 429};
    const std::array<double, 3> leafFalls{2.0, 3.0, 3.5};

    struct Moment {
        double at;
        const char* air;  // the frame the air shows, nullptr while hidden
        std::array<bool, 3> leafGone;
    };
    const std::vector<Moment> moments{
        {0.45, nullptr, {false, false, false}},    {0.75, "scene3/dryer/0.png", {false, false, false}},
        {1.25, "scene3/dryer/1.png", {false, false, false}}, {1.75, "scene3/dryer/2.png", {false, false, false}},
        {2.25, "scene3/dryer/0.png", {false, false, false}}, {2.6, "scene3/dryer/1.png", {true, false, false}},
        {3.25, "scene3/dryer/2.png", {true, false, false}},  {3.6, "scene3/dryer/2.png", {true, true, false}},
        {4.1, "scene3/dryer/2.png", {true, true, true}},
    };
    for (const Moment& m : moments) {
        wait(pressed + m.at - now());
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(air->isVisible(), m.air != nullptr);
        if (m.air) {
            EXPECT_EQ(dynamic_cast<Sprite*>(air)->picture(), m.air);
        }
        for (std::size_t i = 0; i < 3; ++i) {
            const Vec2 at = leaves[i]->getPosition();
            EXPECT_EQ(at.x, leafX[i]) << "leaves drop straight down";
            if (m.leafGone[i]) {
                EXPECT_EQ(at.y, -100.0f);
            } else if (m.at < leafFalls[i]) {
                EXPECT_GT(at.y, 800.0f);
            }
        }
        if (m.at >= 0.5 && m.at < 4.5) {
            EXPECT_EQ(dryer->getPosition(), (Vec2{289, 834}));
        }
    }
    EXPECT_TRUE(enabledTools().empty());
    ASSERT_TRUE(waitUntil([&] { return tool(4)->isEnabled(); }, 1.5));
    EXPECT_NEAR(now() - pressed, 5.0, 1.5 * kFrame);
    EXPECT_EQ(dryer->getPosition(), (Vec2{800, 834})) << "gone off the right edge, with its air";
    EXPECT_EQ(air->getParent(), dryer);
    EXPECT_EQ(heard(kCompletion), 2) << "the dryer gives no cue";

    // The net's button throbs more gently and slowly: up to 1.12, once every 1 s.
    std::vector<float> scale;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        scale.push_back(tool(4)->getScale());
    }
    EXPECT_NEAR(*std::max_element(scale.begin(), scale.end()), 1.12f, 0.01f);
    for (std::size_t i = 0; i < 60; ++i) ASSERT_NEAR(scale[i], scale[i + 60], 1e-3) << "frame " << i;
}

TEST_F(Level3Test, TheNetComesAmongTheLadybirdsAndWaitsToBeTaken) {
    playUpTo(4);
    EXPECT_FALSE(find(kNet)->isVisible());
    pressTool(4);
    const double pressed = now();
    EXPECT_FALSE(tool(4)->isVisible());
    EXPECT_TRUE(find(kNet)->isVisible()) << "the button gives way to the net";
    wait(0.5);
    grabNet();  // still on its way
    for (int i = 0; i < 20; ++i) move(middle(ladybirds_[3]->getBoundingBox()) - kHoop);
    up(middle(ladybirds_[3]->getBoundingBox()) - kHoop);
    EXPECT_EQ(heard(kSnip, pressed), 0);
    wait(0.55);
    EXPECT_EQ(net()->getPosition(), (Vec2{410, 440}));
    EXPECT_NEAR(biggestOver(net(), 90), 1.12f, 0.01f);

    // Beside the net, a finger takes nothing, even when it slides over it.
    const Vec2 beside = net()->getPosition() + Vec2{0, -110};
    ASSERT_FALSE(net()->getBoundingBox().containsPoint(beside));
    down(beside);
    move(net()->getPosition());
    for (int i = 0; i < 5; ++i) move(middle(ladybirds_[i]->getBoundingBox()) - kHoop);
    up(beside);
    EXPECT_EQ(net()->getPosition(), (Vec2{410, 440}));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(fallen(i));
}

// The net is drawn where the finger is and hits 35 points up and right of
// it, at the middle of its hoop: a child who puts the hoop over a ladybird
// knocks that one off, and only that one.
TEST_F(Level3Test, EachLadybirdDropsWhenTheHoopIsPutOverIt) {
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "ladybird " << i + 1);
        Director::instance().reset();
        forgetSounds();
        playToNet();
        grabNet();
        aimAt(i);
        EXPECT_EQ(knocks(), 1);
        frames(1);
        for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(fallen(j), i == j) << "ladybird " << j + 1;
        // The finger itself is below and left of it, off its box; the hit
        // point lies on the net's picture, where its hoop is drawn.
        const Vec2 finger = net()->getPosition();
        EXPECT_FALSE(ladybirds_[i]->getBoundingBox().containsPoint(finger));
        EXPECT_TRUE(net()->getBoundingBox().containsPoint(finger + kHoop));
        up(finger);
        wait(0.55);
        EXPECT_EQ(ladybirds_[i]->getPosition(), (Vec2{kLadybirdsAt[i].x, -100}));
    }
}

// What is under the finger is not under the hoop.
TEST_F(Level3Test, ALadybirdUnderTheFingerButNotUnderTheHoopStays) {
    playToNet();
    grabNet();
    for (const std::size_t i : {0u, 4u}) move(middle(ladybirds_[i]->getBoundingBox()));
    frames(1);
    EXPECT_EQ(knocks(), 0);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(fallen(i));
}

// One falling ladybird drops over another: a move whose hoop lies on both
// knocks both at once, and the falling one starts its fall afresh from there.
TEST_F(Level3Test, OneMoveKnocksTwoOverlappingLadybirds) {
    playToNet();
    grabNet();
    const Vec2 both{440, 495};  // in ladybird 3's box, and in 2's as it falls past
    const Vec2 onSecond{430, 560};
    ASSERT_TRUE(ladybirds_[1]->getBoundingBox().containsPoint(onSecond));
    ASSERT_FALSE(ladybirds_[2]->getBoundingBox().containsPoint(onSecond));
    move(onSecond - kHoop);
    ASSERT_EQ(knocks(), 1);
    ASSERT_TRUE(waitUntil([&] { return ladybirds_[1]->getBoundingBox().containsPoint(both); }, 0.5));
    ASSERT_TRUE(ladybirds_[2]->getBoundingBox().containsPoint(both));
    const float caughtAt = ladybirds_[1]->getPosition().y;

    const double t = now();
    move(both - kHoop);
    EXPECT_EQ(heard(kSnip, t), 2) << "both heard in the one move";
    frames(1);
    EXPECT_TRUE(fallen(2));
    // The second ladybird's fall began again where it was caught: 0.5 s from there.
    frames(14);
    EXPECT_NEAR(ladybirds_[1]->getPosition().y, (caughtAt + -100.0f) / 2, 1.0f);
    wait(0.26);
    EXPECT_FLOAT_EQ(ladybirds_[1]->getPosition().y, -100.0f);
    EXPECT_FLOAT_EQ(ladybirds_[2]->getPosition().y, -100.0f);
}

// A finger that follows a falling ladybird keeps knocking it: each move with
// the hoop on it snips again and its fall starts afresh, so it falls slower.
TEST_F(Level3Test, AFallingLadybirdHitAgainFallsAfreshFromWhereItIs) {
    playToNet();
    grabNet();
    aimAt(3);
    const double firstHit = now();
    frames(10);
    const float y1 = ladybirds_[3]->getPosition().y;
    aimAt(3);  // on it again, where it has got to
    const double secondHit = now();
    EXPECT_EQ(knocks(), 2);
    // Had it kept its first fall it would be down at 0.5 s after the first hit.
    wait(firstHit + 0.5 + 2 * kFrame - now());
    EXPECT_GT(ladybirds_[3]->getPosition().y, -100.0f);
    EXPECT_LT(ladybirds_[3]->getPosition().y, y1);
    wait(secondHit + 0.5 + 2 * kFrame - now());
    EXPECT_EQ(ladybirds_[3]->getPosition(), (Vec2{458, -100}));
    EXPECT_EQ(heard(kCompletion), 2) << "one ladybird knocked twice is still one of five";
}

TEST_F(Level3Test, TheFifthLadybirdEndsTheLevelHalfASecondLater) {
    playToNet();
    grabNet();
    for (std::size_t i = 0; i < 4; ++i) aimAt(i);
    up(net()->getPosition());
    wait(1);
    EXPECT_EQ(heard(kCompletion), 2);
    const Vec2 arrowAt = button("next_btn.png")->getPosition();

    down(centreOf(net()));
    aimAt(4);
    const double fifth = now();
    const int snips = heard(kSnip);
    const Vec2 netAt = net()->getPosition();
    // Moves after the fifth do nothing: the net no longer follows, and the
    // falling ladybird still under the hoop is not knocked again.
    move(netAt);
    ASSERT_TRUE(ladybirds_[4]->getBoundingBox().containsPoint(netAt + kHoop));
    move({300, 300});
    EXPECT_EQ(net()->getPosition(), netAt);
    EXPECT_EQ(heard(kSnip), snips);
    up({300, 300});

    ASSERT_TRUE(waitUntil([&] { return heard(kCompletion) == 3; }, 1));
    EXPECT_NEAR(now() - fifth, 0.5, 1.5 * kFrame);
    wait(1.3);
    EXPECT_EQ(net()->getPosition(), (Vec2{800, netAt.y}));
    float left = arrowAt.x, right = arrowAt.x;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        Node* next = button("next_btn.png");
        left = std::min(left, next->getPosition().x);
        right = std::max(right, next->getPosition().x);
        EXPECT_EQ(next->getPosition().y, arrowAt.y);
    }
    EXPECT_EQ(left, arrowAt.x);
    EXPECT_NEAR(right, arrowAt.x + 7, 0.5f) << "the next arrow jiggles to the right and back";
    EXPECT_TRUE(enabledTools().empty());
    EXPECT_EQ(heard(kCompletion), 3) << "a cue for the wash, the cutter and the ladybirds";
}

TEST_F(Level3Test, OnlyTheNextToolIsEverEnabled) {
    startAndOpen();
    auto pressOthers = [&](int allowed) {
        const int clicks = heard(kClick);
        for (int tag = 1; tag <= 4; ++tag)
            if (tag != allowed) pressTool(tag);
        EXPECT_EQ(heard(kClick), clicks) << "while tool " << allowed << " is offered";
    };
    pressOthers(1);
    washTask();
    EXPECT_EQ(enabledTools(), std::vector<int>{2});
    pressOthers(2);
    cutTask();
    EXPECT_EQ(enabledTools(), std::vector<int>{3});
    pressOthers(3);
    dryTask();
    EXPECT_EQ(enabledTools(), std::vector<int>{4});
    pressOthers(4);
    EXPECT_EQ(heard(kCompletion), 2);
    for (int tag = 1; tag <= 3; ++tag) EXPECT_FALSE(tool(tag)->isEnabled());
    EXPECT_EQ(heard(kClick), 3);
}

// Whatever the child is in the middle of, an arrow leaves at once; nothing
// of the level fires afterwards, not even from the old scene fading out.
TEST_F(Level3Test, AnArrowPressedMidTaskLeavesAtOnceAndNothingOfTheLevelFiresAfter) {
    struct Moment {
        const char* name;
        std::function<void()> reach;
    };
    const std::vector<Moment> moments{
        {"in the opening",
         [&] {
             start();
             wait(5);
         }},
        {"half the mud washed",
         [&] {
             playUpTo(1);
             bringBottle();
             grabBottle();
             rub(200);
             lift();
         }},
        {"between the snips",
         [&] {
             playUpTo(2);
             pressTool(2);
             wait(0.55);
             tapCutter();
             wait(0.2);
         }},
        {"the second snip made, its cue still to come",
         [&] {
             playUpTo(2);
             pressTool(2);
             wait(0.55);
             tapCutter();
             wait(2.05);
             tapCutter();
             wait(0.3);
         }},
        {"while the dryer blows",
         [&] {
             playUpTo(3);
             pressTool(3);
             wait(1.0);
         }},
        {"the fifth ladybird just knocked",
         [&] {
             playToNet();
             grabNet();
             for (std::size_t i = 0; i < 5; ++i) aimAt(i);
             up(net()->getPosition());  // the cue is due 0.5 s after the fifth
         }},
    };
    for (const bool forward : {true, false}) {
        for (const Moment& m : moments) {
            SCOPED_TRACE(testing::Message() << m.name << (forward ? ", next arrow" : ", previous arrow"));
            Director::instance().reset();
            scenes_.clear();
            forgetSounds();
            m.reach();
            answerAdvert();
            RefPtr<Node> old(sceneLayer());
            std::vector<MenuItemImage*> oldTools;
            for (int tag = 1; tag <= 4; ++tag) oldTools.push_back(tool(tag));
            auto oldEnabled = [&] {
                std::vector<bool> on;
                for (MenuItemImage* t : oldTools) on.push_back(t->isEnabled());
                return on;
            };
            const std::vector<bool> enabledBefore = oldEnabled();
            tap(forward ? kNextArrow : kPrevArrow);
            const double left = now();
            EXPECT_EQ(sceneName(), forward ? "GamePlayScene4" : "GamePlayScene2") << "the fade begins at once";
            EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
            wait(6);
            for (const char* sound : {kCompletion, kSnip, kSpray}) EXPECT_EQ(heard(sound, left), 0) << sound;
            EXPECT_EQ(oldEnabled(), enabledBefore) << "no tool of the old level is offered after leaving";
            EXPECT_EQ(scenes_.size(), 2u);
        }
    }
}

}  // namespace
