// A door for a Java host to play the game without a screen: the JVM test
// starts the headless engine, steps it in 1/60 s frames, taps, and reads
// back what the game reported. These are static native methods of the same
// host class as the bridge's entry, so a test needs nothing but that class.
//
// Like the bridge's entry, every call is made on the one thread that steps
// the engine; nothing here locks.
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "bridge/NDKHelper.h"
#include "engine/backends/headless/Headless.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/native/Jni.h"

using namespace engine;

namespace {

constexpr const char* kEchoGroup = "HostTestSelectors";

struct HeadlessGame {
    std::unique_ptr<AppDelegate> app;
    std::string trace;  // "event text" lines since the last read
};

HeadlessGame& game() {
    static HeadlessGame g;
    return g;
}

// The first text field of an event: what a reader of the log wants to see.
std::string firstText(const TraceFields& fields) {
    for (const auto& [key, value] : fields)
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

// Ends the game and unhooks it from the engine; safe to call twice.
void endGame() {
    NDKHelper::RemoveSelectorsInGroup(kEchoGroup);
    Director::instance().reset();
    game().app.reset();
    Trace::setSink(nullptr);
    Audio::setBackend(nullptr);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_startHeadless(JNIEnv* env, jclass,
                                                                                    jstring resourceDir,
                                                                                    jstring writableDir) {
    Director::instance().reset();
    game().trace.clear();
    Trace::setSink([](const std::string& event, const TraceFields& fields) {
        game().trace += event + " " + firstText(fields) + "\n";
    });
    const std::string writable = native::jni::toUtf8(env, writableDir);
    FileUtils::instance().setSearchPaths({native::jni::toUtf8(env, resourceDir)});
    FileUtils::instance().setWritablePath(writable);
    Settings::instance().open(FileUtils::instance().writablePath() + "settings.txt");
    Audio::setBackend(std::make_shared<headless::RecordingAudio>());
    Director::instance().setWaitForCaptures(true);
    game().app.reset();
    game().app = std::make_unique<AppDelegate>();
    // A host may end the VM with the game still running (System.exit, or
    // main returning without stopHeadless). The engine's statics would then
    // be destroyed with a scene still in them, and a node's clean-up would
    // reach parts of the engine already gone. Registered once the game has
    // launched, after the statics it uses exist, this runs before they go.
    const bool launched = game().app->applicationDidFinishLaunching();
    static const bool endsAtExit = std::atexit(endGame) == 0;
    (void)endsAtExit;
    return launched ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_stopHeadless(JNIEnv*, jclass) { endGame(); }

JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_stepFrames(JNIEnv*, jclass, jint frames) {
    if (frames > 0) headless::Clock::stepFrames(static_cast<std::uint64_t>(frames));
}

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; design-space points.
JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_touch(JNIEnv*, jclass, jint phase, jfloat x,
                                                                       jfloat y) {
    static constexpr TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                             TouchPhase::Cancelled};
    if (phase < 0 || phase > 3) return;
    Director::instance().queueTouch(kPhases[phase], {x, y});
}

// What the game reported since the last call, one "event text" line each.
JNIEXPORT jstring JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_takeTrace(JNIEnv* env, jclass) {
    std::string lines;
    lines.swap(game().trace);
    return native::jni::newString(env, lines);
}

// The platform-string conversion both ways, for checking it on a real VM.
JNIEXPORT jstring JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_echoText(JNIEnv* env, jclass, jstring text) {
    return native::jni::newString(env, native::jni::toUtf8(env, text));
}

// Registers "echo" on the running scene: it sends its parameters straight
// back as "echoed", so a host can see them cross the bridge both ways.
JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_addEchoSelector(JNIEnv*, jclass) {
    Scene* scene = Director::instance().getCurrentGameScene();
    if (!scene) return;
    NDKHelper::RemoveSelectorsInGroup(kEchoGroup);
    NDKHelper::AddSelector(kEchoGroup, "echo", [](Node*, Ref* params) { SendMessageWithParams("echoed", params); },
                           scene);
}

}  // extern "C"
