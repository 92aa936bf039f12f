#pragma once
// Every message between the game and its host app, in one table: its name,
// the way it goes, what it carries in "calling_method_params" and who answers
// it. The game sends only through the typed senders below, so no scene or
// toolkit piece writes a name on the wire; the desktop host, the monkey, the
// fuzzer and the Java host's test take the names from this table too.
//
// What each host answers:
//   desktop host (host/DesktopHost, the window and the scripts)
//     loadAdMobInterstitial  one returnFromAD at the next frame; none with
//                            "--host manual", where the script answers
//     loadAdMobBanner        nothing (logged: the desktop shows no adverts)
//     loadMoreApp            nothing; opens the link behind the parental gate
//     savePhoto              nothing; copies the photo into the gallery folder
//   phone host over JNI (the class kHostClass, method kHostMethod)
//     loadAdMobInterstitial  one returnFromAD once the advert has closed, or
//                            at once when none could be shown
//     loadAdMobBanner        nothing; shows a banner
//     loadMoreApp            nothing; opens the store's page behind its gate
//     savePhoto              nothing; saves the photo in the phone's gallery
// The game answers nothing: returnFromAD is the one message it hears.
#include <array>
#include <string>

#include "bridge/HostNames.h"

enum class MessageWay { ToHost, ToGame };

struct HostMessage {
    const char* name;
    MessageWay way;
    const char* params;  // what "calling_method_params" holds; "none": the key is left out
    const char* sender;  // who sends it, and when
    const char* answer;  // what comes back, or what it does
    const char* group;   // a message to the game: the selector group that hears it
};

namespace host_message {

inline constexpr HostMessage kLoadAdMobBanner{
    "loadAdMobBanner", MessageWay::ToHost, "none",
    "the main menu, each time its entry fade has finished",
    "nothing: the host shows a banner advert", nullptr};
inline constexpr HostMessage kLoadAdMobInterstitial{
    "loadAdMobInterstitial", MessageWay::ToHost, R"({"bundleid":"loadADMob"})",
    "the advert overlay, while the level map or a level is being built",
    "exactly one returnFromAD, once the advert has closed or has failed to show", nullptr};
inline constexpr HostMessage kLoadMoreApp{
    "loadMoreApp", MessageWay::ToHost, R"({"bundleid":<the more-apps link>})",
    "the main menu, when its more-apps button is tapped",
    "nothing: the host opens the link", nullptr};
inline constexpr HostMessage kSavePhoto{
    "savePhoto", MessageWay::ToHost, "none",
    "the photo scene, once the capture its camera button started has succeeded",
    "nothing: the host copies GalleryImageName.png from the writable folder to the gallery", nullptr};
inline constexpr HostMessage kReturnFromAD{
    "returnFromAD", MessageWay::ToGame, "ignored",
    "the host, once for each loadAdMobInterstitial",
    "the advert overlay comes down and the arrows are enabled again", "AdSelectors"};

inline constexpr std::array kAll{kLoadAdMobBanner, kLoadAdMobInterstitial, kLoadMoreApp, kSavePhoto, kReturnFromAD};

// The one parameter the interstitial's request carries.
inline constexpr const char* kInterstitialBundleId = "loadADMob";

}  // namespace host_message

// The entry of this name, or null.
const HostMessage* findHostMessage(const std::string& name);

// A message's text with no parameters, as it crosses the wire:
// {"calling_method_name":"<name>"}.
std::string bareMessageText(const HostMessage& message);

// The game's side: each true when the message reached the host (see
// SendMessageWithParams).
bool sendLoadAdMobBanner();
bool sendLoadAdMobInterstitial();
bool sendLoadMoreApp(const std::string& link);
bool sendSavePhoto();
