// clinic-monkey: plays the game headless with random touches and host lines
// from a seed, each line through the runner's own script parser and player,
// and checks after every one that the game still stands. A fault prints the
// seed and the event's number; the same two replay it exactly:
//
//   clinic-monkey --seed 7 --events 1000000            # a long run, offline
//   clinic-monkey --seed 7 --events 4711 --script-out s.txt   # up to a fault, as a script
//
// At the end it prints what it did: events, touches, host lines, frames,
// the scenes it reached and the faults (none, or the first).
#include <SDL.h>

#include <jansson.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "bridge/NDKHelper.h"
#include "engine/backends/headless/Headless.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/render/View.h"
#include "engine/core/services/Audio.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/graph/Node.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Trace.h"
#include "host/DesktopHost.h"
#include "tools/EventLog.h"
#include "tools/Monkey.h"
#include "tools/NodeTree.h"
#include "tools/Script.h"

// Under the sanitizers a fault ends in their report, not in a signal: they
// call back first, so the seed and the event are said all the same.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define CLINIC_HAVE_SANITIZER_HOOKS 1
#endif

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Far more than any scene holds: a count past it is a scene that was never let go.
constexpr std::size_t kMostNodes = 20000;

// What a crash prints, kept ready before each event: no formatting is safe
// once the process is dying.
char gFaultLine[512] = "clinic-monkey: fault before the first event\n";

// The game's own chatter (the host's notes, the bridge's complaints about
// broken texts) goes nowhere unless asked for; the monkey's report and the
// sanitizers' go here.
int gReportFd = 2;

void sayFault() {
    const std::size_t n = std::strlen(gFaultLine);
    if (::write(gReportFd, gFaultLine, n) < 0) return;
}

void onFatalSignal(int signal) {
    sayFault();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

struct Options {
    std::uint64_t seed = 1;
    std::uint64_t events = 10000;
    double seconds = 0;  // 0: no limit of wall time
    int width = 64, height = 96;
    std::string resources = CLINIC_BUILT_RESOURCE_DIR;
    std::string scriptOut;
    bool keep = false;
    bool verbose = false;
    bool drawEveryFrame = false;  // as the runner headless: only the frames a capture takes
    // Reports event N (counted from 1) as a fault, for checking that a fault's report replays it.
    std::uint64_t faultAt = UINT64_MAX;
};

bool wholeNumber(const std::string& s, std::uint64_t& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 19) return false;
    out = std::stoull(s);
    return true;
}

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "clinic-monkey: %s\n"
                 "usage: clinic-monkey [--seed N] [--events N] [--seconds S] [--size WxH] [--resources DIR]\n"
                 "                     [--script-out FILE] [--keep] [--verbose]\n"
                 "                     [--draw-every-frame]\n"
                 "                     [--fault-at N]   (a pretended fault, to check the report)\n",
                 why.c_str());
    return 2;
}

std::string shortened(const std::string& line) {
    std::string out;
    for (unsigned char c : line.substr(0, 160)) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (line.size() > 160) out += "… (" + std::to_string(line.size()) + " bytes)";
    return out;
}

// Reads the flags into opt; returns the usage error's exit code, else 0.
int parseFlags(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--seed") {
            if (!wholeNumber(value(), opt.seed)) return usage("--seed wants a whole number");
        } else if (a == "--events") {
            if (!wholeNumber(value(), opt.events)) return usage("--events wants a whole number");
        } else if (a == "--seconds") {
            std::uint64_t s = 0;
            if (!wholeNumber(value(), s)) return usage("--seconds wants a whole number");
            opt.seconds = static_cast<double>(s);
        } else if (a == "--size") {
            if (std::sscanf(value().c_str(), "%dx%d", &opt.width, &opt.height) != 2 || opt.width < 1 ||
                opt.height < 1 || opt.width > 4096 || opt.height > 4096)
                return usage("--size wants WxH");
        } else if (a == "--resources") {
            opt.resources = value();
        } else if (a == "--script-out") {
            opt.scriptOut = value();
        } else if (a == "--keep") {
            opt.keep = true;
        } else if (a == "--fault-at") {
            if (!wholeNumber(value(), opt.faultAt)) return usage("--fault-at wants a whole number");
        } else if (a == "--draw-every-frame") {
            opt.drawEveryFrame = true;
        } else if (a == "--verbose") {
            opt.verbose = true;
        } else {
            return usage("unknown flag '" + a + "'");
        }
    }
    return 0;
}

