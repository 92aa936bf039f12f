#pragma once
// The store page listing our other apps, which the main menu's more-apps
// button asks the host to open. It is a setting, so a build for another
// store (or a test) can point it elsewhere without touching the game.
#include <string>

inline constexpr const char* kMoreAppsLinkKey = "moreAppsLink";
inline constexpr const char* kDefaultMoreAppsLink = "https://play.google.com/store/apps/developer?id=Velloric";

// Settings key "moreAppsLink", or the default when it is absent or empty.
std::string moreAppsLink();
