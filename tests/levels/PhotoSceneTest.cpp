// The photo scene: the photo Level 6 took, over the whole screen; the camera
// that has the host save it, as often as the child likes; home.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "PhotoFixture.h"
#include "scenes/GamePlaySceneSnapShot.h"
#include "engine/core/graph/Transition.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kClick = "sounds/Selection.mp3";
constexpr const char* kShutter = "sounds/camera.mp3";
constexpr const char* kHome = "Dress/refresh.png";
constexpr const char* kCamera = "Dress/camera.png";
constexpr Vec2 kHomeAt{90, 710};
constexpr Vec2 kCameraAt{90, 610};

class PhotoSceneTest : public PhotoTest {
protected:
    // The scene as Level 6 leaves it: a photo of the screen's size in the writable folder.
    void start(int width = 640, int height = 960) {
        writePhoto(width, height, 40, 160, 90);
        show();
    }
    void show() {
        Director::instance().runWithScene(GamePlaySceneSnapShot::createScene());
        scene_ = layerAs<GamePlaySceneSnapShot>();
        ASSERT_NE(scene_, nullptr);
    }
    bool buttonsShown() const { return scene_->homeButton()->getParent()->isVisible(); }

    GamePlaySceneSnapShot* scene_ = nullptr;
};

TEST_F(PhotoSceneTest, TheButtonsStandOverThePhoto) {
    start();
    MenuItemImage* home = button(kHome);
    MenuItemImage* camera = button(kCamera);
    ASSERT_TRUE(home && camera);
    EXPECT_EQ(home->getPosition(), kHomeAt);
    EXPECT_EQ(camera->getPosition(), kCameraAt);
    EXPECT_EQ(home->getParent(), camera->getParent());
    EXPECT_EQ(home->getParent()->getLocalZOrder(), 5);
    EXPECT_EQ(home->getParent()->getPosition(), (Vec2{0, 0}));
    Sprite* photo = scene_->photo();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getParent(), scene_);
    EXPECT_EQ(photo->getLocalZOrder(), 0);
    EXPECT_EQ(photo->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(photo->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(sent_.size(), 0u) << "no advert here";
}

struct WindowCase {
    int width, height;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class PhotoSizeTest : public PhotoSceneTest, public ::testing::WithParamInterface<WindowCase> {};

// The capture has the window's pixel size; the photo covers the design
// space whatever its shape, each axis stretched on its own.
TEST_P(PhotoSizeTest, ThePhotoCoversTheWholeDesignSpace) {
    const WindowCase w = GetParam();
    output(w.width, w.height);
    start(w.width, w.height);
    Sprite* photo = scene_->photo();
    ASSERT_NE(photo, nullptr);
    EXPECT_FLOAT_EQ(photo->getScaleX(), 640.0f / static_cast<float>(w.width));
    EXPECT_FLOAT_EQ(photo->getScaleY(), 960.0f / static_cast<float>(w.height));
    const Rect box = sceneBox(photo);
    EXPECT_NEAR(box.origin.x, 0, 1e-3);
    EXPECT_NEAR(box.origin.y, 0, 1e-3);
    EXPECT_NEAR(box.size.width, 640, 1e-3);
    EXPECT_NEAR(box.size.height, 960, 1e-3);
    // On screen: the photo's colour in all four corners and the middle.
    frames(1);
    const Image shot = screenshot();
    for (auto [x, y] : {std::pair{0, 0}, {w.width - 1, 0}, {0, w.height - 1}, {w.width - 1, w.height - 1},
                        {w.width / 2, w.height / 2}}) {
        const std::uint8_t* p = shot.rgba.data() + (static_cast<std::size_t>(y) * w.width + x) * 4;
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{40, 160, 90})) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PhotoSizeTest,
                         ::testing::Values(WindowCase{480, 720}, WindowCase{640, 960}, WindowCase{960, 480}),
                         [](const auto& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

// A camera sounds and looks like one: the click and the shutter, and a flash
// over the screen once the photo is taken, so the flash is never in the photo.
TEST_F(PhotoSceneTest, TheCameraTakesThePhotoWithoutTheButtonsAndTheHostSavesIt) {
    start(renderer_->width(), renderer_->height());
    const auto before = readPng(photoFile());
    ASSERT_TRUE(before.has_value());
    frames(1);
    tap(kCameraAt);
    // Taken in this frame: the buttons are out of it, the camera disabled.
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_EQ(heard(kShutter), 1);
    EXPECT_FALSE(buttonsShown());
    EXPECT_FALSE(scene_->cameraButton()->isEnabled());
    Sprite* flash = scene_->flashLight();
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->isVisible()) << "not in the frame the photo is taken from";
    EXPECT_EQ(sentCount("savePhoto"), 0) << "not before the photo is whole";
    frames(1);
    EXPECT_EQ(sentCount("savePhoto"), 1);
    EXPECT_TRUE(buttonsShown());
    EXPECT_TRUE(scene_->cameraButton()->isEnabled());
    // The new photo is the old one, pixel for pixel: no button, no flash in it.
    const auto after = readPng(photoFile());
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->rgba == before->rgba);

    // The screen goes white, then the flash fades and the photo is seen again.
    EXPECT_TRUE(flash->isVisible());
    const auto [r, g, b] = pixelAt(screenshot(), {320, 480});
    EXPECT_GT(std::min({r, g, b}), 220);
    wait(0.7);
    EXPECT_EQ(flash->getOpacity(), 0);
    const auto [r2, g2, b2] = pixelAt(screenshot(), {320, 480});
    EXPECT_EQ(std::tuple(r2, g2, b2), std::tuple(40, 160, 90));

    // Pressed again while a flash fades, the new photo has no flash in it either.
    tap(kCameraAt);
    frames(1);
    wait(0.2);
    ASSERT_GT(flash->getOpacity(), 0);
    tap(kCameraAt);
    frames(1);
    EXPECT_EQ(sentCount("savePhoto"), 3);
    const auto third = readPng(photoFile());
    ASSERT_TRUE(third.has_value());
    EXPECT_TRUE(third->rgba == before->rgba);
}

// While the child waits the screen is not still: the camera bobs gently on
// its place, and stays where a finger finds it.
TEST_F(PhotoSceneTest, TheCameraBobsGentlyWhileTheChildWaits) {
    start();
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        const Vec2 at = scene_->cameraButton()->getPosition();
        EXPECT_FLOAT_EQ(at.x, kCameraAt.x);
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
    }
    EXPECT_GE(lowest, kCameraAt.y - 0.01f);
    EXPECT_GT(highest - lowest, 3.0f) << "it moves";
    EXPECT_LE(highest - lowest, 10.0f) << "gently";
    tap(kCameraAt);
    EXPECT_EQ(heard(kShutter), 1);
}

