/*
 * Looks the link up in the settings on each call, caching nothing here.
 */
#include "bridge/MoreAppsLink.h"

#include "engine/core/services/Settings.h"

std::string moreAppsLink() {
    std::string link = engine::Settings::instance().getString(kMoreAppsLinkKey);
    return link.empty() ? std::string(kDefaultMoreAppsLink) : link;
}