// The script player's hooks: host lines go through the bridge's text entry;
// shots and trees land in the scratch folder, and a tree must be JSON.
runner::ScriptHooks scratchHooks(const std::string& scratch, sdl::SdlRenderer& renderer) {
    Director& director = Director::instance();
    runner::ScriptHooks hooks;
    hooks.hostSend = [](const std::string& text) { HandleIncomingMessageText(text); };
    hooks.shot = [scratch, &renderer, &director](const std::string& file, std::string& why) {
        const std::string path = scratch + "/" + file;
        renderer.render(director.buildFrame(), director.getWinSize().width, director.getWinSize().height);
        Image image;
        if (renderer.readPixels(image) && renderer.writePng(image, path)) return true;
        why = "cannot write " + path;
        return false;
    };
    hooks.tree = [scratch, &director](const std::string& file, std::string& why) {
        const std::string text = runner::nodeTreeJson(director.getCurrentGameScene());
        json_error_t error;
        json_t* parsed = json_loads(text.c_str(), 0, &error);
        json_decref(parsed);
        if (!parsed) {
            why = "the node tree is not JSON";
            return false;
        }
        std::FILE* f = std::fopen((scratch + "/" + file).c_str(), "w");
        const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f) std::fclose(f);
        if (!ok) why = "cannot write " + file;
        return ok;
    };
    return hooks;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (const int code = parseFlags(argc, argv, opt)) return code;
    std::error_code ec;
    if (!fs::is_directory(opt.resources, ec)) return usage("no resource folder '" + opt.resources + "'");

    // A folder of this run's own for the settings, the photos and the dumps.
    std::string scratch = (fs::temp_directory_path() / "clinic-monkey-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) return usage("cannot make a scratch folder");
    std::FILE* scriptOut = opt.scriptOut.empty() ? nullptr : std::fopen(opt.scriptOut.c_str(), "w");
    if (!opt.scriptOut.empty() && !scriptOut) return usage("cannot write '" + opt.scriptOut + "'");

    std::FILE* report = stdout;
    if (!opt.verbose) {
        const int out = ::dup(1);
        gReportFd = ::dup(2);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (out < 0 || gReportFd < 0 || nowhere < 0) return usage("cannot set the output aside");
        std::fflush(stdout);
        ::dup2(nowhere, 1);
        ::dup2(nowhere, 2);
        ::close(nowhere);
        report = ::fdopen(out, "w");
#ifdef CLINIC_HAVE_SANITIZER_HOOKS
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(gReportFd)));
#endif
    }
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) ::signal(s, onFatalSignal);
#ifdef CLINIC_HAVE_SANITIZER_HOOKS
    __sanitizer_set_death_callback(sayFault);
