// The window's GPU renderer against the software renderer every headless run
// and every screenshot test uses: the same quads, drawn both ways, must give
// the same picture to within what GPU filtering rounds. Run on a display of
// its own (with-display.sh starts Xvfb, whose OpenGL is Mesa's llvmpipe).
#include <gtest/gtest.h>

#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "Pixels.h"
#include "Quads.h"
#include "engine/backends/sdl/AcceleratedRenderer.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/director/Director.h"
#include "engine/core/base/Ref.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/render/Texture.h"
#include "tests/support/ScriptReplay.h"
#include "tests/support/OwnAllocator.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 960;

// How far apart any pixel of the two frames may be, in any channel (of
// 255). Both renderers filter premultiplied pixels bilinearly at the same
// points, fade a picture's edge out over one pixel and blend the same way;
// they round differently (pixman keeps 7 bits of a filter weight, the GPU
// 8, SDL's blitters and the GPU's blending each their own way).
constexpr int kTolerance = 8;

// Mesa's GL libraries (Debian 12's) stay loaded to the end of every run of
// this program, whichever of its cases it runs (ctest runs one a process), so
// that LeakSanitizer can tell what they keep, which their globals still
// reach, from what we lose; SDL would unload them at exit.
class MesaStaysLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* lib : {"libGLX_mesa.so.0", "libLLVM-15.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    }
};
[[maybe_unused]] ::testing::Environment* const kMesaStaysLoaded =
    ::testing::AddGlobalTestEnvironment(new MesaStaysLoaded);

class AcceleratedRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0)
            << "these tests need a display (tests/window/with-display.sh gives them one): " << SDL_GetError();
        window_ = SDL_CreateWindow("Clinic Day test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                   kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        gpu_ = new sdl::AcceleratedRenderer(window_);
        ASSERT_TRUE(gpu_->ok()) << gpu_->problem();
        gpu_->setPresenting(false);
        // A driver asked for by name (opengles2, a phone's) is the one these tests are about.
        if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
            ASSERT_EQ(gpu_->name(), asked);
        }
        std::printf("accelerated renderer: SDL's %s on %s\n", gpu_->name().c_str(), gpu_->device().c_str());
    }
    // Pictures made here are autoreleased; no frame of the director's lets them go.
    void TearDown() override { AutoreleasePool::drain(); }
    static void TearDownTestSuite() {
        delete gpu_;
        gpu_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The same quads drawn by both renderers at the GPU renderer's output size.
    static FrameDifference drawBothWays(const DrawList& list, float designWidth = kWidth,
                                        float designHeight = kHeight) {
        sdl::SdlRenderer software(gpu_->width(), gpu_->height());
        software.render(list, designWidth, designHeight);
        gpu_->render(list, designWidth, designHeight);
        Image a, b;
        EXPECT_TRUE(software.readPixels(a));
        EXPECT_TRUE(gpu_->readPixels(b));
        return compareFrames(a, b, kTolerance);
    }

    // As drawBothWays, but on the GPU first: after a lost device, while the
    // pictures still hold what the lost device made of them (the software
    // renderer would put its own in their place).
    static FrameDifference drawnOnTheGpuFirst(const DrawList& list) {
        gpu_->render(list, kWidth, kHeight);
        Image afresh, software;
        EXPECT_TRUE(gpu_->readPixels(afresh));
        sdl::SdlRenderer reference(kWidth, kHeight);
        reference.render(list, kWidth, kHeight);
        EXPECT_TRUE(reference.readPixels(software));
        return compareFrames(software, afresh, kTolerance);
    }

    static ::testing::AssertionResult agree(const FrameDifference& d) {
        if (!d.sameSize) return ::testing::AssertionFailure() << d.describe();
        if (d.beyond > 0) return ::testing::AssertionFailure() << d.describe();
        return ::testing::AssertionSuccess() << d.describe();
    }

    static SDL_Window* window_;
    static sdl::AcceleratedRenderer* gpu_;
};

SDL_Window* AcceleratedRendererTest::window_ = nullptr;
sdl::AcceleratedRenderer* AcceleratedRendererTest::gpu_ = nullptr;

// --- quads of every kind ------------------------------------------------------

