#pragma once
// The common base of every scene: sound (Music), the ready-made effects and
// the engine layer (Animations), and the ad overlay.
//
// loadInterAd covers the scene with a loading picture, locks the scene's
// navigation menu and asks the host for an interstitial advert; the host's
// answer (returnFromAD) takes the overlay down and unlocks the menu.
#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Sprite.h"
#include "toolkit/Animations.h"
#include "toolkit/Music.h"

class loadAd : public Music, public Animations {
public:
    loadAd();
    ~loadAd() override;

    // Stores the layer and menu, then puts the overlay up.
    void loadInterAd(engine::Layer* layer, engine::Menu* menu);
    void showImage();
    // The bridge selector; both arguments are ignored.
    void returnFromAD(engine::Node* sender, engine::Ref* params);

    engine::Sprite* overlayPicture() const { return adImage_; }

protected:
    engine::Layer* adLayer_ = nullptr;   // not owned
    engine::Menu* lockedMenu_ = nullptr; // not owned, may be null
    engine::Sprite* adImage_ = nullptr;  // owned by its parent
};