#endif
    setenv("CLINIC_QUIET_LOG", "1", 0);

    // Every event the log would hold must be a line of JSON, whatever came in.
    std::string fault;
    std::map<std::string, std::uint64_t> scenes;
    Trace::setSink([&](const std::string& event, const TraceFields& fields) {
        const std::string line = runner::formatEvent(Director::instance().time(), event, fields);
        json_error_t error;
        json_t* parsed = json_loadb(line.data(), line.size(), JSON_DECODE_ANY, &error);
        if (!parsed && fault.empty()) fault = "an event-log line is not JSON: " + shortened(line);
        json_decref(parsed);
        if (event == "scene")
            for (const auto& [key, value] : fields)
                if (key == "name") ++scenes[std::get<std::string>(value)];
    });

    FileUtils::instance().setSearchPaths({opt.resources});
    FileUtils::instance().setWritablePath(scratch + "/w");
    Settings::instance().open(FileUtils::instance().writablePath() + "settings.txt");
    Director& director = Director::instance();
    director.random().reseed(opt.seed);
    Audio::setBackend(std::make_shared<SilentAudio>());
    auto renderer = std::make_shared<sdl::SdlRenderer>(opt.width, opt.height);
    director.setRenderBackend(renderer);
    View::setFactory([&](const std::string& title) -> View* {
        return createAutoreleased<View>(title, Size{static_cast<float>(opt.width), static_cast<float>(opt.height)});
    });
    DesktopHostOptions host;
    host.manualAds = true;  // the monkey answers adverts, or not
    host.galleryDir = scratch + "/gallery";
    installDesktopHost(host);

    std::uint64_t done = 0, touches = 0, hostLines = 0, frames = 0;
    double gameTime = 0;
    const auto started = std::chrono::steady_clock::now();
    {
        director.setView(View::create("Clinic Day"));
        AppDelegate app;
        app.applicationDidFinishLaunching();
        director.setWaitForCaptures(true);
        director.setDrawEveryFrame(opt.drawEveryFrame);

        const runner::ScriptHooks hooks = scratchHooks(scratch, *renderer);

        runner::Monkey monkey(opt.seed);
        for (; done < opt.events && fault.empty(); ++done) {
            if (opt.seconds > 0 && done % 64 == 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > opt.seconds)
                break;
            const std::string line = monkey.next(director.getCurrentGameScene());
            std::snprintf(gFaultLine, sizeof gFaultLine,
                          "clinic-monkey: fault at seed %llu, event %llu (counted from 1): %s\n"
                          "clinic-monkey: replay with: clinic-monkey --seed %llu --events %llu\n",
                          static_cast<unsigned long long>(opt.seed), static_cast<unsigned long long>(done + 1),
                          shortened(line).c_str(), static_cast<unsigned long long>(opt.seed),
                          static_cast<unsigned long long>(done + 1));
            if (scriptOut) std::fprintf(scriptOut, "%s\n", line.c_str());
            std::string error;
            auto commands = runner::parseScript(line, "monkey", error);
            if (!commands) {
                fault = "the runner refused the line: " + error;
                break;
            }
            for (const auto& c : *commands) {
                using K = runner::Command::Kind;
                if (c.kind == K::Tap) touches += 2;
                if (c.kind == K::Drag) touches += 2 + static_cast<std::uint64_t>(c.steps);
                if (c.kind == K::Down || c.kind == K::Move || c.kind == K::Up || c.kind == K::Cancel) ++touches;
                if (c.kind == K::Host) ++hostLines;
            }
            if (!runner::playScript(*commands, hooks, error)) {
                fault = "the line could not be played: " + error;
                break;
            }
            if (done + 1 == opt.faultAt) fault = "a pretended fault (--fault-at)";
            else if (!director.getRunningScene()) fault = "no scene is running";
            else if (Node::liveCount() > kMostNodes)
                fault = std::to_string(Node::liveCount()) + " nodes alive: scenes are not let go";
        }
        director.finishPendingWrites();
        frames = director.frameCount();
        gameTime = director.time();
        if (!fault.empty()) {
            sayFault();
            const std::string why = "clinic-monkey: " + fault + "\n";
            if (::write(gReportFd, why.data(), why.size()) < 0) fault += " (unsaid)";
        }
        director.reset();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    uninstallDesktopHost();
    Trace::setSink(nullptr);
    View::setFactory(nullptr);
    Audio::setBackend(nullptr);
    if (scriptOut) std::fclose(scriptOut);
    SDL_Quit();

    std::string reached;
    for (const auto& [name, count] : scenes) reached += " " + name + "=" + std::to_string(count);
    std::fprintf(report, "clinic-monkey: seed %llu: %llu events, %llu touch events, %llu host lines, %llu frames, "
                "%.1f s of game time, %.1f s wall\n",
                static_cast<unsigned long long>(opt.seed), static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(touches), static_cast<unsigned long long>(hostLines),
                static_cast<unsigned long long>(frames), gameTime, wall);
    std::fprintf(report, "clinic-monkey: %zu scenes reached:%s\n", scenes.size(), reached.c_str());
    std::fprintf(report, "clinic-monkey: faults: %s\n", fault.empty() ? "none" : "1");
    if (!opt.keep) fs::remove_all(scratch, ec);
    else std::fprintf(report, "clinic-monkey: kept %s\n", scratch.c_str());
    return fault.empty() ? 0 : 1;
}
