// Doors for a Java host test to play the game without a screen: the JVM test
// starts the headless engine, steps it in 1/60 s frames, taps, and reads
// back what the game reported. These are static native methods of the same
// host class as the bridge's entry, so a test needs nothing but that class.
// They live in a library of their own, made only for the tests (the game's
// objects plus these); the game library itself has none of them.
//
// Every call but sendFromNativeThread is made on the one thread that steps
// the engine; nothing here locks.
#include <jni.h>

#include <memory>
#include <string>
#include <thread>

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "engine/backends/headless/Headless.h"
#include "engine/core/director/Director.h"
#include "engine/core/base/Trace.h"
#include "engine/core/graph/Layer.h"
#include "engine/core/input/EventDispatcher.h"
#include "engine/native/Jni.h"
#include "host/jni/GameEntry.h"

using namespace engine;

namespace {

constexpr const char* kEchoGroup = "HostTestSelectors";

std::string& traced() {
    static std::string lines;  // "event text" lines since the last read
    return lines;
}

// The first text field of an event: what a reader of the log wants to see.
std::string firstText(const TraceFields& fields) {
    for (const auto& [key, value] : fields)
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

// Ends the game and unhooks the test's listeners; safe to call twice.
void endHeadless() {
    NDKHelper::RemoveSelectorsInGroup(kEchoGroup);
    clinic::jni::endGame();
    Trace::setSink(nullptr);
    Audio::setBackend(nullptr);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_startHeadless(JNIEnv* env, jclass,
                                                                                    jstring resourceDir,
                                                                                    jstring writableDir) {
    endHeadless();
    traced().clear();
    Trace::setSink([](const std::string& event, const TraceFields& fields) {
        traced() += event + " " + firstText(fields) + "\n";
    });
    Audio::setBackend(std::make_shared<headless::RecordingAudio>());
    Director::instance().setWaitForCaptures(true);
    return clinic::jni::startGame(native::jni::toUtf8(env, resourceDir), native::jni::toUtf8(env, writableDir))
               ? JNI_TRUE
               : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_stopHeadless(JNIEnv*, jclass) { endHeadless(); }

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
    lines.swap(traced());
    return native::jni::newString(env, lines);
}

// The game's table of host messages, one "name way" line each ("to host" or
// "to game"), so the Java host can check that it knows every one of them.
JNIEXPORT jstring JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_hostMessages(JNIEnv* env, jclass) {
    std::string lines;
    for (const HostMessage& m : host_message::kAll)
        lines += std::string(m.name) + (m.way == MessageWay::ToHost ? " to host\n" : " to game\n");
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

extern "C" {

// Sends `name` from a thread the VM has never seen, as an advert SDK's or a
// loader's pthread would: the library must attach it, reach the host class
// without a class lookup, and detach it again. True when the host got it on
// a thread the library had attached.
JNIEXPORT jboolean JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_sendFromNativeThread(JNIEnv* env, jclass,
                                                                                          jstring name) {
    const std::string message = native::jni::toUtf8(env, name);
    bool delivered = false;
    bool attached = false;
    std::thread sender([&] {
        delivered = SendMessageWithParams(message, nullptr);
        attached = native::jni::attachedHere();
    });
    sender.join();
    return delivered && attached ? JNI_TRUE : JNI_FALSE;
}

// The game's clock and frame count, for checking that a pause stops them.
JNIEXPORT jdouble JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_gameTime(JNIEnv*, jclass) {
    return Director::instance().time();
}

}  // extern "C"
