#pragma once
// The desktop stand-in for the phone's host app, for the window runner and
// scripts. It registers itself under the host class's names in the desktop
// native-call registry, so the game sends it exactly what a phone host gets
// (the messages and what it answers to each: bridge/HostMessages.h):
//   the interstitial advert  none here: answered at the next frame (or not at
//                            all with manualAds: a script answers);
//   the banner advert        logged;
//   more apps                behind the parental gate: with a grown-up to ask
//                            (the window), opens the http(s) link in "bundleid"
//                            with xdg-open once the gate's sum is answered right;
//                            with nobody to ask (headless, scripts) opens it only
//                            when allowOpen, else prints it and opens nothing;
//   the photo                copied into the gallery folder under a new name,
//                            never overwriting;
//   anything else            logged and ignored.
#include <string>

#include "bridge/MoreAppsLink.h"
#include "host/ParentalGate.h"

struct DesktopHostOptions {
    bool manualAds = false;
    // Opened when the more-apps request carries no usable link of its own.
    std::string moreAppsLink = kDefaultMoreAppsLink;
    bool allowOpen = false;
    // Who answers the parental gate; empty: nobody can (allowOpen decides).
    GrownUpAsker askGrownUp;
    // Empty: the XDG pictures folder ($XDG_PICTURES_DIR, else `xdg-user-dir
    // PICTURES`, else ~/Pictures) + "/Clinic Day".
    std::string galleryDir;
};

void installDesktopHost(const DesktopHostOptions& options);
// The folder "savePhoto" copies into with these options.
std::string galleryFolderFor(const DesktopHostOptions& options);
void uninstallDesktopHost();
