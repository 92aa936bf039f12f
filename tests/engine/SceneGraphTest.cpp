// Transforms, bounding boxes and the child rectangles the scenes hit-test with.
#include "EngineFixture.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/render/View.h"
#include "toolkit/Animations.h"

using namespace engine;

namespace {
// Builds small node trees and checks the numbers the graph gives back: boxes, child rectangles,
// points taken to world space and back, and drawing order. Expected values are worked out by hand,
// and rectangles are compared here within 1e-3 because rotation brings in float error. The later
// cases turn to pictures and the window: when the cache lets go of a texture, how window pixels
// map to design points, and what the log says of a picture that cannot be drawn.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}
}  // namespace

TEST_F(EngineTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    // Has to come before the sprite is created, which takes its size from the picture.
    picture("box.png", 100, 50);
    auto* s = Sprite::create("box.png");
    s->setPosition(200, 300);
    // The anchor starts in the middle, so the origin is half a picture back: 200 - 50 = 150 and
    // 300 - 25 = 275.
    expectRect(s->getBoundingBox(), 150, 275, 100, 50);
    s->setAnchorPoint({0, 0});
    s->setScale(2, 3);
    // With the anchor in the corner the box starts at the position itself and only the size
    // scales: 100 x 2 and 50 x 3.
    expectRect(s->getBoundingBox(), 200, 300, 200, 150);
    s->setScale(1);
    s->setAnchorPoint({0.5f, 0.5f});
    s->setRotation(90);  // clockwise: the wide picture stands up
    // Turned about its middle, 100 x 50 takes up 50 x 100, so the origin is 200 - 25 = 175 and 300
    // - 50 = 250.
    expectRect(s->getBoundingBox(), 175, 250, 50, 100);
}

