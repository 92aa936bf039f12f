#include "scenes/GamePlaySceneSnapShot.h"

#include "bridge/NDKHelper.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Trace.h"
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

    addPhoto();
    playVoice(kPhotoLine);
    Director::instance().textureCache().removeUnusedTextures();
    return true;
}

// The photo is read afresh from its file, never from the texture cache: the
// cache would still hold the photo of an earlier visit under the same path.
void GamePlaySceneSnapShot::addPhoto() {
    const std::string path = FileUtils::instance().writablePath() + kPhotoFileName;
    std::string why;
    Texture* picture = Texture::createFromFile(path, path, &why);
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
    if (sender == cameraButton_) takePhoto();
}

// The buttons stay out of the picture; the frame being drawn now is taken.
// Until it reports back the camera cannot be pressed again.
void GamePlaySceneSnapShot::takePhoto() {
    cameraButton_->setEnabled(false);
    buttonMenu_->setVisible(false);
    RefPtr<GamePlaySceneSnapShot> self(this);
    Director::instance().captureScreen(
        [self](bool succeeded, const std::string& file) { self->onScreenShot(succeeded, file); }, kPhotoFileName);
}

// Saved or not, the buttons come back: after a failed capture the child can
// try again, or go home.
void GamePlaySceneSnapShot::onScreenShot(bool succeeded, const std::string&) {
    if (succeeded) SendMessageWithParams("savePhoto", nullptr);
    buttonMenu_->setVisible(true);
    cameraButton_->setEnabled(true);
}
