// clinic-day: plays the game in a window, or replays a script headless (or
// in the window) with an event log, screenshots and node-tree dumps.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "bridge/NDKHelper.h"
#include "engine/backends/headless/Headless.h"
#include "engine/backends/sdl/DataFolder.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/render/View.h"
#include "engine/core/services/Audio.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Trace.h"
#include "bridge/MoreAppsLink.h"
#include "host/DesktopHost.h"
#include "tools/EventLog.h"
#include "tools/NodeTree.h"
#include "tools/OutputPaths.h"
#include "tools/PackCheck.h"
#include "tools/ParentSwitches.h"
#include "tools/RunnerOptions.h"
#include "tools/Script.h"
#include "tools/SdlLoader.h"

#ifndef CLINIC_INSTALLED_RESOURCE_DIR
#define CLINIC_INSTALLED_RESOURCE_DIR ""
#endif

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kBadUsage = 2;

// One line on standard error, whole: a NUL or a line break inside (a bad
// script line is quoted) is shown as an escape, not allowed to cut it short.
int fail(int code, const std::string& message) {
    std::string line = "clinic-day: ";
    for (unsigned char c : message) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            line += buf;
        } else {
            line += static_cast<char>(c);
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return code;
}

// A script is a small text file; anything else (a folder, a device, a
// stream that never ends) is refused before it is read.
constexpr std::uintmax_t kLargestScript = 16u << 20;

std::optional<std::string> readScript(const std::string& path, std::string& why) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        why = "cannot read script '" + path + "'";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        why = "script '" + path + "' is not a file";
        return std::nullopt;
    }
    if (fs::file_size(path, ec) > kLargestScript) {
        why = "script '" + path + "' is larger than 16 MiB";
        return std::nullopt;
    }
    auto text = FileUtils::readFile(path);
    if (!text) why = "cannot read script '" + path + "'";
    return text;
}

// SIGTERM and SIGINT end a run as a finished one does: the log and the
// captures written, then exit 128 + the signal, windowed or headless.
volatile std::sig_atomic_t gStopSignal = 0;
void stopOnSignal(int signal) { gStopSignal = signal; }

// The pack beside an installed program (BIN/../share/clinic-day/resources),
// wherever it was installed; else the one a build made, found from the
// program's own folder (so no path into a build tree is baked in); else the
// configured prefix's.
std::string defaultResources() {
    std::vector<std::string> candidates;
    if (const std::string folder = runner::programFolder(); !folder.empty()) {
        const fs::path here(folder);
        candidates.push_back((here / ".." / "share" / "clinic-day" / "resources").lexically_normal().string());
        candidates.push_back((here / CLINIC_BUILT_RESOURCES_FROM_PROGRAM).lexically_normal().string());
    }
    candidates.push_back(CLINIC_INSTALLED_RESOURCE_DIR);
    for (const std::string& dir : candidates) {
        std::error_code ec;
        if (!dir.empty() && fs::is_directory(dir, ec)) return dir;
    }
    return candidates.front();
}

// Whole or not at all: a full disk leaves no half tree under the name.
bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    const bool ok = FileUtils::writeFileAtomically(path, text);
    if (!ok) error = "cannot write " + path;
    return ok;
}