// A picture with something for filtering to get wrong: a disc with a soft
// rim, stripes of strong colour across it, clear outside.
Texture* stripedDisc(const std::string& key, int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    const float r = size / 2.0f - 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            const float edge = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * size + x) * 4;
            const bool stripe = (x / 6 + y / 9) % 2 == 0;
            p[0] = stripe ? 230 : 30;
            p[1] = stripe ? 60 : 200;
            p[2] = static_cast<std::uint8_t>(x * 255 / size);
            p[3] = static_cast<std::uint8_t>(edge * 255);
        }
    return Texture::createFromPixels(key, size, size, std::move(px));
}

// An opaque picture: a checked floor, the backdrop every case is drawn over.
Texture* checkedFloor(const std::string& key, int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            const bool light = (x / 40 + y / 40) % 2 == 0;
            p[0] = light ? 250 : 90;
            p[1] = light ? 240 : 120;
            p[2] = light ? 200 : 160;
            p[3] = 255;
        }
    return Texture::createFromPixels(key, w, h, std::move(px));
}

// A white spark: what a burst's particles are made of.
Texture* whiteSpark(const std::string& key, int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = std::abs(x + 0.5f - size / 2.0f), dy = std::abs(y + 0.5f - size / 2.0f);
            const float a = std::clamp(1.0f - (dx * dy) / (size * 0.6f) - (dx + dy) / size, 0.0f, 1.0f);
            px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
        }
    return Texture::createFromPixels(key, size, size, std::move(px));
}

struct QuadCase {
    const char* name;
    std::vector<DrawItem> (*quads)(const Texture* disc, const Texture* spark);
};

void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

const QuadCase kQuadCases[] = {
    {"upright_at_its_own_size", [](const Texture* d, const Texture*) {
         return std::vector<DrawItem>{quad(d, {200, 300}, 128, 128), quad(d, {420.3f, 610.6f}, 128, 128)};
     }},
    {"half_seen", [](const Texture* d, const Texture*) {
         return std::vector<DrawItem>{quad(d, {320, 480}, 128, 128, 0, {1, 1, 1, 0.45f})};
     }},
    {"scaled_up_and_down", [](const Texture* d, const Texture*) {
         return std::vector<DrawItem>{quad(d, {200, 300}, 217.6f, 217.6f), quad(d, {450, 700}, 57.6f, 57.6f),
                                      quad(d, {450, 250}, 300, 90)};
     }},
    {"turned", [](const Texture* d, const Texture*) {
         return std::vector<DrawItem>{quad(d, {180, 260}, 128, 128, 30), quad(d, {460, 480}, 160, 160, 137),
                                      quad(d, {250, 720}, 100, 100, -12, {1, 1, 1, 0.7f})};
     }},
    {"mirrored", [](const Texture* d, const Texture*) {
         return std::vector<DrawItem>{quad(d, {320, 480}, -128, 128)};
     }},
    // Tinted at its own size. (Scaled or turned, a tinted see-through
    // picture is drawn unfiltered in software, a case no scene has: only
    // the burst's light is tinted.)
    {"tinted", [](const Texture* d, const Texture*) {
         return std::vector<DrawItem>{quad(d, {320, 480}, 128, 128, 0, {1.0f, 0.5f, 0.2f, 1.0f}),
                                      quad(d, {320, 700}, 128, 128, 0, {0.3f, 0.8f, 1.0f, 0.8f})};
     }},
    {"burst_of_light", [](const Texture*, const Texture* s) {
         std::vector<DrawItem> v;
         for (int i = 0; i < 60; ++i) {
             const float size = 8.0f + static_cast<float>(i % 7) * 5.3f;
             const Vec2 at{320 + std::cos(i * 0.7f) * (40 + i * 3.0f), 480 + std::sin(i * 0.7f) * (40 + i * 3.0f)};
             const Color4F colour{1.0f, 0.35f + (i % 5) * 0.1f, 0.2f, 0.4f + (i % 3) * 0.2f};
             v.push_back(quad(s, at, size, size, 0, colour, BlendMode::Additive));
         }
         return v;
     }},
    {"faded_to_black_half_way", [](const Texture* d, const Texture*) {
         DrawItem black;
         black.corners[0] = {0, 0};
         black.corners[1] = {640, 0};
         black.corners[2] = {640, 960};
         black.corners[3] = {0, 960};
         black.color = {0, 0, 0, 0.5f};
         return std::vector<DrawItem>{quad(d, {320, 480}, 180, 180, 15), black};
     }},
};

