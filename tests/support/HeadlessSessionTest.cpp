// The session every fixture stands on: what one test leaves behind never
// reaches the next, each has a folder of its own that goes with it, and the
// trace is heard by every listener, in order, until the very end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "engine/core/graph/Animate.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/render/TextureCache.h"
#include "engine/core/base/Trace.h"
#include "engine/core/render/View.h"
#include "engine/native/NativeCall.h"
#include "tests/support/GameSession.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kClass = "com/example/Host";
constexpr const char* kMethod = "take";
constexpr const char* kSignature = "(Ljava/lang/String;)V";
// A selector that does nothing: the tests here look only at whether it is still in
// NDKHelper::selectorList, and none of them sends a message to call it.
const SEL_CallFuncND kIgnore = [](Node*, Ref*) {};

// A scene that says when it ends, and how many selectors were still waiting then.
struct EndingScene : public Scene {
    // The selectors are counted and reported before Scene::onExit runs, so nothing the base class
    // does on leaving can change the number. It goes out as std::int64_t because the listener in
    // the last test reads it with std::get<std::int64_t>, which throws for any other type.
    void onExit() override {
        Trace::emit("scene ends", {{"selectors", static_cast<std::int64_t>(NDKHelper::selectorList.size())}});
        Scene::onExit();
    }
};

}  // namespace

TEST(HeadlessSession, NothingAnEarlierSessionLeftReachesTheNext) {
    {
        // The block ends this session before the second is made. Inside it, each piece of
        // process-wide state checked further down is given a value that would show: a scene,
        // played frames, a native method, a selector, two observers, a view factory, a setting and
        // a logged key.
        GameSession first({.label = "session-first"});
        auto* scene = Scene::create();
        Director::instance().runWithScene(scene);
        headless::Clock::stepFrames(3);
        native::DesktopRegistry::instance().registerMethod(kClass, kMethod, kSignature, [](const std::string&) {});
        NDKHelper::AddSelector("Group", "name", kIgnore, scene);
        TextureCache::setRequestObserver([](const std::string&) {});
        Animate::setStartObserver([](const Node&, const Animation&) {});
        // This factory gives no view at all, so if it outlived its session the View::create below
        // would return null and its check would fail.
        View::setFactory([](const std::string&) -> View* { return nullptr; });
        Settings::instance().setBool("kept", true);
        logOnce("once", "said once");
    }
    GameSession second({.label = "session-second"});
    std::vector<std::string> logs;
    second.listen([&logs](const std::string& event, const TraceFields& fields) {
        if (event == "log") logs.push_back(std::get<std::string>(fields.at(0).second));
    });

    EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
    EXPECT_EQ(Director::instance().frameCount(), 0u);
    EXPECT_EQ(Director::instance().time(), 0.0);
    EXPECT_EQ(native::DesktopRegistry::instance().findStaticMethod(kClass, kMethod, kSignature), nullptr);
    EXPECT_TRUE(NDKHelper::selectorList.empty());
    // The setter hands back the observer it replaces, so passing nullptr also reads what was left:
    // an observer from the first session would convert to true.
    EXPECT_FALSE(TextureCache::setRequestObserver(nullptr));
    EXPECT_FALSE(Animate::setStartObserver(nullptr));
    EXPECT_NE(View::create("fresh"), nullptr) << "no factory left: the engine makes its own view";
    EXPECT_FALSE(Settings::instance().getBool("kept"));
    // Same key and text as in the first session. Had that key still counted as said, logs would
    // stay empty here.
    logOnce("once", "said once");
    EXPECT_EQ(logs, (std::vector<std::string>{"said once"})) << "a once-only line is said once per session";
}

