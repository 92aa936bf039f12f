// The bridge's JNI doors:
//   JNI_OnLoad / JNI_OnUnload      the VM hands itself over and takes itself back;
//   CPPNativeCallHandler(String)   the host's messages in, from any thread.
// The game's lifecycle doors are in host/jni/GameEntry.cpp; docs/HOST.md is
// the host developer's side of both.
#include <jni.h>

#include "bridge/HostNames.h"
#include "bridge/NDKHelper.h"
#include "engine/core/base/Trace.h"
#include "engine/native/Jni.h"

namespace jni = engine::native::jni;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jni::keepVM(vm);
    // Here, and only here, FindClass uses the class loader that loaded this
    // library, which can see the host's classes; a thread attached later
    // (ours, or a pthread of an advert SDK) could not. Without the host
    // class the game still runs, and its messages are dropped.
    if (!jni::resolveStaticMethod(static_cast<JNIEnv*>(env), kHostClass, kHostMethod, kHostMethodSignature))
        engine::log("jni: no host class; messages to the host will be dropped");
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    void* env = nullptr;
    jni::forgetVM(vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr);
}

JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass,
                                                                                      jstring json) {
    PostIncomingMessageText(jni::toUtf8(env, json));
}

}  // extern "C"
