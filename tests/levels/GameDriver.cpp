/*
 * Runs the game without a window for the level tests: it sets up a session, passes touches to a
 * finger, steps the clock and finds what is drawn or was heard. SetUp has to run first, because
 * its trace listener fills the sound and scene lists that the later queries read. Node lookups
 * start from the director's current scene at the moment of the call, so a pointer found earlier
 * may be stale after a scene change.
 */
#include "GameDriver.h"

#include <algorithm>

#include "bridge/HostNames.h"
#include "bridge/NDKHelper.h"
#include "engine/core/graph/Layer.h"
#include "engine/native/NativeCall.h"
#include "engine/core/base/Trace.h"

using namespace engine;

void GameTest::SetUp() {
    session_.emplace(GameSession::Options{.label = "game-" + currentTestName(), .resources = {CLINIC_RESOURCE_DIR}});
    scratch_ = &session_->scratch();
    root_ = session_->folder();
    audio_ = session_->audio();
    // A host that takes every message and answers none until the test says
    // so (answerAdvert), as a phone host does until its advert has closed.
    native::DesktopRegistry::instance().registerMethod(kHostClass, kHostMethod, kHostMethodSignature,
                                                       [](const std::string&) {});
    // The sound's time is read as the event arrives, and fields that hold no string are skipped
    // because std::get would throw on them.
    session_->listen([this](const std::string& event, const TraceFields& fields) {
        for (const auto& [key, value] : fields) {
            if (!std::holds_alternative<std::string>(value)) continue;
            if (event == "effect" && key == "path") sounds_.push_back({now(), std::get<std::string>(value)});
            if (event == "scene" && key == "name") scenes_.push_back(std::get<std::string>(value));
        }
    });
}

// The scratch pointer refers into the session, so it is cleared along with it.
void GameTest::TearDown() {
    session_.reset();
    scratch_ = nullptr;
}

void GameTest::down(Vec2 at) { finger_.down(at); }
void GameTest::move(Vec2 at) { finger_.move(at); }
void GameTest::up(Vec2 at) { finger_.up(at); }
void GameTest::cancel(Vec2 at) { finger_.cancel(at); }
void GameTest::tap(Vec2 at) { finger_.tap(at); }
void GameTest::drag(Vec2 from, Vec2 to, int steps) { finger_.drag(from, to, steps); }

// The condition is tested before each step, so one that already holds costs no frame, and once
// more after the last: a budget of 3 frames gives up to 4 tests.
bool GameTest::waitUntil(const std::function<bool()>& done, double limit) {
    const auto framesLeft = headless::Clock::framesFor(limit);
    for (std::uint64_t i = 0; i < framesLeft; ++i) {
        if (done()) return true;
        frames(1);
    }
    return done();
}

void GameTest::answerAdvert() {
    HandleIncomingMessageText("{\"calling_method_name\":\"returnFromAD\"}");
    frames(2);
}

std::string GameTest::sceneName() {
    Scene* scene = Director::instance().getCurrentGameScene();
    return scene ? scene->displayName() : std::string();
}

Node* GameTest::sceneLayer() {
    Scene* scene = Director::instance().getCurrentGameScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

// The result points at the node's own string, not a copy, so it must not outlive the node.
const std::string* GameTest::pictureOf(const Node* node) {
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) return &sprite->picture();
    if (auto* item = dynamic_cast<const MenuItemImage*>(node)) return &item->picture();
    return nullptr;
}

std::vector<Node*> GameTest::findAll(const std::string& picture, Node* root) {
    std::vector<Node*> out;
    // A null root means the whole current scene; with no scene either, the list stays empty.
    if (!root) root = Director::instance().getCurrentGameScene();
    if (!root) return out;
    root->forEachInDrawOrder([&](const Node* n) {
        const std::string* p = pictureOf(n);
        if (p && *p == picture) out.push_back(const_cast<Node*>(n));
    });
    return out;
}

Node* GameTest::find(const std::string& picture, Node* root) {
    auto all = findAll(picture, root);
    return all.empty() ? nullptr : all.front();
}

Vec2 GameTest::centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

// The bound is strict: with starts at 2.0 and 2.5, a `since` of 2.0 counts one. The default of -1
// also takes in a sound at time 0.
int GameTest::heard(const std::string& path, double since) const {
    int n = 0;
    for (const auto& s : sounds_)
        if (s.path == path && s.at > since) ++n;
    return n;
}

std::vector<double> GameTest::heardAt(const std::string& path) const {
    std::vector<double> at;
    for (const auto& s : sounds_)
        if (s.path == path) at.push_back(s.at);
    return at;
}

double GameTest::lastHeard(const std::string& path) const {
    const auto at = heardAt(path);
    return at.empty() ? -1 : at.back();
}

// The node must have a parent. Indexes compare only under the same parent.
long GameTest::drawIndex(const Node* node) {
    std::vector<const Node*> order;
    node->getParent()->forEachInDrawOrder([&](const Node* n) { order.push_back(n); });
    return std::find(order.begin(), order.end(), node) - order.begin();
}

// Needs a scene with a layer. If several emitters exist the last one drawn wins; with none the
// result is null.
ParticleSystem* GameTest::completionBurst() {
    ParticleSystem* burst = nullptr;
    sceneLayer()->forEachInDrawOrder([&](const Node* n) {
        if (auto* p = dynamic_cast<const ParticleSystem*>(n)) burst = const_cast<ParticleSystem*>(p);
    });
    return burst;
}
