#pragma once
// JNI backend: calls static methods of Java classes on the VM that loaded
// the game's library, from any thread.
//
// Android's rule shapes this file: a thread that native code attached to the
// VM sees only the system class loader, so FindClass run there cannot find
// an app's own classes. The classes the game calls are therefore looked up
// once, in JNI_OnLoad (where FindClass uses the loader of the library being
// loaded), and kept as global references; a call never looks a class up.
//
// Limits: only methods resolved at load time can be called. A thread the VM
// does not know is attached on first use (named "clinic-day native") and
// detached again when it ends; threads the VM attached itself are left alone.
// Needs: the JDK's (or the NDK's) jni.h; the library's JNI_OnLoad calls
// keepVM and resolveStaticMethod, its JNI_OnUnload forgetVM.
#include <jni.h>

#include <string>

namespace engine::native::jni {

// The name a thread attached by us carries on the Java side.
inline constexpr const char* kAttachedThreadName = "clinic-day native";

// Remembers the VM and makes the JNI backend the one calls go through.
void keepVM(JavaVM* vm);
// Looks the static method up now, with `env` (JNI_OnLoad's), and keeps the
// class as a global reference for calls from any thread. False, with the
// exception cleared and logged, when the class or the method is not there.
bool resolveStaticMethod(JNIEnv* env, const std::string& className, const std::string& methodName,
                         const std::string& signature);
// Lets go of every kept class and of the VM (the library is being unloaded).
void forgetVM(JNIEnv* env);
JavaVM* vm();
// The calling thread's environment, attaching the thread if needed; null
// without a VM or when the VM refuses.
JNIEnv* currentEnv();
// True when this thread was attached by the library (and will be detached by it).
bool attachedHere();

// Every character intact, NUL and characters beyond the basic plane included.
std::string toUtf8(JNIEnv* env, jstring text);
// A new local reference (the caller deletes it); malformed UTF-8 becomes U+FFFD.
jstring newString(JNIEnv* env, const std::string& utf8);

// Clears a pending Java exception, logging it with `where`; true when there was one.
bool clearPendingException(JNIEnv* env, const char* where);

}  // namespace engine::native::jni
