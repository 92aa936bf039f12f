#include "SceneCoverage.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "bridge/NDKHelper.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/Animate.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/base/Trace.h"
#include "scenes/GamePlaySceneSelection.h"
#include "scenes/GamePlaySceneT3.h"
#include "scenes/MainMenu.h"
#include "toolkit/GrownUps.h"
#include "scenes/SceneOrder.h"
#include "tools/Script.h"

using namespace engine;

namespace {

constexpr int kLevelCount = kLastLevel;

// The frame's arrows and the map's arrow, where a finger finds them.
constexpr Vec2 kLevelPrevArrow{565, 160}, kLevelNextArrow{565, 50};
constexpr Vec2 kMapPrevArrow{555, 50};
// From the build until tool 1 is armed: the start screen's whole run.
constexpr double kOpening = 11.25;
// The start screen has arrived, the task pad has dropped in.
constexpr double kStartScreenShown = 1.3;
// While a script plays, children are looked at once a second of game time.
constexpr int kFramesBetweenLooks = 60;

// Children that stand just off their parent picture on purpose, each kept
// to its own parent: the dryer's air blows out of its nozzle, past the
// dryer's right edge (resources/SIZES.md).
struct OffOnPurpose {
    const char* parent;
    const char* childPrefix;
};
constexpr OffOnPurpose kOffOnPurpose[] = {
    {"scene3/dryer/3.png", "scene3/dryer/"},
};

bool offOnPurpose(const std::string& parent, const std::string& child) {
    return std::ranges::any_of(kOffOnPurpose, [&](const OffOnPurpose& o) {
        return parent == o.parent && child != parent && child.starts_with(o.childPrefix);
    });
}

std::string describe(Vec2 at) {
    std::ostringstream out;
    out << "(" << at.x << ", " << at.y << ")";
    return out.str();
}

}  // namespace

void SceneCoverage::SetUp() {
    GameTest::SetUp();
    manifest_ = pack::readManifest(CLINIC_RESOURCE_MANIFEST);

    TextureCache::setRequestObserver([this](const std::string& path) { pictures_.insert(path); });
    Animate::setStartObserver([this](const Node& target, const Animation& animation) {
        if (animation.frames().empty()) return;
        const std::string& first = animation.frames().front()->key();
        if (animations_.contains(first)) return;  // a later loop shows its last frame's size
        StartedAnimation a;
        const std::string* picture = pictureOf(&target);
        a.startsFrom = picture ? *picture : std::string();
        a.startSize = target.getContentSize();
        for (const auto& t : animation.frames()) a.frames.push_back({t->key(), t->size()});
        animations_[first] = a;
    });
    // Heard after the driver's own bookkeeping (sounds heard, scenes).
    session_->listen([this](const std::string& event, const TraceFields& fields) {
        for (const auto& [key, value] : fields) {
            if (!std::holds_alternative<std::string>(value)) continue;
            const std::string& text = std::get<std::string>(value);
            if ((event == "effect" || event == "music") && key == "path") sounds_.insert(text);
            if (event == "log" && text.rfind("missing ", 0) == 0) missing_.push_back(text);
        }
    });
}

void SceneCoverage::show(Scene* (*build)()) {
    // Reset first: it empties the release pool, which would take a scene made before it.
    Director::instance().reset();
    Director::instance().runWithScene(build());
    frames(1);
}

void SceneCoverage::showLevel(int level) {
    Director::instance().reset();
    Director::instance().runWithScene(sceneAt(level));
    frames(1);
}

const LevelFrame& SceneCoverage::frameOf(int level) {
    showLevel(level);
    auto* layer = layerAs<LevelScene>();
    EXPECT_NE(layer, nullptr) << "level " << level;
    // Frame values are the level's own table, alive for the whole program.
    return layer->frame();
}

// --- playing -----------------------------------------------------------------

