// What the offscreen renderer draws: the design space stretched over the
// output, transforms carried from parent to child, opacity, additive light,
// the fade through black, and how many batches a frame takes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <thread>

#include "OffscreenFixture.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/ParticleSystem.h"
#include "engine/core/graph/Transition.h"
#include "engine/core/render/TextureCache.h"

using namespace engine;

namespace {

class PictureLandsWhereDesignSpaceSays : public OffscreenTest, public ::testing::WithParamInterface<OutputCase> {};

// A 64 × 32 picture with its lower-left corner at (100, 200): in design space
// it covers x 100…164 and y 200…232, whatever the output size.
TEST_P(PictureLandsWhereDesignSpaceSays, AtEveryOutputSize) {
    output(GetParam().width, GetParam().height);
    Layer* layer = showScene();
    Sprite* s = sprite(layer, solid("red", 64, 32, kRed), {100, 200});
    s->setAnchorPoint({0, 0});
    drawFrame();
    ASSERT_EQ(frame_.width, GetParam().width);
    ASSERT_EQ(frame_.height, GetParam().height);

    struct Probe {
        float x, y;
        Rgba want;
    };
    const Probe probes[] = {
        {104, 204, kRed},   {160, 204, kRed},   {104, 228, kRed},   {160, 228, kRed}, {132, 216, kRed},
        {96, 216, kBlack},  {168, 216, kBlack}, {132, 196, kBlack}, {132, 236, kBlack},
        // y is up: the mirror image about the middle of the screen stays dark.
        {132, 960 - 216, kBlack},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.want)) << "design point " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureLandsWhereDesignSpaceSays,
                         ::testing::Values(OutputCase{640, 960}, OutputCase{320, 480},
                                           // stretched independently in x and y
                                           OutputCase{960, 480}),
                         [](const ::testing::TestParamInfo<OutputCase>& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST_F(OffscreenTest, APositiveRotationTurnsABarClockwise) {
    // A bar 10 wide and 100 long, standing on its foot at the middle of the screen.
    struct Case {
        float degrees;
    };
    for (const Case c : {Case{30}, Case{90}, Case{150}, Case{-60}}) {
        SCOPED_TRACE(c.degrees);
        Director::instance().reset();
        output(640, 960);
        Layer* layer = showScene();
        Sprite* bar = sprite(layer, solid("bar", 10, 100, kGreen), {320, 480});
        bar->setAnchorPoint({0.5f, 0});
        bar->setRotation(c.degrees);
        drawFrame();
        // Clockwise seen on the screen, with y up: the tip moves from up
        // towards the right, (sin a, cos a).
        const float a = c.degrees * 3.14159265f / 180.0f;
        const float tipX = 320 + 70 * std::sin(a), tipY = 480 + 70 * std::cos(a);
        const float mirrorX = 320 - 70 * std::sin(a);
        EXPECT_TRUE(near(at(tipX, tipY), kGreen)) << "on the bar";
        EXPECT_TRUE(near(at(mirrorX, tipY), kBlack)) << "turned the wrong way";
    }
}

TEST_F(OffscreenTest, AChildFollowsItsRotatedScaledParent) {
    Layer* layer = showScene();
    // Parent 20 × 20 at the middle, turned a quarter clockwise and doubled.
    Sprite* parent = sprite(layer, solid("parent", 20, 20, kRed), {320, 480});
    parent->setRotation(90);
    parent->setScale(2);
    // The child sits 30 units to the right of the parent's centre, in the
    // parent's own space: doubled that is 60, and turned clockwise it is 60 down.
    Sprite* child = sprite(parent, solid("child", 10, 10, kBlue), {10 + 30, 10});
    drawFrame();

    EXPECT_TRUE(near(at(320, 480), kRed));
    EXPECT_TRUE(near(at(320, 420), kBlue)) << "the child moved with its parent";
    EXPECT_TRUE(near(at(311, 420), kBlue)) << "the child is doubled too (20 wide)";
    EXPECT_TRUE(near(at(307, 420), kBlack));
    EXPECT_TRUE(near(at(380, 480), kBlack)) << "the child stayed unturned";
    EXPECT_TRUE(near(at(320, 540), kBlack)) << "turned anticlockwise";

    // The box the game hit-tests with agrees with what is drawn.
    const Rect box = child->nodeToWorldTransform().applyToRect({0, 0, 10, 10});
    EXPECT_NEAR(box.origin.x + box.size.width / 2, 320, 0.01);
    EXPECT_NEAR(box.origin.y + box.size.height / 2, 420, 0.01);
    EXPECT_NEAR(box.size.width, 20, 0.01);
}

TEST_F(OffscreenTest, HalfOpacityBlendsHalfAndParentsOpacityIsTheirOwn) {
    Layer* layer = showScene();
    Sprite* floor = sprite(layer, solid("blue", 200, 200, kBlue), {320, 480});
    (void)floor;
    Sprite* half = sprite(layer, solid("red", 100, 100, kRed), {320, 480}, 1);
    half->setOpacity(128);
    drawFrame();
    EXPECT_TRUE(near(at(320, 480), {128, 0, 127}));
    EXPECT_TRUE(near(at(320 + 80, 480), kBlue)) << "outside the half-clear picture";

    // A picture with half alpha of its own, at full opacity, blends the same.
    Sprite* glass = sprite(layer, solid("glass", 100, 100, {255, 0, 0, 128}), {320, 480}, 2);
    half->setVisible(false);
    (void)glass;
    drawFrame();
    EXPECT_TRUE(near(at(320, 480), {128, 0, 127}));
}

TEST_F(OffscreenTest, AdditiveBlendingAdds) {
    Layer* layer = showScene();
    sprite(layer, solid("dim", 200, 200, {50, 60, 70}), {320, 480});
    Sprite* light = sprite(layer, solid("light", 100, 100, {100, 100, 100}), {320, 480}, 1);
    light->setBlendMode(BlendMode::Additive);
    Sprite* burn = sprite(layer, solid("burn", 100, 100, {250, 10, 10}), {320, 700}, 1);
    burn->setBlendMode(BlendMode::Additive);
    sprite(layer, solid("under", 100, 100, {100, 100, 100}), {320, 700});
    drawFrame();
    EXPECT_TRUE(near(at(320, 480), {150, 160, 170}));
    EXPECT_TRUE(near(at(320, 700), {255, 110, 110})) << "adding saturates at white";

    // Half opacity adds half the light.
    light->setOpacity(128);
    drawFrame();
    EXPECT_TRUE(near(at(320, 480), {100, 110, 120}));
}

TEST_F(OffscreenTest, ParticlesOfABurstAddLight) {
    Layer* layer = showScene();
    sprite(layer, solid("floor", 640, 960, {40, 40, 40}), {320, 480});
    auto* burst = ParticleSystem::createExplosion(30);
    burst->setPosition(320, 480);
    burst->setSpeed(0);
    burst->setSpeedVar(0);
    burst->setStartSize(40);
    burst->setStartSizeVar(0);
    burst->setPosVar({0, 0});
    // Dim dots on one spot: only adding them up makes the spot bright.
    burst->setStartColor({0.2f, 0.2f, 0.2f, 1});
    burst->setStartColorVar({0, 0, 0, 0});
    burst->setEndColor({0.2f, 0.2f, 0.2f, 1});
    burst->setEndColorVar({0, 0, 0, 0});
    burst->setBlendAdditive(true);
    layer->addChild(burst, 1);
    drawFrame();
    drawFrame();
    ASSERT_GT(burst->particleCount(), 2);
    const Rgba middle = at(320, 480);
    EXPECT_GT(middle.r, 120) << "the dots' light added up " << middle;
    EXPECT_TRUE(near(at(320, 900), {40, 40, 40})) << "far from the burst";
}

TEST_F(OffscreenTest, TheFadeThroughBlackIsBlackAtItsMiddle) {
    Layer* first = showScene();
    sprite(first, solid("white", 640, 960, kWhite), {320, 480});
    drawFrame();
    ASSERT_TRUE(near(at(320, 480), kWhite));

    auto* next = Scene::create();
    auto* nextLayer = Layer::create();
    next->addChild(nextLayer);
    sprite(nextLayer, solid("green", 640, 960, kGreen), {320, 480});
    Director::instance().replaceScene(TransitionFade::create(1.0, next));

    // 1 s at 60 frames a second: frame 15 is a quarter in, 30 the middle, 45 three quarters.
    struct Moment {
        int frame;
        Rgba want;
    };
    const Moment moments[] = {{15, {128, 128, 128}}, {30, kBlack}, {45, {0, 128, 0}}, {61, kGreen}};
    int drawn = 0;
    for (const Moment& m : moments) {
        while (drawn < m.frame) {
            drawFrame();
            ++drawn;
        }
        EXPECT_TRUE(near(at(320, 480), m.want, 4)) << "frame " << m.frame;
        EXPECT_TRUE(near(at(5, 955), m.want, 4)) << "the fade covers the corners, frame " << m.frame;
    }
}

// Consecutive pictures of one texture and one blend mode are one batch.
TEST_F(OffscreenTest, ConsecutivePicturesSharingTextureAndBlendGoOutInOneBatch) {
    struct Case {
        const char* name;
        int pictures;
        int textures;       // the pictures take turns among this many textures
        bool alternateBlend;
        int batches;
    };
    const Case cases[] = {
        {"one texture", 200, 1, false, 1},
        {"two textures taking turns", 10, 2, false, 10},
        {"one texture, blend taking turns", 10, 1, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::instance().reset();
        output(640, 960);
        Layer* layer = showScene();
        std::vector<Texture*> textures;
        for (int t = 0; t < c.textures; ++t) textures.push_back(solid("t" + std::to_string(t), 8, 8, kRed));
        for (int i = 0; i < c.pictures; ++i) {
            Sprite* s = sprite(layer, textures[i % c.textures], {static_cast<float>(10 + i * 3), 300});
            if (c.alternateBlend && i % 2) s->setBlendMode(BlendMode::Additive);
        }
        drawFrame();
        EXPECT_EQ(renderer_->lastBatchCount(), c.batches);
    }

    // Runs of the same texture: a a a b b a → 3 batches.
    Director::instance().reset();
    output(640, 960);
    Layer* layer = showScene();
    Texture* a = solid("a", 8, 8, kRed);
    Texture* b = solid("b", 8, 8, kBlue);
    int x = 10;
    for (Texture* t : {a, a, a, b, b, a}) sprite(layer, t, {static_cast<float>(x += 20), 300});
    drawFrame();
    EXPECT_EQ(renderer_->lastBatchCount(), 3);
    EXPECT_TRUE(near(at(50, 300), kRed));
    EXPECT_TRUE(near(at(110, 300), kBlue));
}

// Pixels of the last frame in a box of output pixels that are neither the
// background's black nor the picture's white: the soft edge a filter leaves.
int inBetween(const Image& frame, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t g = frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4 + 1];
            if (g > 16 && g < 239) ++n;
        }
    return n;
}

// A white square over black. At its own size and upright it is copied pixel
// for pixel: nothing in between. Turned or scaled it is filtered: its edges
// fade over about a pixel, so a good share of the pixels along them are grey
// (drawn nearest-neighbour, none would be).
TEST_F(OffscreenTest, TurnedAndScaledPicturesHaveSoftEdgesAndUprightOnesSharp) {
    struct Case {
        const char* name;
        float degrees, scale;
        int fewest;  // grey pixels at least: a few per pixel of edge
    };
    const Case cases[] = {
        {"upright, own size", 0, 1, 0},
        {"turned 30 degrees", 30, 1, 160},
        {"turned 7 degrees", 7, 1, 160},
        {"upright, half as large again", 0, 1.5f, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::instance().reset();
        output(640, 960);
        Layer* layer = showScene();
        Sprite* square = sprite(layer, solid("white", 100, 100, kWhite), {320, 480});
        square->setRotation(c.degrees);
        square->setScale(c.scale);
        drawFrame();
        const int grey = inBetween(frame_, 220, 380, 420, 580);
        if (c.fewest == 0) EXPECT_EQ(grey, 0);
        else EXPECT_GE(grey, c.fewest);
        EXPECT_TRUE(near(at(320, 480), kWhite)) << "the middle is the picture's own colour";
    }
}

// A picture decoded ahead (the coming scene of a fade) draws the very pixels
// of one decoded when it is first drawn.
TEST_F(OffscreenTest, PicturesDecodedAheadDrawTheSamePixels) {
    Layer* layer = showScene();
    sprite(layer, solid("red", 120, 80, kRed), {200, 300});
    Sprite* turned = sprite(layer, solid("blue", 90, 60, Rgba{0, 0, 255, 160}), {420, 600});
    turned->setRotation(20);
    const DrawList frame = Director::instance().buildFrame();

    sdl::SdlRenderer fresh(640, 960);
    fresh.render(frame, 640, 960);
    Image plain;
    ASSERT_TRUE(fresh.readPixels(plain));

    sdl::SdlRenderer ahead(640, 960);
    ahead.prepare(frame);
    ahead.prepare(frame);  // asked twice: decoded once
    ahead.render(frame, 640, 960);
    Image prepared;
    ASSERT_TRUE(ahead.readPixels(prepared));
    EXPECT_TRUE(plain.rgba == prepared.rgba);
}

}  // namespace

namespace {

// A picture whose every pixel differs from its neighbours: a copy made at
// the wrong size, or a forgotten one drawn, could not pass for it.
Texture* gradient(const std::string& key, int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<std::uint8_t>((x + y) % 256);
            p[3] = static_cast<std::uint8_t>(128 + (x * y) % 128);
        }
    return Texture::createFromPixels(key, w, h, std::move(px));
}

// The picture upright at its own size, its top-left corner at (x, y).
DrawItem uprightAt(Texture* t, float x, float y) {
    DrawItem item;
    item.texture = t;
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    item.corners[0] = {x, y};
    item.corners[1] = {x + w, y};
    item.corners[2] = {x + w, y + h};
    item.corners[3] = {x, y + h};
    return item;
}

}  // namespace