class EveryQuadKind : public AcceleratedRendererTest, public ::testing::WithParamInterface<QuadCase> {};

TEST_P(EveryQuadKind, LooksTheSameDrawnOnTheGpu) {
    const RefPtr<Texture> floor(checkedFloor("test:floor", kWidth, kHeight));
    const RefPtr<Texture> disc(stripedDisc("test:disc", 128));
    const RefPtr<Texture> spark(whiteSpark("test:spark", 32));
    DrawList list{quad(floor.get(), {320, 480}, kWidth, kHeight)};
    for (const DrawItem& item : GetParam().quads(disc.get(), spark.get())) list.push_back(item);
    const FrameDifference d = drawBothWays(list);
    EXPECT_TRUE(agree(d));
    std::printf("%s: %s\n", GetParam().name, d.describe().c_str());
}

INSTANTIATE_TEST_SUITE_P(Quads, EveryQuadKind, ::testing::ValuesIn(kQuadCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A window dragged to another size: the next frame is drawn at that size,
// the design space stretched over it, both ways alike.
TEST_F(AcceleratedRendererTest, AResizedWindowIsDrawnAtItsNewSize) {
    const RefPtr<Texture> floor(checkedFloor("test:floor", kWidth, kHeight));
    const RefPtr<Texture> disc(stripedDisc("test:disc", 128));
    const DrawList list{quad(floor.get(), {320, 480}, kWidth, kHeight), quad(disc.get(), {200, 300}, 128, 128),
                        quad(disc.get(), {420, 650}, 160, 160, 40)};
    for (const auto& [w, h] : {std::pair{480, 720}, std::pair{960, 480}, std::pair{641, 959}}) {
        gpu_->setOutputSize(w, h);
        ASSERT_TRUE(gpu_->ok()) << gpu_->problem();
        gpu_->render(list, kWidth, kHeight);
        Image frame;
        ASSERT_TRUE(gpu_->readPixels(frame));
        EXPECT_EQ(frame.width, w);
        EXPECT_EQ(frame.height, h);
        EXPECT_TRUE(agree(drawBothWays(list))) << w << " x " << h;
    }
    gpu_->setOutputSize(kWidth, kHeight);
}

// A phone's app sent away can lose its GL context, and every texture with
// it; SDL says so with an event, the window's event pump passes it on, and
// the renderer starts afresh: the next frame uploads again and looks the same.
TEST_F(AcceleratedRendererTest, ALostDeviceIsMadeAfreshAndTheNextFrameLooksTheSame) {
    const RefPtr<Texture> floor(checkedFloor("test:floor", kWidth, kHeight));
    const RefPtr<Texture> disc(stripedDisc("test:disc", 128));
    const DrawList list{quad(floor.get(), {320, 480}, kWidth, kHeight), quad(disc.get(), {200, 300}, 150, 150, 25)};
    gpu_->render(list, kWidth, kHeight);  // the pictures are on the device now
    const int before = gpu_->reopened();

    for (const auto mode : {sdl::SdlEventPump::Mode::Play, sdl::SdlEventPump::Mode::WindowOnly}) {
        sdl::SdlEventPump pump({}, mode);
        pump.setDeviceLostHandler([] { gpu_->deviceLost(); });
        SDL_Event lost{};
        lost.type = SDL_RENDER_DEVICE_RESET;
        EXPECT_TRUE(pump.handle(lost));
    }
    EXPECT_EQ(gpu_->reopened(), before + 2);
    ASSERT_TRUE(gpu_->ok()) << gpu_->problem();
    EXPECT_EQ(gpu_->width(), kWidth);
    EXPECT_EQ(gpu_->height(), kHeight);
    EXPECT_TRUE(agree(drawnOnTheGpuFirst(list)));
}

// A scene about to fade in has its pictures read ahead, hidden ones too. On
// the GPU each is uploaded once read and its decoded copies let go, even
// while nothing shows it yet; shown later, and again after the device was
// lost (when it must be read afresh from its own pixels), it looks the same.
TEST_F(AcceleratedRendererTest, APictureReadAheadIsKeptOnlyAsItsTextureAndStillDrawnAfterALostDevice) {
    const RefPtr<Texture> floor(checkedFloor("test:floor", kWidth, kHeight));
    const RefPtr<Texture> hidden(stripedDisc("test:hidden-disc", 160));
    const DrawList before{quad(floor.get(), {320, 480}, kWidth, kHeight)};
    const DrawList shown{quad(floor.get(), {320, 480}, kWidth, kHeight), quad(hidden.get(), {300, 420}, 160, 160),
                         quad(hidden.get(), {420, 700}, 120, 120, 33)};
    gpu_->render(before, kWidth, kHeight);
    gpu_->prepare(DrawList{quad(hidden.get(), {300, 420}, 160, 160)});
    // Frames without it go on while it is read on a thread of its own.
    int frames = 0;
    while (gpu_->decodedWaiting() > 0 && frames++ < 500) {
        gpu_->render(before, kWidth, kHeight);
        SDL_Delay(2);
    }
    EXPECT_EQ(gpu_->decodedWaiting(), 0u) << "still held decoded after " << frames << " frames";
    // Drawn first from the texture made while it was hidden.
    EXPECT_TRUE(agree(drawnOnTheGpuFirst(shown)));

    gpu_->render(shown, kWidth, kHeight);  // on this device again: the software renderer put its own in its place
    gpu_->deviceLost();
    ASSERT_TRUE(gpu_->ok()) << gpu_->problem();
    EXPECT_TRUE(agree(drawnOnTheGpuFirst(shown)));
}

// An opaque made picture (a photo just taken) needs no premultiplying: it
// is never read ahead or decoded, but goes up from the pixels it keeps, and
// from them again after a lost device. A see-through one is still read.
TEST_F(AcceleratedRendererTest, AnOpaqueMadePictureGoesUpFromItsOwnPixelsEvenAfterALostDevice) {
    const RefPtr<Texture> photo(checkedFloor("test:photo", kWidth, kHeight));
    const RefPtr<Texture> disc(stripedDisc("test:made-disc", 128));
    ASSERT_TRUE(photo->opaque());
    ASSERT_FALSE(disc->opaque());
    const DrawList list{quad(photo.get(), {320, 480}, kWidth, kHeight), quad(disc.get(), {200, 300}, 150, 150, 25)};
    const std::size_t waiting = gpu_->decodedWaiting();
    gpu_->prepare(list);
    EXPECT_EQ(gpu_->decodedWaiting(), waiting + 1) << "the see-through picture alone is read ahead";
    EXPECT_TRUE(agree(drawBothWays(list)));
    gpu_->render(list, kWidth, kHeight);  // on this device again: the software renderer put its own in its place
    EXPECT_EQ(photo->sharedPixels().use_count(), 1) << "the photo's pixels are held more than once";

    gpu_->deviceLost();
    ASSERT_TRUE(gpu_->ok()) << gpu_->problem();
    EXPECT_TRUE(agree(drawnOnTheGpuFirst(list)));
}

// Pages of the process in memory now.
[[maybe_unused]] long residentPages() {
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident;
}

// A scene left behind frees its memory in pieces between blocks still in
// use, which the C library would keep resident for good: within a second
// of frames the window hands most of it back to the system.
TEST_F(AcceleratedRendererTest, MemoryFreedBetweenBlocksStillInUseGoesBackWithinASecondOfFrames) {
#if defined(CLINIC_OWN_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's here";
#elif !defined(__GLIBC__)
    GTEST_SKIP() << "the C library here gives freed memory back by itself";
#else
    constexpr std::size_t kPieces = 512, kPiece = 64 * 1024;  // 32 MiB, each piece under the mapping threshold
    const long page = sysconf(_SC_PAGESIZE);
    // The frames' own first needs (the driver's shaders) met first: they would fill freed pieces.
    const DrawList list{quad(nullptr, {320, 480}, kWidth, kHeight)};
    for (int frame = 0; frame < 3; ++frame) gpu_->render(list, kWidth, kHeight);
    std::vector<void*> freed, kept;
    // Every other piece stays: no freed one can merge with another, or with the heap's top.
    for (std::size_t i = 0; i < kPieces; ++i)
        for (std::vector<void*>* into : {&freed, &kept}) {
            into->push_back(std::malloc(kPiece));
            ASSERT_NE(into->back(), nullptr);
            std::memset(into->back(), 1, kPiece);
        }
    for (void* p : freed) std::free(p);
    const long before = residentPages();
    for (int frame = 0; frame < 60; ++frame) gpu_->render(list, kWidth, kHeight);
    const long givenBack = before - residentPages();
    for (void* p : kept) std::free(p);
    EXPECT_GE(givenBack * page, static_cast<long>(kPieces * kPiece / 2))
        << "of " << kPieces * kPiece / 1024 << " KiB freed, " << givenBack * page / 1024 << " KiB went back";
#endif
}

// A scene's large blocks (a picture, a frame read back) go back to the
// system as soon as they are freed, in a window that has already freed a
// larger one: the C library would otherwise take the larger block as its
// new measure and keep every smaller one resident once freed.
TEST_F(AcceleratedRendererTest, ALargeBlockGoesBackToTheSystemAsSoonAsItIsFreed) {
#if defined(CLINIC_OWN_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's here";
#elif !defined(__GLIBC__)
    GTEST_SKIP() << "the C library here gives freed memory back by itself";
#else
    const long page = sysconf(_SC_PAGESIZE);
    const DrawList list{quad(nullptr, {320, 480}, kWidth, kHeight)};
    gpu_->render(list, kWidth, kHeight);
    // Larger than all the heap holds free, so no freed piece can serve it
    // (what an earlier test leaves free would be used before any mapping).
    const std::size_t frame = std::max(std::size_t{640} * 960 * 4, mallinfo2().fordblks + (std::size_t{1} << 20));
    // Freed first, a frame-sized block and a larger one, as a scene change frees them.
    for (const std::size_t size : {frame, frame + (std::size_t{8} << 20)}) {
        void* earlier = std::malloc(size);
        ASSERT_NE(earlier, nullptr);
        std::memset(earlier, 1, size);
        std::free(earlier);
    }
    for (const std::size_t size : {frame, frame + (std::size_t{300} * 300 * 4)}) {
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, size);
        const long inUse = residentPages();
        std::free(block);
        const long givenBack = inUse - residentPages();
        EXPECT_GE(givenBack * page, static_cast<long>(size / 2))
            << "of a block of " << size / 1024 << " KiB freed, " << givenBack * page / 1024 << " KiB went back";
    }
#endif
}

// --- the game's own frames ---------------------------------------------------

struct Worst {
    FrameDifference d;
    std::uint64_t frame = 0;
    std::string scene;
};

// The whole game replayed from the main menu through every level to the
// photo and home; every few frames the frame on screen is drawn both ways.
TEST_F(AcceleratedRendererTest, TheWholeGameLooksTheSameDrawnOnTheGpu) {
    constexpr std::uint64_t kEvery = 20;
    std::map<std::string, Worst> worst;  // by scene
    std::vector<std::string> failures;
    std::uint64_t compared = 0;
    ScriptReplay replay;
    replay.script = std::string(CLINIC_SOURCE_DIR) + "/tools/scripts/chain.txt";
    replay.resources = CLINIC_RESOURCE_DIR;
    replay.afterFrame = [&] {
        Director& director = Director::instance();
        const std::uint64_t frame = director.frameCount();
        if (frame % kEvery != 0) return true;
        const Scene* scene = director.getCurrentGameScene();
        const std::string name = director.isInTransition() ? "fade" : scene ? scene->displayName() : "none";
        const FrameDifference d = drawBothWays(director.buildFrame());
        ++compared;
        if (!agree(d) && failures.size() < 10)
            failures.push_back("frame " + std::to_string(frame) + " (" + name + "): " + d.describe());
        Worst& w = worst[name];
        if (d.worst > w.d.worst || w.frame == 0) w = {d, frame, name};
        return true;
    };
    std::string error;
    ASSERT_TRUE(replayScript(replay, error)) << error;
    EXPECT_GT(compared, 100u);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    for (const auto& [name, w] : worst)
        std::printf("%-24s worst at frame %6llu: %s\n", name.c_str(), static_cast<unsigned long long>(w.frame),
                    w.d.describe().c_str());
}

}  // namespace
