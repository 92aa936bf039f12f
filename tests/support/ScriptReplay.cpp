/*
 * Plays a script through the real AppDelegate by setting up the engine's process-wide singletons
 * for one run. The script is read and parsed first, so a bad one returns false before any of that
 * state is touched. Then folders, settings, sound, renderer, view factory and host are put in
 * place, the app launches and the commands run. A replay whose command fails goes through the same
 * teardown as one that succeeds. Because the state belongs to the whole process, two replays must
 * not overlap.
 */
#include "tests/support/ScriptReplay.h"

#include <filesystem>

#include "app/AppDelegate.h"
#include "bridge/NDKHelper.h"
#include "engine/core/services/Audio.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Trace.h"
#include "engine/core/render/View.h"
#include "host/DesktopHost.h"
#include "tests/support/Scratch.h"
#include "tools/Script.h"

using namespace engine;
namespace fs = std::filesystem;

bool replayScript(const ScriptReplay& replay, std::string& error) {
    const auto text = FileUtils::readFile(replay.script);
    if (!text) {
        error = "cannot read " + replay.script;
        return false;
    }
    const auto commands = runner::parseScript(*text, replay.script, error);
    if (!commands) return false;

    // Declared ahead of everything that is given a path inside it, so the folder is removed only
    // on return, after the teardown below.
    const ScratchDir scratch("replay");
    Director& director = Director::instance();
    director.reset();
    resetLogOnce();
    NDKHelper::selectorList.clear();
    FileUtils::instance().setSearchPaths({replay.resources});
    FileUtils::instance().setWritablePath((scratch.path() / "w").string() + "/");
    fs::create_directories(scratch.path() / "w");
    Settings::instance().open((scratch.path() / "w" / "settings.txt").string());
    Audio::setBackend(std::make_shared<SilentAudio>());
    director.setRenderBackend(replay.renderer);
    const Size size{static_cast<float>(replay.width), static_cast<float>(replay.height)};
    View::setFactory([=](const std::string& title) -> View* { return createAutoreleased<View>(title, size); });
    DesktopHostOptions host;
    host.manualAds = true;
    host.galleryDir = (scratch.path() / "gallery").string();
    installDesktopHost(host);
    bool played = false;
    {
        director.setView(View::create("Clinic Day"));
        AppDelegate app;
        app.applicationDidFinishLaunching();
        director.setWaitForCaptures(true);
        if (replay.launched) replay.launched();
        runner::ScriptHooks hooks;
        hooks.hostSend = [](const std::string& message) { HandleIncomingMessageText(message); };
        // A missing hook becomes one that returns true, since false would stop the replay and
        // calling an empty std::function throws.
        hooks.afterFrame = replay.afterFrame ? replay.afterFrame : [] { return true; };
        played = runner::playScript(*commands, hooks, error);
        director.finishPendingWrites();
        if (replay.finished) replay.finished();
        director.reset();
    }
    uninstallDesktopHost();
    NDKHelper::selectorList.clear();
    director.setRenderBackend(nullptr);
    View::setFactory(nullptr);
    Audio::setBackend(nullptr);
    Settings::instance().open("");
    FileUtils::instance().setSearchPaths({});
    return played;
}