void SceneCoverage::playMainMenu() {
    show(&MainMenu::createScene);
    checkChildrenOnParents();
    // Long enough for every frame of the background (4 s each) and the dog's
    // head (1.5 s each) to be shown, and the title to come down.
    wait(12);
    checkChildrenOnParents();
    auto* menu = layerAs<MainMenu>();
    ASSERT_NE(menu, nullptr);
    checkOnScreen(find("mainMenu/title.png"), "the title once it has come down");
    tap(centreOf(menu->moreAppsButton()));
    wait(0.5);
    // The grown-ups' gate, closed; then passed, to the corner, each switch
    // turned off and on again, and closed.
    auto panel = [menu]() -> GrownUpPanel* {
        for (Node* child : menu->getChildren())
            if (auto* p = dynamic_cast<GrownUpPanel*>(child); p && p->isVisible()) return p;
        return nullptr;
    };
    ASSERT_NE(dynamic_cast<GrownUpGate*>(panel()), nullptr);
    checkChildrenOnParents();
    checkOnScreen(panel()->getChildren().at(1), "the grown-ups' card");
    tap(centreOf(find("grownUps/buttons/close.png")));
    wait(0.5);
    ASSERT_EQ(panel(), nullptr);
    tap(centreOf(menu->grownUpsButton()));
    auto* gate = dynamic_cast<GrownUpGate*>(panel());
    ASSERT_NE(gate, nullptr);
    tap(centreOf(gate->answerButtons().at(gate->question().correct)));
    wait(0.5);
    auto* corner = dynamic_cast<GrownUpsCorner*>(panel());
    ASSERT_NE(corner, nullptr);
    for (int round = 0; round < 2; ++round)
        for (MenuItemImage* flip : corner->switches()) tap(centreOf(flip));
    checkChildrenOnParents();
    tap(centreOf(find("grownUps/buttons/close.png")));
    wait(0.5);
    tap(centreOf(menu->playButton()));
    wait(1.5);
    EXPECT_EQ(sceneName(), "GamePlaySceneSelection");
}

void SceneCoverage::playLevelMap() {
    for (int button = 1; button <= GamePlaySceneSelection::kLevelButtons; ++button) {
        show(&GamePlaySceneSelection::createScene);
        checkChildrenOnParents();  // the advert overlay and its title
        answerAdvert();
        wait(7);  // every plant frame (2 s each) and the water's
        checkChildrenOnParents();
        auto* map = layerAs<GamePlaySceneSelection>();
        ASSERT_NE(map, nullptr);
        tap(centreOf(map->levelButton(button)));
        wait(1.0);
        EXPECT_NE(sceneName(), "GamePlaySceneSelection") << "level button " << button;
    }
    show(&GamePlaySceneSelection::createScene);
    answerAdvert();
    tap(kMapPrevArrow);
    wait(1.0);
    EXPECT_EQ(sceneName(), "MainMenu");
}

void SceneCoverage::playLevelFrame(int level) {
    ASSERT_GE(level, 1);
    ASSERT_LE(level, kLevelCount);
    for (Vec2 arrow : {kLevelPrevArrow, kLevelNextArrow}) {
        showLevel(level);
        const std::string name = sceneName();
        wait(kStartScreenShown);
        checkOnScreen(find(layerAs<LevelScene>()->frame().startScreen), "start screen of level " + std::to_string(level));
        checkChildrenOnParents();
        answerAdvert();
        wait(kOpening);
        checkChildrenOnParents();
        tap(arrow);
        wait(1.0);
        if (level == kLevelCount && arrow == kLevelNextArrow) continue;  // the photo comes later
        EXPECT_NE(sceneName(), name) << "an arrow of level " << level;
    }
}

