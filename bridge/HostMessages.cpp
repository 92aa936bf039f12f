/*
 * Looks messages up by name in the shared table and sends the game's requests to the host. Each
 * sender takes its name from the table, adds a one-entry dictionary where needed, and returns
 * SendMessageWithParams's result.
 */
#include "bridge/HostMessages.h"

#include "bridge/NDKHelper.h"
#include "engine/core/base/Values.h"

using namespace engine;

const HostMessage* findHostMessage(const std::string& name) {
    // The result points into kAll, which holds copies, so its address never equals that of
    // kSavePhoto and the like.
    for (const HostMessage& m : host_message::kAll)
        if (name == m.name) return &m;
    return nullptr;
}

std::string bareMessageText(const HostMessage& message) {
    // Names are plain ASCII words: nothing in them needs escaping.
    return std::string("{\"") + kMethodNameKey + "\":\"" + message.name + "\"}";
}

namespace {
// A bundle id is the one parameter a request carries.
Dictionary* bundleId(const std::string& value) {
    auto* params = Dictionary::create();
    params->set("bundleid", String::create(value));
    return params;
}
}  // namespace

// Null parameters leave the calling_method_params key out of the message.
bool sendLoadAdMobBanner() { return SendMessageWithParams(host_message::kLoadAdMobBanner.name, nullptr); }

bool sendLoadAdMobInterstitial() {
    return SendMessageWithParams(host_message::kLoadAdMobInterstitial.name,
                                 bundleId(host_message::kInterstitialBundleId));
}

bool sendLoadMoreApp(const std::string& link) {
    return SendMessageWithParams(host_message::kLoadMoreApp.name, bundleId(link));
}

bool sendSavePhoto() { return SendMessageWithParams(host_message::kSavePhoto.name, nullptr); }
