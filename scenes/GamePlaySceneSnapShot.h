#pragma once
// The photo scene, after Level 6: the picture Level 6 took, over the whole
// screen, with a camera button (the host saves the photo to the gallery) and
// a home button (back to the main menu). Nothing passes from Level 6 but the
// photo file in the writable folder.
#include <string>

#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Sprite.h"
#include "toolkit/Hints.h"
#include "toolkit/SceneFactory.h"
#include "toolkit/loadAd.h"

// The photo, in the app's writable folder: Level 6 writes it, this scene
// shows it and writes it again, the host copies it to the gallery.
inline constexpr const char* kPhotoFileName = "GalleryImageName.png";
// The camera's shutter, heard whenever a photo is taken.
inline constexpr const char* kCameraSound = "sounds/camera.mp3";

class GamePlaySceneSnapShot : public loadAd {
public:
    static GamePlaySceneSnapShot* create() { return makeSceneLayer<GamePlaySceneSnapShot>(); }
    static engine::Scene* createScene() { return makeScene<GamePlaySceneSnapShot>(); }
    const char* typeName() const override { return "GamePlaySceneSnapShot"; }

    bool init() override;
    // Every frame: the idle watch that shows a stalled child the camera.
    void update(float dt) override { hints_.step(dt); }
    const Hints& hints() const { return hints_; }

    // Both buttons' call-back.
    void eventHandler(engine::Ref* sender);
    // The camera's capture has reported back.
    void onScreenShot(bool succeeded, const std::string& outputFile);

    engine::MenuItemImage* homeButton() const { return homeButton_; }
    engine::MenuItemImage* cameraButton() const { return cameraButton_; }
    // Null when the photo file could not be read.
    engine::Sprite* photo() const { return photo_; }
    engine::Sprite* flashLight() const { return flash_; }

private:
    void addPhoto();
    void takePhoto();
    void flash();

    engine::MenuItemImage* homeButton_ = nullptr;
    engine::MenuItemImage* cameraButton_ = nullptr;
    engine::Menu* buttonMenu_ = nullptr;
    engine::Sprite* photo_ = nullptr;
    Hints hints_;
    // White over the photo for a moment after each photo is taken.
    engine::Sprite* flash_ = nullptr;
};
