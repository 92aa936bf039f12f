#include "scenes/GamePlaySceneSnapShot.h"

#include "bridge/HostMessages.h"
#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/base/Trace.h"
#include "scenes/MainMenu.h"
#include "toolkit/SceneSwitch.h"

using namespace engine;

namespace {

constexpr const char* kHomePicture = "Dress/refresh.png";
constexpr const char* kCameraPicture = "Dress/camera.png";
constexpr Vec2 kHomeAt{90, 710};
constexpr Vec2 kCameraAt{90, 610};
constexpr int kButtonMenuZ = 5;
constexpr int kPhotoZ = 0;
constexpr double kHomeFade = 0.5;
// A child who stalls is shown the camera button.
constexpr const char* kCameraHintLine = "voice/hint_photo.mp3";
constexpr int kCameraTask = 1;
// The camera bobs gently while the child decides, so the screen is never
// still; the flash lies over the photo, under the buttons, and fades.
constexpr Vec2 kCameraBob{0, 6};
constexpr float kCameraBobTime = 0.9f;
constexpr const char* kFlashPicture = "Dress/flash.png";
constexpr Vec2 kFlashAt{320, 480};
constexpr int kFlashZ = 4;
constexpr double kFlashFades = 0.6;
// The words on the photo's frame, read out as the photo comes.
constexpr const char* kPhotoLine = "voice/photo.mp3";

}  // namespace

bool GamePlaySceneSnapShot::init() {
    if (!Animations::init()) return false;

    auto handler = [this](Ref* sender) { eventHandler(sender); };
    homeButton_ = MenuItemImage::create(kHomePicture, kHomePicture, handler);
    homeButton_->setPosition(kHomeAt);
    cameraButton_ = MenuItemImage::create(kCameraPicture, kCameraPicture, handler);
    cameraButton_->setPosition(kCameraAt);
    buttonMenu_ = Menu::create({homeButton_, cameraButton_});
    buttonMenu_->setPosition(0, 0);
    addChild(buttonMenu_, kButtonMenuZ);
    shakeNode(cameraButton_, kCameraBob.x, kCameraBob.y, kCameraBobTime);
    flash_ = Sprite::create(kFlashPicture);
    flash_->setPosition(kFlashAt);
    flash_->setVisible(false);
    addChild(flash_, kFlashZ);

    addPhoto();
    hints_.watch(this, *this,
                 {{kCameraTask, kCameraHintLine, [this]() -> std::optional<HintAim> {
                       if (!cameraButton_->isEnabled() || !buttonMenu_->isVisible()) return std::nullopt;
                       return hint::press(cameraButton_, "camera");
                   }}},
                 {});
    scheduleUpdate();
    playVoice(kPhotoLine);
    Director::instance().textureCache().removeUnusedTextures();
    return true;
}

// The photo is read afresh from its file, never from the texture cache: the
// cache would still hold the photo of an earlier visit under the same path.
// Just taken, and its file still the one written, it is had from memory:
// the same pixels, without decoding them again on the frame that shows them,
// and shared with the capture rather than copied (a frame is megabytes).
void GamePlaySceneSnapShot::addPhoto() {
    const std::string path = FileUtils::instance().writablePath() + kPhotoFileName;
    std::string why;
    Texture* picture = nullptr;
    if (const std::shared_ptr<const Image> taken = Director::instance().capturedFrame(path))
        picture = Texture::createFromPixels(path, taken->width, taken->height,
                                             std::shared_ptr<const std::vector<std::uint8_t>>(taken, &taken->rgba));
    if (!picture) picture = Texture::createFromFile(path, path, &why);
    if (!picture) {
        logOnce("picture:" + path, (why == "cannot be read" ? "missing picture: " : "damaged picture: ") + path +
                                       (why == "cannot be read" ? "" : " " + why));
        return;
    }
    photo_ = Sprite::createWithTexture(picture);
    photo_->setAnchorPoint({0, 0});
    photo_->setPosition(0, 0);
    addChild(photo_, kPhotoZ);

    // The capture has the size of the screen in pixels; it is stretched over
    // the whole design space, x and y each on its own, whatever the window's shape.
    const Rect box = photo_->getBoundingBox();
    const Size design = Director::instance().getWinSize();
    photo_->setScale(design.width / box.size.width, design.height / box.size.height);
}

void GamePlaySceneSnapShot::eventHandler(Ref* sender) {
    if (sender == homeButton_) {
        SceneMove move;
        move.stopLayerActions = false;
        move.cleanup = [this] { homeButton_->setEnabled(false); };
        move.fade = kHomeFade;
        move.stopEffectsAfter = true;
        moveToScene(*this, move, [] { return MainMenu::createScene(); });
        return;
    }
    stopAllEffect();
    playEffect(kClickSound, false);
    if (sender == cameraButton_) {
        playEffect(kCameraSound, false);
        takePhoto();
    }
}

// The buttons stay out of the picture; the frame being drawn now is taken.
// Until it reports back the camera cannot be pressed again.
void GamePlaySceneSnapShot::takePhoto() {
    cameraButton_->setEnabled(false);
    buttonMenu_->setVisible(false);
    flash_->stopAllActions();  // a flash still fading would be in the photo
    flash_->setVisible(false);
    RefPtr<GamePlaySceneSnapShot> self(this);
    Director::instance().captureScreen(
        [self](bool succeeded, const std::string& file) { self->onScreenShot(succeeded, file); }, kPhotoFileName);
}

// Saved or not, the buttons come back: after a failed capture the child can
// try again, or go home.
void GamePlaySceneSnapShot::onScreenShot(bool succeeded, const std::string&) {
    if (succeeded) {
        // Home may have been pressed while the photo was written: a scene
        // that has gone flashes no more (its actions would wait for ever).
        if (isRunning()) flash();
        sendSavePhoto();
    }
    buttonMenu_->setVisible(true);
    cameraButton_->setEnabled(true);
}

// After the capture, so the photo is taken without it.
void GamePlaySceneSnapShot::flash() {
    flash_->stopAllActions();
    flash_->setOpacity(255);
    flash_->setVisible(true);
    flash_->runAction(act::fadeOut(kFlashFades));
}
