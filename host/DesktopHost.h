#pragma once
// The desktop stand-in for the phone's host app, for the window runner and
// scripts. It registers itself under the host class's names in the desktop
// native-call registry, so the game sends it exactly what a phone host gets
// (the messages and what it answers to each: bridge/HostMessages.h):
//   "loadAdMobInterstitial"  no advert here: answers one "returnFromAD" at the
//                            next frame (or nothing with manualAds: a script answers);
//   "loadAdMobBanner"        logged;
//   "loadMoreApp"            the game sends it only once a grown-up has passed
//                            its own gate; opens the http(s) link in "bundleid"
//                            with xdg-open when allowOpen (a person plays in
//                            the window, or the flag asks for it), else prints
//                            it and opens nothing (a replay passes the gate by
//                            script, and must not start a browser);
//   "savePhoto"              copies the capture into the gallery folder under a
//                            new name, never overwriting;
//   anything else            logged and ignored.
#include <string>

#include "bridge/MoreAppsLink.h"

struct DesktopHostOptions {
    bool manualAds = false;
    // Opened when the more-apps request carries no usable link of its own.
    std::string moreAppsLink = kDefaultMoreAppsLink;
    bool allowOpen = false;
    // Empty: the XDG pictures folder ($XDG_PICTURES_DIR, else `xdg-user-dir
    // PICTURES`, else ~/Pictures) + "/Clinic Day".
    std::string galleryDir;
};

void installDesktopHost(const DesktopHostOptions& options);
// The folder "savePhoto" copies into with these options.
std::string galleryFolderFor(const DesktopHostOptions& options);
void uninstallDesktopHost();
