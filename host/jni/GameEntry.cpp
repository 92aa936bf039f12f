// The game library's lifecycle doors, static native methods of the host class:
//   nativeStart(String resources, String writable)  launch, first scene up;
//   nativeStop()                                     end the game;
//   nativeOnPause() / nativeOnResume()               background / foreground;
//   nativeStepFrame(double seconds)                  one frame, for a host that
//                                                    owns the loop.
// Start, stop and step are made on the engine's thread (whichever thread
// steps becomes it), and refused while SDL_main runs the game; pause and
// resume may come from any thread, as an activity's callbacks do, and take
// effect before the next frame.
#include "host/jni/GameEntry.h"

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Trace.h"
#include "engine/native/Jni.h"

using namespace engine;

namespace clinic::jni {

namespace {

std::atomic<bool> ownLoop{false};

// A door the game's own loop has closed: says so once in the log.
bool refusedWhileGameOwnsLoop(const char* door) {
    if (!loopOwnedByGame()) return false;
    engine::logOnce(std::string("jni-refused-") + door,
                    std::string("jni: ") + door + " refused: the game's own loop (SDL_main) runs the game");
    return true;
}

std::unique_ptr<AppDelegate>& app() {
    static std::unique_ptr<AppDelegate> a;
    return a;
}

// Background and foreground reach the application on the engine's thread,
// before its next frame, in the order the host called.
void toApplication(void (Application::*change)()) {
    Director::instance().performAtNextStep([change] {
        if (Application* running = Application::instance()) (running->*change)();
    });
}

}  // namespace

bool startGame(const std::string& resourceDir, const std::string& writableDir) {
    endGame();
    FileUtils::instance().setSearchPaths({resourceDir});
    FileUtils::instance().setWritablePath(writableDir);
    Settings::instance().open(FileUtils::instance().writablePath() + "settings.txt");
    app() = std::make_unique<AppDelegate>();
    const bool launched = app()->applicationDidFinishLaunching();
    // A host may end the VM with the game still running (System.exit, or
    // main returning without a stop). The engine's statics would then be
    // destroyed with a scene still in them, and a node's clean-up would
    // reach parts of the engine already gone. Registered once the game has
    // launched, after the statics it uses exist, this runs before they go.
    static const bool endsAtExit = std::atexit(endGame) == 0;
    (void)endsAtExit;
    return launched;
}

void endGame() {
    Director::instance().reset();
    app().reset();
}

bool gameRunning() { return app() != nullptr; }

void setLoopOwnedByGame(bool owned) { ownLoop.store(owned); }
bool loopOwnedByGame() { return ownLoop.load(); }

}  // namespace clinic::jni

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_nativeStart(JNIEnv* env, jclass,
                                                                                 jstring resourceDir,
                                                                                 jstring writableDir) {
    if (clinic::jni::refusedWhileGameOwnsLoop("nativeStart") || !resourceDir || !writableDir) return JNI_FALSE;
    return clinic::jni::startGame(native::jni::toUtf8(env, resourceDir), native::jni::toUtf8(env, writableDir))
               ? JNI_TRUE
               : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_nativeStop(JNIEnv*, jclass) {
    if (clinic::jni::refusedWhileGameOwnsLoop("nativeStop")) return;
    clinic::jni::endGame();
}

JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_nativeOnPause(JNIEnv*, jclass) {
    clinic::jni::toApplication(&Application::applicationDidEnterBackground);
}

JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_nativeOnResume(JNIEnv*, jclass) {
    clinic::jni::toApplication(&Application::applicationWillEnterForeground);
}

// True when a frame was played: false with no game running (or SDL_main
// running it), for a step that
// is not a frame's length (negative, or over a second), or while the game is
// in the background (the step still takes a waiting resume in).
JNIEXPORT jboolean JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_nativeStepFrame(JNIEnv*, jclass, jdouble seconds) {
    if (clinic::jni::refusedWhileGameOwnsLoop("nativeStepFrame") || !clinic::jni::gameRunning() || !(seconds >= 0) ||
        seconds > 1)
        return JNI_FALSE;
    Director& director = Director::instance();
    const std::uint64_t before = director.frameCount();
    director.step(seconds);
    return director.frameCount() != before ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