TEST(HeadlessSession, EachHasAFolderOfItsOwnThatGoesWithIt) {
    const fs::path elsewhere = fs::temp_directory_path();
    fs::path folder;
    {
        HeadlessSession session({.label = "session-folder", .resources = {"res", elsewhere}});
        folder = session.folder();
        EXPECT_TRUE(fs::is_directory(folder / "res")) << "a relative resource folder is made inside";
        EXPECT_EQ(FileUtils::instance().searchPaths(),
                  (std::vector<std::string>{(folder / "res").string() + "/", elsewhere.string() + "/"}));
        EXPECT_EQ(session.writable(), folder / "w");
        EXPECT_EQ(FileUtils::instance().writablePath(), (folder / "w").string() + "/");
        EXPECT_EQ(Settings::instance().file(), (folder / "w" / "settings.txt").string());
        Settings::instance().setBool("written", true);
        Settings::instance().flush();
        EXPECT_TRUE(fs::exists(folder / "w" / "settings.txt"));
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Settings::instance().file(), "") << "the store is let go of with the folder";
    // Repeats the earlier write with no session alive; a store still bound to the old file could
    // bring the folder back, which the next check would catch.
    Settings::instance().setBool("written", true);
    EXPECT_FALSE(fs::exists(folder)) << "nothing is written where the session was";
    EXPECT_TRUE(FileUtils::instance().searchPaths().empty());
    EXPECT_EQ(FileUtils::instance().writablePath(), "./");
}

TEST(HeadlessSession, WithNoWritableFolderNamedItsOwnFolderIsTheWritableOne) {
    HeadlessSession session({.label = "session-writable", .writable = {}});
    EXPECT_EQ(session.writable(), session.folder());
    EXPECT_EQ(FileUtils::instance().writablePath(), session.folder().string() + "/");
}

TEST(HeadlessSession, TwoAtOnceNeverShareAFolder) {
    HeadlessSession a({.label = "session-same"});
    const fs::path first = a.folder();
    // Made while the first is still alive and with the same label, so the label alone cannot keep
    // the two folders apart.
    HeadlessSession b({.label = "session-same"});
    EXPECT_NE(first, b.folder());
    EXPECT_TRUE(fs::is_directory(first));
}

TEST(HeadlessSession, ListenersHearEachEventInTheOrderTheyCameAndNothingAfterTheEnd) {
    // Declared outside the block because the listeners hold it by reference and may be called
    // until the session has ended.
    std::vector<std::string> heard;
    {
        HeadlessSession session({.label = "session-listen"});
        session.listen([&heard](const std::string& event, const TraceFields&) { heard.push_back("first " + event); });
        session.listen([&heard](const std::string& event, const TraceFields&) { heard.push_back("second " + event); });
        Trace::emit("ping");
        EXPECT_EQ(heard, (std::vector<std::string>{"first ping", "second ping"}));
    }
    Trace::emit("after");
    // Two is the one ping heard by two listeners; a third entry would mean that closing the
    // session or the later emit had still reached one.
    EXPECT_EQ(heard.size(), 2u);
}

TEST(HeadlessSession, SoundsAreRecordedForTheSessionAlone) {
    {
        HeadlessSession session({.label = "session-sound"});
        EXPECT_EQ(&Audio::backend(), session.audio().get());
        Audio::playEffect("sounds/tap.mp3", false, 1, 0, 1);
        ASSERT_EQ(session.audio()->effects().size(), 1u);
    }
    HeadlessSession next({.label = "session-sound-next"});
    EXPECT_TRUE(next.audio()->effects().empty());
}

TEST(HeadlessSession, TheRunningSceneEndsWhileTheTestStillHearsAndBeforeItsSelectorsGo) {
    std::vector<std::string> events;
    // No count can be -1, so if the event is never heard the check for 1 fails instead of passing
    // by chance.
    std::int64_t waitingAtTheEnd = -1;
    {
        GameSession session({.label = "session-end"});
        session.listen([&](const std::string& event, const TraceFields& fields) {
            events.push_back(event);
            if (event == "scene ends") waitingAtTheEnd = std::get<std::int64_t>(fields.at(0).second);
        });
        auto* scene = createAutoreleased<EndingScene>();
        Director::instance().runWithScene(scene);
        NDKHelper::AddSelector("Group", "name", kIgnore, scene);
        headless::Clock::stepFrames(1);
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "scene ends"), 1);
    // One is the single AddSelector call above. Zero would mean the selectors were cleared before
    // the scene's onExit ran.
    EXPECT_EQ(waitingAtTheEnd, 1);
    EXPECT_TRUE(NDKHelper::selectorList.empty());
}
