#pragma once
// JNI backend: calls static methods of Java classes on the VM that loaded
// the game's library.
//
// Limits: classes are found with FindClass, so they must be visible to the
// class loader of the calling thread (the host's own classes are, on the
// thread that loaded the library and on threads the host started). A thread
// the VM does not know is attached on first use and stays attached.
// Needs: the JDK's jni.h; the library's JNI_OnLoad calls keepVM.
#include <jni.h>

#include <string>

namespace engine::native::jni {

// Remembers the VM and makes the JNI backend the one calls go through.
void keepVM(JavaVM* vm);
JavaVM* vm();
// The calling thread's environment (attaching the thread if needed); null without a VM.
JNIEnv* currentEnv();

// Every character intact, NUL and characters beyond the basic plane included.
std::string toUtf8(JNIEnv* env, jstring text);
// A new local reference (the caller deletes it); malformed UTF-8 becomes U+FFFD.
jstring newString(JNIEnv* env, const std::string& utf8);

// Clears a pending Java exception, logging it with `where`; true when there was one.
bool clearPendingException(JNIEnv* env, const char* where);

}  // namespace engine::native::jni
