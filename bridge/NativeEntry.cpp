// The game library's JNI doors: the VM hands itself over when it loads the
// library, and the host sends its messages in through CPPNativeCallHandler.
// The host calls the entry on the engine's thread; nothing here locks.
#include <jni.h>

#include "bridge/NDKHelper.h"
#include "engine/native/Jni.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::native::jni::keepVM(vm);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL Java_com_moravu_Velloric_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass,
                                                                                               jstring json) {
    HandleIncomingMessageText(engine::native::jni::toUtf8(env, json));
}