// Pictures that breathe go through many sizes; what the renderer keeps of
// them stays within its budget over all pictures, frame after frame, and a
// size made again after being let go draws what it drew before.
TEST_F(OffscreenTest, ScaledCopiesStayWithinTheirBudgetAndDrawTheSamePixels) {
    Layer* layer = showScene();
    Sprite* breathing = sprite(layer, gradient("breathing", 100, 80), {200, 300});
    Sprite* pulsing = sprite(layer, gradient("pulsing", 60, 60), {450, 650});
    constexpr std::size_t kBudget = 60'000;  // a few of the copies below, not all
    sdl::SdlRenderer keepsAll(640, 960), tight(640, 960);
    keepsAll.setSizedCopyBudget(std::size_t{1} << 30);
    tight.setSizedCopyBudget(kBudget);

    // Up through thirty sizes and back down through the same ones. A picture
    // keeps what one renderer made of it, so each renderer plays it in turn.
    auto breathe = [&](int step) {
        const int k = step < 30 ? step : 59 - step;
        breathing->setScale(1.0f + 0.02f * static_cast<float>(k + 1));
        pulsing->setScale(1.5f - 0.01f * static_cast<float>(k));
        return Director::instance().buildFrame();
    };
    std::vector<Image> want(60);
    std::size_t madeAtMost = 0;
    for (int step = 0; step < 60; ++step) {
        keepsAll.render(breathe(step), 640, 960);
        ASSERT_TRUE(keepsAll.readPixels(want[step]));
        madeAtMost = std::max(madeAtMost, keepsAll.sizedCopyPixels());
    }
    EXPECT_GT(madeAtMost, 4 * kBudget) << "the sizes must pass the budget for the test to mean anything";
    for (int step = 0; step < 60; ++step) {
        tight.render(breathe(step), 640, 960);
        Image got;
        ASSERT_TRUE(tight.readPixels(got));
        ASSERT_TRUE(want[step].rgba == got.rgba) << "frame " << step;
        // This frame's two copies are kept even when they alone pass the budget.
        const float b = breathing->getScale(), p = pulsing->getScale();
        const std::size_t thisFrame = static_cast<std::size_t>(std::lround(100 * b) * std::lround(80 * b)) +
                                      static_cast<std::size_t>(std::lround(60 * p) * std::lround(60 * p));
        EXPECT_LE(tight.sizedCopyPixels(), std::max(kBudget, thisFrame)) << "frame " << step;
        EXPECT_GE(tight.sizedCopyPixels(), thisFrame) << "frame " << step;
    }

    // A picture let go takes its copies with it.
    layer->removeAllChildren(true);
    Director::instance().textureCache().removeAllTextures();
    AutoreleasePool::drain();
    const DrawList empty = Director::instance().buildFrame();
    tight.render(empty, 640, 960);
    EXPECT_EQ(tight.sizedCopyPixels(), 0u);
}