// The frame as it stands, drawn afresh: drawing changes nothing in the game,
// and a shot before the first frame still shows the first scene.
bool writeShot(RenderBackend& renderer, const std::string& path, std::string& error) {
    const Size design = Director::instance().getWinSize();
    renderer.render(Director::instance().buildFrame(), design.width, design.height);
    Image image;
    if (!renderer.readPixels(image) || !renderer.writePng(image, path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// A script played in a window is watched by a person: each of its frames is
// held to its 1/60 s slot of real time (game time stays the script's own).
class FramePacer {
public:
    void waitForNextSlot() {
        using Clock = std::chrono::steady_clock;
        const auto slot = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(headless::kFrame));
        next_ = next_ == Clock::time_point() ? Clock::now() + slot : next_ + slot;
        const auto now = Clock::now();
        if (now >= next_) {
            // Running late (a slow frame, a dragged window): start afresh rather than rush.
            if (now - next_ > slot * 4) next_ = now;
            return;
        }
        // Whole milliseconds, as the window's own loop sleeps.
        const auto wait = next_ - now;
        if (wait > std::chrono::milliseconds(1))
            std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
    }

private:
    std::chrono::steady_clock::time_point next_;
};

// Before anything runs: the pack, the script and the writable folder are
// there and sound. Returns the exit code of the first that is not, else 0.
std::string settingsStoreOf(const runner::RunnerOptions& opt) {
    return (fs::path(opt.writable) / "settings.txt").string();
}

int checkInputs(runner::RunnerOptions& opt, std::vector<runner::Command>& script) {
    if (opt.resources.empty()) opt.resources = defaultResources();
    std::error_code ec;
    if (opt.resources.empty() || !fs::is_directory(opt.resources, ec))
        return fail(kBadUsage, "no resource folder '" + opt.resources + "' (use --resources DIR)");
    // The writable folder comes first: the pack check remembers there which pictures it found whole.
    if (opt.writable.empty()) opt.writable = sdl::userDataFolder();
    if (opt.writable.empty()) return fail(kBadUsage, "no HOME or XDG_DATA_HOME; use --writable DIR");
    fs::create_directories(opt.writable, ec);
    if (!fs::is_directory(opt.writable, ec))
        return fail(kBadUsage, "cannot make the writable folder '" + opt.writable + "'");
    // A pack that came without its manifest (one a test or a person made) is played as it is.
    if (const auto pack = runner::checkPack(opt.resources, (fs::path(opt.writable) / "pack-checked.txt").string());
        !pack.problems.empty())
        return fail(kBadUsage, runner::packReport(opt.resources, pack));

    if (!opt.script.empty()) {
        std::string error;
        const auto text = readScript(opt.script, error);
        if (!text) return fail(kBadUsage, error);
        auto commands = runner::parseScript(*text, opt.script, error);
        if (!commands) return fail(kBadUsage, error);
        script = std::move(*commands);
    }
    const auto gallery = [&] {
        DesktopHostOptions photos;
        photos.galleryDir = opt.galleryDir;
        return galleryFolderFor(photos);
    };
    if (const std::string why = runner::refusedOutput(opt, script, settingsStoreOf(opt), gallery); !why.empty())
        return fail(kBadUsage, why);
    return 0;
}

// Plays the script: headless as fast as the machine goes, in the window at
// the pace it was made, until its end, a stop signal or a closed window.
bool replay(const std::vector<runner::Command>& script, const runner::RunnerOptions& opt,
            RenderBackend& renderer, runner::SdlSide* window, std::string& error) {
    Director& director = Director::instance();
    director.setWaitForCaptures(true);
    // Nobody watches a headless replay: frames are drawn for the captures alone.
    director.setDrawEveryFrame(!opt.headless || opt.drawEveryFrame);
    runner::ScriptHooks hooks;
    hooks.hostSend = [](const std::string& text) { HandleIncomingMessageText(text); };
    hooks.shot = [&](const std::string& file, std::string& why) { return writeShot(renderer, file, why); };
    hooks.tree = [](const std::string& file, std::string& why) {
        return writeTextFile(file, runner::nodeTreeJson(Director::instance().getCurrentGameScene()), why);
    };
    FramePacer pacer;
    hooks.afterFrame = [&] {
        if (gStopSignal) return false;
        if (!window) return true;
        pacer.waitForNextSlot();
        return window->pumpEvents();
    };
    return runner::playScript(script, hooks, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto parsed = runner::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) return fail(kBadUsage, error);
    runner::RunnerOptions opt = *parsed;
    if (opt.help) {
        std::fputs(runner::usage().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::fputs(runner::versionLine().c_str(), stdout);
        return 0;
    }

    std::vector<runner::Command> script;
    if (const int code = checkInputs(opt, script)) return code;
    const std::string store = settingsStoreOf(opt);

    runner::EventLog events;
    if (!opt.events.empty() && !events.open(opt.events))
        return fail(kBadUsage, "cannot write the event log '" + opt.events + "'");

    // Launch: files, settings, sound, drawing, the surface; then the game.
    FileUtils::instance().setSearchPaths({opt.resources});
    FileUtils::instance().setWritablePath(opt.writable);
    Settings::instance().open(store);
    runner::muteAtStart(opt.muteMusic, opt.muteEffects, opt.muteVoice);
    // The game sends the link it reads from its settings; the flag sets that,
    // and like every setting it is kept.
    if (!opt.moreAppsLink.empty()) Settings::instance().setString(kMoreAppsLinkKey, opt.moreAppsLink);
    // A window needs SDL from the start; headless, SDL is loaded only if a
    // frame is drawn (SdlLoader.h). Its module sets SDL's hints as it opens.
    runner::SdlSide* window = nullptr;
    if (!opt.headless) {
        window = runner::openSdlSide(error);
        if (!window) return fail(1, error);
    }
    // Ours, not SDL's: SDL would turn them into a quit and the run would end as if finished.
    std::signal(SIGTERM, stopOnSignal);
    std::signal(SIGINT, stopOnSignal);

    // SDL falls back to drivers that draw nowhere (offscreen, dummy): a window
    // there would play for ever with nobody to see it.
    if (window && !window->startVideo())
        return fail(kBadUsage, "no display: set DISPLAY, or play a script with --headless");

    Director& director = Director::instance();
    director.random().reseed(opt.seed);
    // A window plays sound (its own module, SdlSide.h); headless runs are silent.
    if (window) {
        std::shared_ptr<AudioBackend> sound = runner::openSound(error);
        if (!sound) return fail(1, error);
        Audio::setBackend(std::move(sound));
    } else {
        Audio::setBackend(std::make_shared<SilentAudio>());
    }

    // Headless, the software renderer draws into memory (made at the first
    // frame drawn); a window gets the GPU's renderer when it has one (and
    // --software does not say otherwise).
    std::shared_ptr<RenderBackend> renderer;
    if (!window) {
        renderer = std::make_shared<runner::DrawnOnDemand>(opt.width, opt.height, [](const std::string& why) {
            fail(1, why);
            std::fflush(nullptr);
            std::_Exit(1);
        });
        director.setRenderBackend(renderer);
    }

    const bool scripted = !opt.script.empty();
    View::setFactory([&](const std::string& title) -> View* {
        if (window) {
            View* view = window->openWindow(title, opt.width, opt.height, opt.software);
            renderer = window->windowRenderer();
            return view;
        }
        return createAutoreleased<View>(title, Size{static_cast<float>(opt.width), static_cast<float>(opt.height)});
    });
    if (window) {
        window->startEvents(scripted, [](int key) {
            const std::string said = runner::parentSwitch(key);
            if (!said.empty()) std::printf("clinic-day: %s\n", said.c_str());
        });
    }

    DesktopHostOptions host;
    host.manualAds = opt.manualAds;
    // Without --more-apps the host keeps its own default link.
    if (!opt.moreAppsLink.empty()) host.moreAppsLink = opt.moreAppsLink;
    // The game's own gate stands before the link. A person at the window has
    // answered it; a replay answers it by script, and opens nothing unless asked.
    host.allowOpen = opt.allowOpen || (!opt.headless && opt.script.empty());
    host.galleryDir = opt.galleryDir;
    installDesktopHost(host);

    int code = 0;
    {
        // The desktop's window carries the game's name; the launch finds this
        // view and keeps it (it would make one called "My Game" otherwise).
        director.setView(View::create("Clinic Day"));
        AppDelegate app;
        app.applicationDidFinishLaunching();
        if (window && !window->windowOk()) {
            code = fail(1, "cannot open a window (try --headless with a --script)");
        } else if (!renderer) {
            code = fail(1, "cannot make the renderer: " + window->lastError());
        } else if (scripted) {
            if (!replay(script, opt, *renderer, window, error)) code = fail(1, opt.script + ": " + error);
        } else {
            window->playInRealTime([] { return gStopSignal != 0; });
        }
        director.finishPendingWrites();
        if (!events.close() && code == 0)
            code = fail(1, "the event log '" + opt.events + "' could not be written in full (is the disk full?)");
        director.reset();
    }
    if (gStopSignal && code == 0) code = 128 + gStopSignal;
    View::setFactory(nullptr);
    // The GPU's renderer goes before the window it draws on, the mixer before SDL.
    director.setRenderBackend(nullptr);
    renderer.reset();
    Audio::setBackend(nullptr);
    // Headless, SDL is closed only if a frame loaded it.
    if (runner::SdlSide* side = window ? window : runner::openedSdlSide()) side->close();
    return code;
}
