// Screen capture through the offscreen renderer: the PNG is the frame just
// drawn, at the output size; the call-back comes on the engine's thread once
// the file is whole; a write that cannot be done says so and leaves nothing
// behind at that name.
#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "OffscreenFixture.h"
#include "engine/core/actions/Action.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Result {
    bool ok = false;
    std::string file;
    std::thread::id thread;
    bool fileWholeAtCallBack = false;
};

class CaptureTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        Director::instance().setWaitForCaptures(true);
        session_->listen([this](const std::string& event, const TraceFields& fields) {
            if (event != "capture") return;
            for (const auto& [key, value] : fields)
                if (key == "ok") tracedOk_ = std::get<bool>(value);
        });
    }

    // Asks for a capture, then steps until its call-back has come (a few frames at most).
    std::optional<Result> capture(const std::string& name) {
        std::optional<Result> result;
        Director::instance().captureScreen(
            [&result](bool ok, const std::string& file) {
                Result r{ok, file, std::this_thread::get_id(), false};
                if (SDL_Surface* s = IMG_Load(file.c_str())) {
                    r.fileWholeAtCallBack = true;
                    SDL_FreeSurface(s);
                }
                result = r;
            },
            name);
        for (int i = 0; i < 10 && !result; ++i) drawFrame();
        return result;
    }

    // Everything in a folder, by name.
    static std::vector<std::string> listing(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<bool> tracedOk_;
};

TEST_F(CaptureTest, ACaptureIsOpaqueWhereverSoftEdgesWereBlended) {
    Director::instance().setWaitForCaptures(true);
    Layer* layer = showScene();
    sprite(layer, solid("half", 200, 200, Rgba{255, 255, 255, 128}), {320, 480});
    const auto result = capture("GalleryImageName.png");
    ASSERT_TRUE(result.has_value() && result->ok);
    SDL_Surface* loaded = IMG_Load(result->file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);
    int seeThrough = 0;
    for (int y = 0; y < png->h; ++y)
        for (int x = 0; x < png->w; ++x)
            seeThrough += static_cast<const std::uint8_t*>(png->pixels)[y * png->pitch + x * 4 + 3] != 255;
    SDL_FreeSurface(png);
    EXPECT_EQ(seeThrough, 0) << "a photo drawn again must look as the screen did";
}