void SceneCoverage::playLevel1() {
    show(&GamePlaySceneT3::createScene);
    auto* level = layerAs<GamePlaySceneT3>();
    ASSERT_NE(level, nullptr);
    answerAdvert();
    wait(kOpening + 0.05);
    auto pressTool = [&](int tag) { tap(btnPositions_sT.at(static_cast<std::size_t>(tag - 1))); };
    auto faceCentre = [&] {
        const Rect r = level->getChildRect(find("scene1/character/1.png"), find("scene1/character/face.png"));
        return Vec2{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    };
    // A brushing task: the brush comes in, a finger takes it and rubs the face.
    auto brush = [&](int tag, const char* picture) {
        pressTool(tag);
        wait(1.05);
        Node* tool = find(picture);
        ASSERT_NE(tool, nullptr) << picture;
        down(centreOf(tool));
        const Vec2 c = faceCentre();
        for (int i = 0; i < 401; ++i) move(c + Vec2{i % 2 ? 8.0f : -8.0f, 0});
        up(c);
        wait(1.05);
    };
    brush(1, "scene1/teethD/1.png");
    checkChildrenOnParents();
    brush(2, "scene1/brushWork.png");
    checkChildrenOnParents();

    pressTool(3);
    wait(1.05);
    checkChildrenOnParents();
    checkOnScreen(find("scene1/dressPack/2.png"), "the bag once it has come in");
    for (const char* item : {"scene1/dressPack/3.png", "scene1/dressPack/4.png", "scene1/dressPack/5.png"}) {
        Node* node = find(item);
        ASSERT_NE(node, nullptr) << item;
        tap(centreOf(node));
        wait(1.05);
    }
    checkChildrenOnParents();
    wait(2.25);
    pressTool(4);
    wait(3.05);
    checkChildrenOnParents();
    pressTool(5);
    wait(5.5);  // the pad is down, the ticks are coming
    checkOnScreen(find("scene1/writing Pad/pad.png"), "the task pad once it has dropped in");
    wait(3.0);
    checkChildrenOnParents();
    wait(3.0);
    // Every task finished: only a face the brushes really reach gets there.
    EXPECT_EQ(heard(kCompletionSound), 5);
    tap(kLevelNextArrow);
    wait(1.0);
    EXPECT_EQ(sceneName(), "GamePlayScene2");
}

void SceneCoverage::playScript(const std::string& name) {
    const std::string file = std::string(CLINIC_SCRIPT_DIR) + "/" + name + ".txt";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto commands = runner::parseScript(text.str(), file, error);
    ASSERT_TRUE(commands) << error;

    show(&MainMenu::createScene);
    // Level 6's photo is a capture of a frame really drawn, which the photo
    // scene then shows: frames are drawn, small, and a capture reports back
    // at the frame after the one it was taken in, as in the runner.
    auto renderer = std::make_shared<sdl::SdlRenderer>(160, 240);
    ASSERT_TRUE(renderer->ok());
    Director::instance().setRenderBackend(renderer);
    Director::instance().setWaitForCaptures(true);

    runner::ScriptHooks hooks;
    hooks.hostSend = [](const std::string& line) { HandleIncomingMessageText(line); };
    // Screenshots and trees are the runner's business: nothing is written here.
    hooks.shot = hooks.tree = [](const std::string&, std::string&) { return true; };
    int frame = 0;
    hooks.afterFrame = [&] {
        if (++frame % kFramesBetweenLooks == 0) checkChildrenOnParents();
        return true;
    };
    EXPECT_TRUE(runner::playScript(*commands, hooks, error)) << error;
    Director::instance().finishPendingWrites();
    // The same child off the same parent, seen at look after look, is one finding.
    std::sort(offParent_.begin(), offParent_.end());
    offParent_.erase(std::unique(offParent_.begin(), offParent_.end()), offParent_.end());
}

void SceneCoverage::playLevelScripts() {
    for (const char* script : {"level2", "level3", "level4", "level5", "level6"}) {
        SCOPED_TRACE(script);
        playScript(script);
    }
}

void SceneCoverage::playEverything() {
    playMainMenu();
    playLevelMap();
    for (int level = 1; level <= kLevelCount; ++level) playLevelFrame(level);
    playLevel1();
    playLevelScripts();
}

// --- looking -----------------------------------------------------------------

void SceneCoverage::checkChildrenOnParents() {
    Scene* scene = Director::instance().getCurrentGameScene();
    if (!scene) return;
    scene->forEachInDrawOrder([this](const Node* child) {
        const Node* parent = child->getParent();
        const std::string* childPicture = pictureOf(child);
        const auto* parentSprite = dynamic_cast<const Sprite*>(parent);
        if (!childPicture || !parentSprite || !child->isVisibleOnScreen()) return;
        if (offOnPurpose(parentSprite->picture(), *childPicture)) return;
        const Size s = parent->getContentSize();
        const Vec2 at = child->getPosition();
        if (at.x >= 0 && at.y >= 0 && at.x <= s.width && at.y <= s.height) return;
        std::ostringstream out;
        out << *childPicture << " at " << describe(at) << " on " << parentSprite->picture() << " of " << s.width
            << " x " << s.height;
        offParent_.push_back(out.str());
    });
}

void SceneCoverage::checkOnScreen(const Node* node, const std::string& what) {
    if (!node) {
        offScreen_.push_back(what + ": not found");
        return;
    }
    const Size s = node->getContentSize();
    for (Vec2 corner : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}}) {
        const Vec2 w = node->convertToWorldSpace(corner);
        if (w.x < -0.5f || w.y < -0.5f || w.x > 640.5f || w.y > 960.5f) {
            offScreen_.push_back(what + ": corner at " + describe(w));
            return;
        }
    }
}