TEST_F(PhotoSceneTest, TwoQuickTapsTakeOnePhotoAndTheCameraWorksAgainAndAgain) {
    start();
    frames(1);
    // Two taps within one frame: the first takes the photo, the second finds no button.
    for (int i = 0; i < 2; ++i) {
        Director::instance().queueTouch(TouchPhase::Began, kCameraAt);
        Director::instance().queueTouch(TouchPhase::Ended, kCameraAt);
    }
    frames(2);
    EXPECT_EQ(sentCount("savePhoto"), 1);
    EXPECT_EQ(heard(kClick), 1);
    for (int n = 2; n <= 4; ++n) {
        wait(0.5);
        tap(kCameraAt);
        frames(1);
        EXPECT_EQ(sentCount("savePhoto"), n);
    }
    EXPECT_TRUE(buttonsShown());
}

TEST_F(PhotoSceneTest, AFailedCaptureBringsTheButtonsBack) {
    start();
    // The photo's name is taken by a folder: the capture cannot be put there.
    fs::remove(photoFile());
    fs::create_directories(photoFile());
    std::ofstream(photoFile() / "keep") << "x";
    tap(kCameraAt);
    EXPECT_FALSE(buttonsShown());
    frames(1);
    EXPECT_EQ(sentCount("savePhoto"), 0);
    EXPECT_FALSE(scene_->flashLight()->isVisible()) << "no photo, no flash";
    EXPECT_TRUE(buttonsShown()) << "the child can try again, or go home";
    EXPECT_TRUE(scene_->cameraButton()->isEnabled());
    tap(kHomeAt);
    wait(0.6);
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(PhotoSceneTest, HomeFadesToTheMainMenuInHalfASecond) {
    start();
    tap(kHomeAt);
    EXPECT_FALSE(scene_->homeButton()->isEnabled());
    frames(1);
    auto* fade = dynamic_cast<TransitionFade*>(Director::instance().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.5);
    EXPECT_EQ(sceneName(), "MainMenu");
    // The click is cut short: all effects are stopped straight after the switch.
    EXPECT_EQ(heard(kClick), 1);
    EXPECT_GE(audio_->stopAllCount(), 2u);
    EXPECT_TRUE(audio_->effects().back().stopped);
    tap(kCameraAt);
    EXPECT_EQ(sentCount("savePhoto"), 0);
}

struct UnreadableCase {
    const char* name;
    const char* bytes;  // null: no file at all
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadablePhotoTest : public PhotoSceneTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadablePhotoTest, ShowsNoPhotoAndTheButtonsStillWork) {
    if (GetParam().bytes) {
        fs::create_directories(photoFile().parent_path());
        std::ofstream(photoFile()) << GetParam().bytes;
    }
    show();
    EXPECT_EQ(scene_->photo(), nullptr);
    frames(1);
    tap(kCameraAt);
    frames(1);
    EXPECT_EQ(sentCount("savePhoto"), 1) << "the camera still takes a photo of the screen";
    tap(kHomeAt);
    wait(0.6);
    EXPECT_EQ(sceneName(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Photos, UnreadablePhotoTest,
                         ::testing::Values(UnreadableCase{"Missing", nullptr}, UnreadableCase{"NotAPicture", "not a png"},
                                           UnreadableCase{"Empty", ""}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
