// The game on a phone, drawn and played by the game library itself. SDL's
// Android activity loads the library and calls SDL_main on a thread of its
// own, which becomes the engine's thread: here the game opens its window (the
// whole screen on a phone), draws on the GPU, takes touches, plays its sound
// and runs until SDL reports a quit. The host class's JNI doors work beside
// it as they do for a host that owns the loop, except nativeStart,
// nativeStepFrame and nativeStop, which are refused while it runs: this loop
// starts, steps and ends the game.
//
//   SDL_main(argc, argv)  argv[1] the pack's folder, argv[2] the writable
//                         folder (an activity passes them from getArguments());
//                         on Android, when they are left out, the app's
//                         internal storage: its "resources" folder and itself.
// Returns 0 after a quit, 2 when the folders are missing or unusable, 1 when
// the game did not launch or no window or renderer could be made.
#include <SDL.h>

#include <jni.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/backends/sdl/MixerAudio.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/sdl/WindowLoop.h"
#include "engine/core/services/Audio.h"
#include "engine/core/director/Director.h"
#include "engine/core/base/Trace.h"
#include "engine/core/render/View.h"
#include "host/jni/GameEntry.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The window's size where there is a choice (a desktop); a phone's is its screen.
constexpr int kWindowWidth = 640, kWindowHeight = 960;

struct Folders {
    std::string resources;
    std::string writable;
};

std::optional<Folders> foldersFrom(int argc, char* argv[]) {
    if (argc >= 3 && argv[1] && argv[2] && *argv[1] && *argv[2]) return Folders{argv[1], argv[2]};
#ifdef __ANDROID__
    if (const char* internal = SDL_AndroidGetInternalStoragePath())
        return Folders{std::string(internal) + "/resources", internal};
#endif
    return std::nullopt;
}

// The game's log reaches the system's (logcat on a phone, through SDL); a
// desktop has it on standard error already. The scenes handed over are logged
// too, so that the log shows where the child is.
void logToSystem() {
    Trace::setSink([](const std::string& event, const TraceFields& fields) {
        for (const auto& [key, value] : fields) {
            const auto* text = std::get_if<std::string>(&value);
            if (!text) continue;
            if (event == "scene" && key == "name") engine::log("scene: " + *text);
#ifdef __ANDROID__
            if (event == "log" && key == "text") SDL_Log("%s", text->c_str());
#endif
        }
    });
}

int refuse(int code, const std::string& why) {
    engine::log("clinic-day: " + why);
    return code;
}

}  // namespace

extern "C" JNIEXPORT int SDL_main(int argc, char* argv[]) {
    const std::optional<Folders> folders = foldersFrom(argc, argv);
    if (!folders) return refuse(2, "no folders given (SDL_main RESOURCES WRITABLE)");
    std::error_code ec;
    if (!fs::is_directory(folders->resources, ec))
        return refuse(2, "no resource folder '" + folders->resources + "'");
    fs::create_directories(folders->writable, ec);
    if (!fs::is_directory(folders->writable, ec))
        return refuse(2, "cannot make the writable folder '" + folders->writable + "'");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return refuse(1, std::string("no SDL: ") + SDL_GetError());

    logToSystem();
    Audio::setBackend(sdl::openAudio());
    sdl::GameWindow shown;
    // The launch asks for its view; the window and its renderer come with it.
    View::setFactory([&](const std::string&) -> View* {
        return shown.open("Clinic Day", kWindowWidth, kWindowHeight, false);
    });

    int code = 0;
    clinic::jni::setLoopOwnedByGame(true);
    const bool launched = clinic::jni::startGame(folders->resources, folders->writable);
    if (!launched) {
        code = refuse(1, "the game did not launch");
    } else if (!shown.window || !shown.window->ok()) {
        code = refuse(1, "cannot open a window");
    } else if (!shown.renderer) {
        code = refuse(1, std::string("cannot make the renderer: ") + SDL_GetError());
    } else {
        sdl::SdlEventPump pump([&](int w, int h) { shown.renderer->setOutputSize(w, h); });
        pump.setDeviceLostHandler([&] { shown.renderer->deviceLost(); });
        sdl::playInRealTime(pump);
        Director::instance().finishPendingWrites();
    }
    clinic::jni::endGame();
    clinic::jni::setLoopOwnedByGame(false);
    View::setFactory(nullptr);
    shown.close();
    Audio::setBackend(nullptr);
    Trace::setSink(nullptr);
    SDL_Quit();
    return code;
}
