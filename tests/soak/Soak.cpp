#include "Soak.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "bridge/NDKHelper.h"
#include "engine/backends/headless/Finger.h"
#include "engine/backends/headless/Headless.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/Menu.h"
#include "engine/core/graph/Sprite.h"
#include "engine/core/render/TextureCache.h"
#include "host/DesktopHost.h"
#include "scenes/SceneOrder.h"

using namespace engine;

namespace {

// Long enough for any fade and a scene's opening to be under way.
constexpr double kSettleLimit = 5;

Vec2 centreOf(const Node& node) {
    const Rect local(0, 0, node.getContentSize().width, node.getContentSize().height);
    const Rect box = node.nodeToWorldTransform().applyToRect(local);
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

const MenuItemImage* buttonShowing(const Node& root, const std::string& picture) {
    const MenuItemImage* found = nullptr;
    root.forEachInDrawOrder([&](const Node* n) {
        if (auto* item = dynamic_cast<const MenuItemImage*>(n); item && !found && item->picture() == picture)
            found = item;
    });
    return found;
}

// The topmost picture that is not a backdrop: what a child grabs first.
const Sprite* somethingToHold(const Node& root) {
    const Sprite* found = nullptr;
    root.forEachInDrawOrder([&](const Node* n) {
        auto* sprite = dynamic_cast<const Sprite*>(n);
        if (!sprite || !sprite->isVisible() || sprite->picture() == "AdLoad.png") return;
        const Size s = sprite->getContentSize();
        if (s.width < 600 && s.height < 900 && s.width > 0) found = sprite;
    });
    return found;
}

std::string layerName() {
    Scene* scene = Director::instance().getCurrentGameScene();
    return scene ? scene->displayName() : std::string();
}

}  // namespace

std::string describe(const LiveCounts& c) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%zu nodes, %zu textures, %zu listeners, %zu selectors, %zu actions, %zu decoded ahead, "
                  "%zu decoder threads",
                  c.nodes, c.textures, c.listeners, c.selectors, c.actions, c.decodedAhead, c.decoderThreads);
    return buf;
}

Soak::Soak() {
    session_.emplace(GameSession::Options{.label = "soak", .resources = {CLINIC_RESOURCE_DIR}});
    session_->listen([this](const std::string& event, const TraceFields&) {
        if (event == "scene") ++switches_;
    });
    DesktopHostOptions host;
    host.manualAds = true;  // no advert is ever answered unless a round does it
    host.galleryDir = (session_->folder() / "gallery").string();
    installDesktopHost(host);
    // Captures come back whenever their thread is done, as in the window.
    renderer_ = std::make_shared<sdl::SdlRenderer>(32, 48);
    Director::instance().setRenderBackend(renderer_);
    Director::instance().setWaitForCaptures(false);
    Director::instance().runWithScene(sceneAt(kMapPlace));
    std::string why;
    settle("GamePlaySceneSelection", why);
}

Soak::~Soak() {
    Director::instance().finishPendingWrites();
    Director::instance().reset();
    uninstallDesktopHost();
    Director::instance().setRenderBackend(nullptr);
    session_.reset();
}

bool Soak::settle(const std::string& scene, std::string& why) {
    for (auto left = headless::Clock::framesFor(kSettleLimit); left > 0; --left) {
        headless::Clock::stepFrames(1);
        if (!Director::instance().isInTransition() && layerName() == scene) {
            headless::Clock::stepFrames(2);  // the fade's leftovers are freed at the end of a frame
            return true;
        }
    }
    why = "expected " + scene + " within " + std::to_string(kSettleLimit) + " s, found '" + layerName() + "'";
    return false;
}

bool Soak::round(std::string& why) {
    Director& director = Director::instance();
    headless::Finger finger(director);
    place_ = place_ % kLastLevel + 1;

    // The map's button for the level; the map's own advert is still up, which
    // leaves its level buttons open.
    const std::string picture = "selection/butons/" + std::to_string(place_) + ".png";
    const MenuItemImage* button = buttonShowing(*director.getCurrentGameScene(), picture);
    if (!button) {
        why = "no " + picture + " on the map";
        return false;
    }
    finger.tap(centreOf(*button));
    headless::Clock::advance(0.1);
    if (layerName() == "GamePlaySceneSelection" && !director.isInTransition()) {
        why = picture + " opened nothing";
        return false;
    }
    headless::Clock::advance(1.5);

    // A tool picked up and carried, the advert unanswered: and the scene goes.
    if (const Sprite* tool = somethingToHold(*director.getCurrentGameScene())) {
        const Vec2 at = centreOf(*tool);
        finger.down(at);
        finger.move({at.x + 30, at.y + 20});
        finger.move({at.x + 60, at.y + 40});
    }
    director.replaceScene(sceneAt(kPhotoPlace));
    headless::Clock::stepFrames(1);
    finger.up({100, 100});  // lifted over the next scene
    if (!settle("GamePlaySceneSnapShot", why)) return false;

    // The camera pressed, its capture still being written: and the scene goes.
    if (const MenuItemImage* camera = buttonShowing(*director.getCurrentGameScene(), "Dress/camera.png"))
        finger.tap(centreOf(*camera));
    director.replaceScene(sceneAt(kMapPlace));
    if (!settle("GamePlaySceneSelection", why)) return false;
    // The photo's call-back holds its scene until the photo is written: on a
    // busy machine the writer may still be at it. Counted once it is done and
    // its result delivered, what the scene made must all be gone.
    director.finishPendingWrites();
    headless::Clock::stepFrames(2);
    return lastReaderJoined(why);
}

// A fade's reader of the coming scene's pictures goes on with those the
// fade does not draw (hidden ones, later animation frames), and the
// renderer joins it at the first frame it draws once it is done. Headless,
// only the frames a capture takes are drawn: on a busy machine the reader
// may end after the round's last one and wait for the next round's. Such
// a reader is not left behind; the soak lets it end, and has an empty frame
// drawn so the renderer joins it, before anything is counted. A reader that
// never ends fails the round.
bool Soak::lastReaderJoined(std::string& why) {
    constexpr auto kLimit = std::chrono::seconds(30);
    const auto began = std::chrono::steady_clock::now();
    const Size win = Director::instance().getWinSize();
    while (renderer_->decoderThreads() > 0) {
        if (std::chrono::steady_clock::now() - began > kLimit) {
            why = "a picture reader still running after 30 s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        renderer_->render({}, win.width, win.height);
    }
    return true;
}

LiveCounts Soak::count() const {
    Director& director = Director::instance();
    return {Node::liveCount(),
            director.textureCache().inUse(),
            director.eventDispatcher().listenerCount(),
            NDKHelper::selectorList.size(),
            director.actionManager().size(),
            renderer_->decodedAhead(),
            renderer_->decoderThreads()};
}

std::size_t Soak::residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