TEST_F(CaptureTest, ThePngIsTheFrameAtTheOutputSizeAndComesBackOnTheEngineThread) {
    for (const OutputCase size : {OutputCase{640, 960}, OutputCase{320, 480}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Director::instance().reset();
        Director::instance().setWaitForCaptures(true);
        output(size.width, size.height);
        Layer* layer = showScene();
        Sprite* corner = sprite(layer, solid("red", 160, 240, kRed), {0, 0});
        corner->setAnchorPoint({0, 0});
        Sprite* top = sprite(layer, solid("blue", 320, 240, kBlue), {640, 960});
        top->setAnchorPoint({1, 1});

        const auto result = capture("GalleryImageName.png");
        ASSERT_TRUE(result.has_value()) << "no call-back";
        EXPECT_TRUE(result->ok);
        EXPECT_EQ(result->file, (dir_ / "GalleryImageName.png").string()) << "a bare name goes to the writable folder";
        EXPECT_EQ(result->thread, std::this_thread::get_id());
        EXPECT_TRUE(result->fileWholeAtCallBack);
        EXPECT_EQ(tracedOk_, std::optional<bool>(true));

        SDL_Surface* loaded = IMG_Load(result->file.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(png, nullptr);
        EXPECT_EQ(png->w, size.width);
        EXPECT_EQ(png->h, size.height);
        Image decoded;
        decoded.width = png->w;
        decoded.height = png->h;
        for (int y = 0; y < png->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(png->pixels) + y * png->pitch;
            decoded.rgba.insert(decoded.rgba.end(), row, row + png->w * 4);
        }
        SDL_FreeSurface(png);
        // The frame's content: red lower left, blue upper right, black between.
        EXPECT_TRUE(near(pixel(decoded, size.width / 16, size.height - size.height / 16), kRed));
        EXPECT_TRUE(near(pixel(decoded, size.width - size.width / 16, size.height / 16), kBlue));
        EXPECT_TRUE(near(pixel(decoded, size.width / 2, size.height / 2), kBlack));
        // And pixel for pixel what the renderer drew.
        ASSERT_TRUE(renderer_->readPixels(frame_));
        EXPECT_TRUE(decoded.rgba == frame_.rgba);
        EXPECT_EQ(listing(dir_), std::vector<std::string>{"GalleryImageName.png"}) << "no temporary left over";
    }
}

// The photo scene shows the photo the level has just taken. While the
// capture's call-back runs, and the file is still the one it wrote, the
// frame is had from memory: the very pixels the file reads back as. Once
// anything has written the file since, or a frame later, it is not.
TEST_F(CaptureTest, AFrameJustWrittenIsHadFromMemoryOnlyWhileItsFileIsTheOneWritten) {
    Layer* layer = showScene();
    Sprite* corner = sprite(layer, solid("red", 160, 240, kRed), {0, 0});
    corner->setAnchorPoint({0, 0});
    sprite(layer, solid("half blue", 200, 100, Rgba{0, 0, 255, 100}), {400, 600});
    const std::string file = (dir_ / "GalleryImageName.png").string();
    struct Seen {
        bool called = false;
        std::shared_ptr<const Image> asWritten, otherName, afterARewrite;
        std::vector<std::uint8_t> fileReadsAs;
    } seen;
    const auto readBack = [](const std::string& path) {
        std::vector<std::uint8_t> rgba;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        SDL_Surface* png = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (!png) return rgba;
        for (int y = 0; y < png->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(png->pixels) + y * png->pitch;
            rgba.insert(rgba.end(), row, row + png->w * 4);
        }
        SDL_FreeSurface(png);
        return rgba;
    };
    Director::instance().captureScreen(
        [&](bool ok, const std::string& written) {
            seen.called = ok;
            seen.asWritten = Director::instance().capturedFrame(written);
            seen.otherName = Director::instance().capturedFrame(written + ".other");
            seen.fileReadsAs = readBack(written);
            // Someone else writes the file: what is in memory is no longer its picture.
            std::string bytes;
            {
                std::ifstream in(written, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::ofstream(written, std::ios::binary | std::ios::trunc) << bytes << "more";
            seen.afterARewrite = Director::instance().capturedFrame(written);
        },
        "GalleryImageName.png");
    for (int i = 0; i < 10 && !seen.called; ++i) drawFrame();
    ASSERT_TRUE(seen.called);
    ASSERT_NE(seen.asWritten, nullptr);
    EXPECT_EQ(seen.asWritten->width, 640);
    EXPECT_EQ(seen.asWritten->height, 960);
    EXPECT_TRUE(seen.asWritten->rgba == seen.fileReadsAs) << "not the pixels the file reads back as";
    EXPECT_EQ(seen.otherName, nullptr);
    EXPECT_EQ(seen.afterARewrite, nullptr);

    // Written again and left alone: kept for its call-back's frame only.
    std::shared_ptr<const Image> inItsFrame;
    bool again = false;
    Director::instance().captureScreen(
        [&](bool ok, const std::string& written) {
            again = ok;
            inItsFrame = Director::instance().capturedFrame(written);
        },
        "GalleryImageName.png");
    for (int i = 0; i < 10 && !again; ++i) drawFrame();
    ASSERT_TRUE(again);
    EXPECT_NE(inItsFrame, nullptr);
    drawFrame();
    EXPECT_EQ(Director::instance().capturedFrame(file), nullptr) << "kept past its call-back's frame";
}

TEST_F(CaptureTest, ACaptureReplacesAnOldFileWhole) {
    // The photo scene captures over the very file it shows.
    {
        std::ofstream old(dir_ / "GalleryImageName.png");
        old << "an old photo";
    }
    Layer* layer = showScene();
    sprite(layer, solid("green", 640, 960, kGreen), {320, 480});
    const auto result = capture("GalleryImageName.png");
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok);
    EXPECT_TRUE(result->fileWholeAtCallBack);
    EXPECT_EQ(listing(dir_), std::vector<std::string>{"GalleryImageName.png"});
}

TEST_F(CaptureTest, AnUnwritableTargetReportsFailureAndLeavesNoFile) {
    Layer* layer = showScene();
    sprite(layer, solid("green", 640, 960, kGreen), {320, 480});
    // Two ways a write fails even for a superuser: the folder is a plain
    // file, or the name is taken by a folder (the picture is written, then
    // cannot be put in place).
    {
        std::ofstream notAFolder(dir_ / "notAFolder");
        notAFolder << "x";
    }
    fs::create_directories(dir_ / "taken.png");
    struct Case {
        std::string name;
    };
    for (const Case& c : {Case{(dir_ / "notAFolder" / "shot.png").string()}, Case{"taken.png"}}) {
        SCOPED_TRACE(c.name);
        tracedOk_.reset();
        const auto result = capture(c.name);
        ASSERT_TRUE(result.has_value()) << "a failure is reported too";
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(result->thread, std::this_thread::get_id());
        EXPECT_EQ(tracedOk_, std::optional<bool>(false));
        EXPECT_EQ(listing(dir_), (std::vector<std::string>{"notAFolder", "taken.png"}));
        EXPECT_TRUE(fs::is_empty(dir_ / "taken.png"));
    }
}

TEST_F(CaptureTest, WithNoRendererACaptureFailsOnTheEngineThread) {
    showScene();
    Director::instance().setRenderBackend(nullptr);
    const auto result = [&] {
        std::optional<Result> r;
        Director::instance().captureScreen(
            [&r](bool ok, const std::string& file) { r = Result{ok, file, std::this_thread::get_id(), false}; },
            "GalleryImageName.png");
        for (int i = 0; i < 5 && !r; ++i) headless::Clock::stepFrames(1);
        return r;
    }();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->thread, std::this_thread::get_id());
    EXPECT_FALSE(fs::exists(dir_ / "GalleryImageName.png"));
}

// Headless replays draw only the frames a capture takes. A moving picture
// and a turned one, captured after half a second: the file is the one a run
// drawing every frame writes, and only the captured frame was drawn.
TEST_F(CaptureTest, UndrawnFramesLeaveTheCaptureAsADrawnRunHasIt) {
    struct Run {
        std::string png;
        std::uint64_t drawn = 0;
    };
    auto play = [&](bool everyFrame) {
        Director::instance().reset();
        Director::instance().setWaitForCaptures(true);
        output(320, 480);
        Director::instance().setDrawEveryFrame(everyFrame);
        Layer* layer = showScene();
        Sprite* moving = sprite(layer, solid("red", 60, 40, kRed), {100, 200});
        moving->runAction(act::moveBy(1.0, Vec2{300, 500}));
        Sprite* turned = sprite(layer, solid("blue", 80, 30, kBlue), {320, 700});
        turned->runAction(act::rotateBy(1.0, 90.0f));
        headless::Clock::stepFrames(30);
        const std::uint64_t before = Director::instance().framesDrawn();
        const auto result = capture("GalleryImageName.png");
        Run run;
        if (!result || !result->ok) return run;
        std::ifstream in(result->file, std::ios::binary);
        run.png.assign(std::istreambuf_iterator<char>(in), {});
        run.drawn = Director::instance().framesDrawn() - before;
        EXPECT_EQ(before, everyFrame ? 30u : 0u) << "frames before the capture";
        return run;
    };
    const Run undrawn = play(false);
    const Run drawn = play(true);
    ASSERT_FALSE(undrawn.png.empty());
    ASSERT_FALSE(drawn.png.empty());
    EXPECT_TRUE(undrawn.png == drawn.png) << "the capture differs from the one of a run drawing every frame";
    EXPECT_EQ(undrawn.drawn, 1u) << "the captured frame alone is drawn";
}

// A call-back may hold the last reference to a scene (the photo scene holds
// itself while its photo is written), and a scene must only ever be released
// on the engine's thread. Every copy of the call-back, wherever the capture
// went, is destroyed there: when results are waited for and when they come
// back whenever their writer is done, when the write works and when it fails.
TEST_F(CaptureTest, EveryCopyOfTheCallBackIsReleasedOnTheEngineThread) {
    struct Releases {
        std::mutex lock;
        std::vector<std::thread::id> threads;
    };
    // Records, in every copy, the thread that lets go of it.
    struct Held {
        std::shared_ptr<Releases> releases;
        explicit Held(std::shared_ptr<Releases> r) : releases(std::move(r)) {}
        Held(const Held& other) : releases(other.releases) {}
        ~Held() {
            std::lock_guard<std::mutex> hold(releases->lock);
            releases->threads.push_back(std::this_thread::get_id());
        }
    };
    struct Case {
        const char* name;
        bool wait;
        std::string file;
    };
    const Case cases[] = {
        {"waited for", true, "GalleryImageName.png"},
        {"back when done", false, "GalleryImageName.png"},
        {"write fails", false, (dir_ / "no-such-folder" / "photo.png").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::instance().setWaitForCaptures(c.wait);
        showScene();
        auto releases = std::make_shared<Releases>();
        bool called = false;
        {
            Held held(releases);
            Director::instance().captureScreen([held, &called](bool, const std::string&) { called = true; }, c.file);
        }
        for (int i = 0; i < 2000 && !called; ++i) {
            drawFrame();
            if (!called) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(called) << "no call-back";
        Director::instance().finishPendingWrites();
        drawFrame();
        std::lock_guard<std::mutex> hold(releases->lock);
        ASSERT_FALSE(releases->threads.empty());
        for (const std::thread::id& thread : releases->threads)
            EXPECT_EQ(thread, std::this_thread::get_id()) << "a copy of the call-back went on another thread";
    }
}

}  // namespace