TEST_F(EngineTest, PositiveRotationTurnsClockwise) {
    auto* n = Node::create();
    n->setAnchorPoint({0, 0});
    n->setRotation(90);
    // A point to the right of the origin ends up below it in a y-up space.
    const Vec2 p = n->nodeToParentTransform().apply({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(EngineTest, ChildRectCarriesTheOriginThroughARotatedScaledParent) {
    picture("parent.png", 200, 100);
    picture("child.png", 20, 10);
    auto* parent = Sprite::create("parent.png");
    parent->setPosition(300, 400);
    parent->setScale(2);
    parent->setRotation(90);
    auto* child = Sprite::create("child.png");
    child->setPosition(50, 30);  // box origin (40, 25) in the parent's space
    parent->addChild(child);
    // Parent maps (x, y) -> (300 + 2 (y - 50), 400 - 2 (x - 100)).
    const Rect r = Animations().getChildRect(parent, child);
    // The origin (40, 25) lands on x = 300 - 50 = 250 and y = 400 + 120 = 520. The size stays 20 x
    // 10: the parent's turn and scale move the origin but are not applied to the size.
    expectRect(r, 300 + 2 * (25 - 50), 400 - 2 * (40 - 100), 20, 10);
}

TEST_F(EngineTest, WorldTransformChainsParents) {
    auto* a = Node::create();
    a->setAnchorPoint({0, 0});
    a->setPosition(100, 0);
    a->setScale(2);
    auto* b = Node::create();
    b->setAnchorPoint({0, 0});
    b->setPosition(10, 10);
    a->addChild(b);
    const Vec2 w = b->convertToWorldSpace({1, 1});
    // From the inside out: (1, 1) is (11, 11) in a, which doubles it to (22, 22) and adds its own
    // 100 to x, giving (122, 22).
    EXPECT_NEAR(w.x, 100 + 2 * 11, 1e-4);
    EXPECT_NEAR(w.y, 2 * 11, 1e-4);
    const Vec2 back = b->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
}

TEST_F(EngineTest, ChildrenDrawByZThenArrival) {
    picture("p.png", 4, 4);
    auto* root = Scene::create();
    auto* late = Sprite::create("p.png");
    auto* below = Sprite::create("p.png");
    auto* early = Sprite::create("p.png");
    root->addChild(late, 1);
    root->addChild(below, -1);
    root->addChild(early, 1);
    const auto& kids = root->getChildren();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], below);
    // The two at z 1 keep the order they were added in, so late comes before early despite the
    // names.
    EXPECT_EQ(kids[1], late);
    EXPECT_EQ(kids[2], early);
}

TEST_F(EngineTest, MissingPictureDrawsNothingAndIsLoggedOnce) {
    auto* a = Sprite::create("nowhere.png");
    auto* b = Sprite::create("nowhere.png");
    // A sprite without a texture has no size, but it still keeps the name it was asked for.
    EXPECT_EQ(a->getContentSize(), Size());
    EXPECT_EQ(b->picture(), "nowhere.png");
    EXPECT_EQ(std::count(logLines_.begin(), logLines_.end(), "missing picture: nowhere.png"), 1);
}

TEST_F(EngineTest, TextureCacheDropsAllOrOnlyTheUnused) {
    picture("kept.png", 2, 2);
    picture("dropped.png", 2, 2);
    auto& cache = Director::instance().textureCache();
    // Holds the sprite across the drain below; without it the sprite, and its use of the texture,
    // would go with the pool.
    RefPtr<Sprite> kept(Sprite::create("kept.png"));
    cache.addImage("dropped.png");
    // Objects waiting in the pool may still hold a texture, so it is emptied before the cache is
    // asked what is unused.
    AutoreleasePool::drain();
    EXPECT_EQ(cache.count(), 2u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_NE(cache.textureForKey("kept.png"), nullptr);
    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_NE(kept->getTexture(), nullptr);  // the node keeps what it shows
}

TEST_F(EngineTest, TouchesMapToDesignSpaceStretchedInEachAxis) {
    struct Case {
        float w, h, px, py, x, y;
    };
    const Case cases[] = {
        {640, 960, 0, 0, 0, 960},        // top-left pixel is the design space's top
        {640, 960, 320, 480, 320, 480},
        {1280, 960, 1280, 960, 640, 0},  // twice as wide: x halves, y as is
        {320, 1920, 160, 480, 320, 720},
    };
    for (const auto& c : cases) {
        RefPtr<View> view(View::create("My Game"));
        view->setFrameSize({c.w, c.h});
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
        // Pixels count down from the top and design points up from the bottom, so y = 960 - py x
        // 960 / h. In the last case that is 960 - 240 = 720, and x = 160 x 640 / 320 = 320.
        const Vec2 p = view->pixelToDesign({c.px, c.py});
        EXPECT_FLOAT_EQ(p.x, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.w << "x" << c.h;
    }
}

// A picture the game asks for that cannot be drawn: the sprite is made all the
// same (the scene goes on without it), and the log says once, for each, what
// is really wrong with it.
TEST_F(EngineTest, APictureThatCannotBeDrawnIsNamedForWhatItIsOnce) {
    struct Case {
        const char* name;
        std::string bytes;   // "" with missing: no file at all
        bool missing;
        const char* logSays;
    };
    // One pixel over the longest side allowed, while largest.png is exactly on it both ways, so
    // the pair fixes the limit from either side.
    picture("huge.png", 16385, 10);
    picture("largest.png", 16384, 16384);
    // The eight bytes a PNG opens with, so that header-cut.png passes as a PNG and fails only for
    // its length. The bytes added to it below need their count given, as a C string would end at
    // the first zero.
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    const Case cases[] = {
        {"absent.png", "", true, "missing picture: absent.png"},
        {"empty.png", "", false, "damaged picture: empty.png is empty"},
        {"text.png", "GIF89a and more bytes than a header", false, "damaged picture: text.png is not a PNG"},
        {"header-cut.png", png + std::string("\0\0\0\x0dIH", 6), false, "damaged picture: header-cut.png is cut short"},
        {"huge.png", "(written above)", false, "damaged picture: huge.png is too large (16385 x 10, at most 16384 x 16384)"},
    };
    for (const Case& c : cases) {
        // huge.png was already written by picture; without this test its marker text would replace
        // the real file.
        if (!c.missing && std::string(c.bytes) != "(written above)") {
            std::ofstream out(root_ / "res" / c.name, std::ios::binary);
            out << c.bytes;
        }
    }
    // Every name is asked for twice, so a line logged again in the second round would break the
    // count below.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RefPtr<Sprite> sprite(Sprite::create(c.name));
            ASSERT_NE(sprite.get(), nullptr);
            EXPECT_EQ(sprite->getTexture(), nullptr);
            EXPECT_EQ(sprite->picture(), c.name);
        }
    // Checked first because the loop below indexes the log by case: the lines must be as many as
    // the cases and in their order.
    ASSERT_EQ(logLines_.size(), std::size(cases)) << "once each";
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(logLines_[i], cases[i].logSays);
    // The largest side allowed is a picture.
    EXPECT_NE(Director::instance().textureCache().addImage("largest.png"), nullptr);
}