// A scene fading in has its hidden pictures read ahead with its shown ones,
// and made ready to draw as soon as they are read, so the frame that first
// shows one (Level 6's photo frame) need not read it, nor the fade's middle
// frame make all of them ready at once.
TEST_F(OffscreenTest, AFadingInScenesHiddenPicturesAreReadAheadToo) {
    showScene();
    drawFrame();
    auto* next = Scene::create();
    auto* layer = Layer::create();
    next->addChild(layer);
    Texture* shownPicture = solid("shown", 40, 40, kRed);
    Texture* hiddenPicture = solid("hidden", 50, 30, kGreen);
    sprite(layer, shownPicture, {100, 100});
    Sprite* hidden = sprite(layer, hiddenPicture, {400, 500});
    hidden->setVisible(false);
    auto* fade = TransitionFade::create(4.0, next);
    Director::instance().replaceScene(fade);
    // The first half of the fade shows the old scene only. Frames come at
    // their pace (the reader works on a thread of its own, in real time),
    // and both pictures are ready before the new scene shows.
    auto ready = [&] { return shownPicture->backendData && hiddenPicture->backendData; };
    while (!ready() && fade->elapsed() < fade->duration() / 2 - 0.1) {
        drawFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(fade->elapsed(), fade->duration() / 2) << "made ready while the old scene still shows";
    EXPECT_TRUE(shownPicture->backendData) << "ready before the frame that first shows it";
    EXPECT_TRUE(hiddenPicture->backendData) << "the hidden picture is ready too";
    for (int i = 0; i < 250; ++i) drawFrame();  // past the fade's end: the shown picture has been drawn
    ASSERT_FALSE(Director::instance().isInTransition());
    EXPECT_EQ(renderer_->decodedAhead(), 0u) << "nothing waits decoded";
    hidden->setVisible(true);
    drawFrame();
    EXPECT_EQ(renderer_->decodedAhead(), 0u);
    EXPECT_TRUE(near(at(400, 500), kGreen));
}

// A picture read ahead is made ready a share of its rows a frame. Drawn
// before all its rows are in, it gets the rest at once; left alone, it
// fills over the frames; either way it draws what it draws read on the spot.
TEST_F(OffscreenTest, APictureMadeReadyAheadDrawsWholeHoweverFarItsRowsHaveCome) {
    // Each more than a frame's share of rows (a quarter of a million pixels).
    RefPtr<Texture> first(gradient("first", 600, 900)), second(gradient("second", 500, 800));
    const DrawList both{uprightAt(first.get(), 20, 30), uprightAt(second.get(), 100, 120)}, none;
    sdl::SdlRenderer plain(640, 960);
    Image want, got;
    plain.render(both, 640, 960);
    ASSERT_TRUE(plain.readPixels(want));

    // Frames that show neither while they are read, until both are begun.
    auto readAhead = [&](sdl::SdlRenderer& r) {
        r.prepare(both);
        for (int i = 0; i < 5000 && r.decodedAhead() > 0; ++i) {
            r.render(none, 640, 960);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(r.decodedAhead(), 0u) << "both read and begun";
    };
    {
        SCOPED_TRACE("drawn half filled");
        sdl::SdlRenderer ahead(640, 960);
        readAhead(ahead);
        EXPECT_GT(ahead.texturesFilling(), 0u) << "one at least is not whole yet";
        ahead.render(both, 640, 960);
        EXPECT_EQ(ahead.texturesFilling(), 0u) << "drawn, it is filled first";
        ASSERT_TRUE(ahead.readPixels(got));
        EXPECT_TRUE(got.rgba == want.rgba);
    }
    {
        SCOPED_TRACE("filled over the frames, then drawn");
        sdl::SdlRenderer ahead(640, 960);
        readAhead(ahead);
        for (int i = 0; i < 20 && ahead.texturesFilling() > 0; ++i) ahead.render(none, 640, 960);
        EXPECT_EQ(ahead.texturesFilling(), 0u) << "they fill without being drawn";
        ahead.render(both, 640, 960);
        ASSERT_TRUE(ahead.readPixels(got));
        EXPECT_TRUE(got.rgba == want.rgba);
    }
}

// Making a texture clears all of it, which for a whole screen costs more
// than a frame's share of rows: pictures read ahead become textures one
// large one a frame, not two on the same frame.
TEST_F(OffscreenTest, PicturesReadAheadBecomeTexturesOneLargeOneAFrame) {
    RefPtr<Texture> pictures[] = {RefPtr<Texture>(gradient("room", 640, 960)), RefPtr<Texture>(gradient("wall", 600, 900)),
                                  RefPtr<Texture>(gradient("floor", 500, 800))};
    DrawList all;
    for (const RefPtr<Texture>& t : pictures) all.push_back(uprightAt(t.get(), 0, 0));
    sdl::SdlRenderer plain(640, 960), ahead(640, 960);
    Image want, got;
    plain.render(all, 640, 960);
    ASSERT_TRUE(plain.readPixels(want));
    for (const RefPtr<Texture>& t : pictures) t->backendData.reset();

    const DrawList none;
    ahead.prepare(all);
    int frames = 0;
    for (; frames < 5000 && ahead.decodedAhead() > 0; ++frames) {
        const std::size_t waiting = ahead.decodedAhead();
        ahead.render(none, 640, 960);
        EXPECT_LE(waiting - ahead.decodedAhead(), 1u) << "frame " << frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(ahead.decodedAhead(), 0u) << "all three read and begun";
    for (int i = 0; i < 20 && ahead.texturesFilling() > 0; ++i) ahead.render(none, 640, 960);
    EXPECT_EQ(ahead.texturesFilling(), 0u);
    ahead.render(all, 640, 960);
    ASSERT_TRUE(ahead.readPixels(got));
    EXPECT_TRUE(got.rgba == want.rgba);
}

// A frame that meets many pictures for the first time (headless, the
// capture frame meets the whole room) has them read on several threads at
// once: it draws what a renderer reading them one at a time draws, and a
// file gone bad since its picture was made draws nothing and stops none of
// the rest.
TEST_F(OffscreenTest, ManyNewPicturesReadSideBySideDrawAsReadOneByOne) {
    Layer* layer = showScene();
    std::vector<Texture*> pictures;
    for (int i = 0; i < 12; ++i) {
        // Files as the pack holds them: opaque ones as RGB, the rest RGBA.
        Image image;
        image.width = 30 + 7 * i;
        image.height = 20 + 5 * i;
        image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        for (std::size_t p = 0; p < image.rgba.size(); ++p)
            image.rgba[p] = static_cast<std::uint8_t>(p % 4 == 3 ? (i % 2 ? 255 : 120 + p % 100) : p * (i + 3) / 7);
        const std::string file = (dir_ / ("picture" + std::to_string(i) + ".png")).string();
        ASSERT_TRUE(renderer_->writePng(image, file));
        Texture* t = Texture::createFromFile("picture" + std::to_string(i), file);
        ASSERT_NE(t, nullptr);
        pictures.push_back(t);
        Sprite* s = sprite(layer, t, {40.0f + 45.0f * static_cast<float>(i % 4), 120.0f + 260.0f * static_cast<float>(i / 4)});
        if (i % 3 == 1) s->setScale(1.5f);  // some drawn filtered from their premultiplied copy
    }
    const DrawList frame = Director::instance().buildFrame();

    sdl::SdlRenderer oneByOne(640, 960);
    for (std::size_t n = 1; n <= frame.size(); ++n) {  // one new picture a frame: none read ahead
        DrawList first(frame.begin(), frame.begin() + static_cast<long>(n));
        oneByOne.render(first, 640, 960);
        EXPECT_EQ(oneByOne.decoderThreads(), 0u) << "a lone new picture is read where it is drawn";
    }
    Image want;
    ASSERT_TRUE(oneByOne.readPixels(want));

    sdl::SdlRenderer sideBySide(640, 960);
    sideBySide.render(frame, 640, 960);
    Image got;
    ASSERT_TRUE(sideBySide.readPixels(got));
    EXPECT_TRUE(want.rgba == got.rgba);
    EXPECT_EQ(sideBySide.decodedAhead(), 0u) << "every picture read was drawn";
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(sideBySide.decoderThreadsStarted(), 0u) << "read on threads of their own too";
    }
    EXPECT_EQ(sideBySide.decoderThreads(), 0u) << "the frame's helpers are joined once it is drawn";

    // Picture 5's file goes bad after its picture was made.
    std::vector<std::string> logged;
    const TraceSink previous = Trace::setSink([&](const std::string& event, const TraceFields& fields) {
        if (event == "log") logged.push_back(std::get<std::string>(fields.at(0).second));
    });
    resetLogOnce();
    std::filesystem::resize_file(pictures[5]->fullPath(), 60);
    sdl::SdlRenderer damaged(640, 960);
    damaged.render(frame, 640, 960);
    Trace::setSink(previous);
    Image withHole;
    ASSERT_TRUE(damaged.readPixels(withHole));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "cannot draw picture: picture5"), 1);
    // Everything else as drawn without picture 5.
    DrawList without;
    std::copy_if(frame.begin(), frame.end(), std::back_inserter(without),
                 [&](const DrawItem& item) { return item.texture != pictures[5]; });
    ASSERT_EQ(without.size(), frame.size() - 1);
    sdl::SdlRenderer reference(640, 960);
    reference.render(without, 640, 960);
    Image hole;
    ASSERT_TRUE(reference.readPixels(hole));
    EXPECT_TRUE(withHole.rgba == hole.rgba);
    EXPECT_FALSE(withHole.rgba == want.rgba);
}
