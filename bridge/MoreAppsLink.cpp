#include "bridge/MoreAppsLink.h"

#include "engine/core/Settings.h"

std::string moreAppsLink() {
    std::string link = engine::Settings::instance().getString(kMoreAppsLinkKey);
    return link.empty() ? std::string(kDefaultMoreAppsLink) : link;
}
