#include "engine/native/Jni.h"

#include <pthread.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/core/base/Trace.h"
#include "engine/native/NativeCall.h"
#include "engine/native/Utf.h"

namespace engine::native::jni {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

struct Resolved {
    jclass cls;  // a global reference: valid on every thread until forgetVM
    jmethodID method;
};

// Written when the library loads and unloads, read by calls from any thread.
struct JniState {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    std::map<Key, Resolved> methods;
};

JniState& state() {
    static JniState s;
    return s;
}

// A thread we attached is detached when it ends: on Android a thread that
// exits still attached aborts the app, and on any VM it would stay listed.
// pthread's key destructor runs at the thread's exit, whatever ends it.
pthread_key_t attachedKey() {
    static pthread_key_t key = [] {
        pthread_key_t k;
        pthread_key_create(&k, [](void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); });
        return k;
    }();
    return key;
}

class JniStaticMethod : public StaticMethod {
public:
    JniStaticMethod(Resolved resolved, std::string name) : resolved_(resolved), name_(std::move(name)) {}

    bool callWithText(const std::string& utf8) override {
        // The environment belongs to the calling thread, which may not be
        // the one that looked the method up.
        JNIEnv* env = currentEnv();
        if (!env) return false;
        // A call made with an exception pending would fail anyway.
        clearPendingException(env, "before a host call");
        jstring text = newString(env, utf8);
        if (!text) {
            clearPendingException(env, "making a string");
            return false;
        }
        env->CallStaticVoidMethod(resolved_.cls, resolved_.method, text);
        const bool threw = clearPendingException(env, name_.c_str());
        env->DeleteLocalRef(text);
        return !threw;
    }

private:
    Resolved resolved_;
    std::string name_;
};

class JniBackend : public NativeCallBackend {
public:
    std::unique_ptr<StaticMethod> findStaticMethod(const std::string& className, const std::string& methodName,
                                                   const std::string& signature) override {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.methods.find({className, methodName, signature});
        if (it == s.methods.end()) return nullptr;
        return std::make_unique<JniStaticMethod>(it->second, className + "." + methodName);
    }
};

// The exception's own text, for the log. Asks the exception itself for its
// class, so it needs no class lookup (which an attached thread may not manage).
std::string describe(JNIEnv* env, jthrowable error) {
    std::string text = "Java exception";
    jclass errorClass = env->GetObjectClass(error);
    jmethodID toString = errorClass ? env->GetMethodID(errorClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto* s = static_cast<jstring>(env->CallObjectMethod(error, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (s) {
            text = toUtf8(env, s);
            env->DeleteLocalRef(s);
        }
    } else {
        env->ExceptionClear();
    }
    if (errorClass) env->DeleteLocalRef(errorClass);
    return text;
}

}  // namespace

void keepVM(JavaVM* v) {
    {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.vm = v;
    }
    setBackend(v ? std::make_shared<JniBackend>() : nullptr);
}

bool resolveStaticMethod(JNIEnv* env, const std::string& className, const std::string& methodName,
                         const std::string& signature) {
    clearPendingException(env, "before a class lookup");
    jclass local = env->FindClass(className.c_str());
    if (!local) {
        clearPendingException(env, className.c_str());
        return false;
    }
    jmethodID method = env->GetStaticMethodID(local, methodName.c_str(), signature.c_str());
    if (!method) {
        clearPendingException(env, methodName.c_str());
        env->DeleteLocalRef(local);
        return false;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        clearPendingException(env, "keeping a class");
        return false;
    }
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto [it, added] = s.methods.try_emplace({className, methodName, signature}, Resolved{global, method});
    if (!added) {
        env->DeleteGlobalRef(it->second.cls);
        it->second = {global, method};
    }
    return true;
}

void forgetVM(JNIEnv* env) {
    setBackend(nullptr);
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& [key, resolved] : s.methods)
        if (env) env->DeleteGlobalRef(resolved.cls);
    s.methods.clear();
    s.vm = nullptr;
}

JavaVM* vm() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.vm;
}

JNIEnv* currentEnv() {
    JavaVM* v = vm();
    if (!v) return nullptr;
    void* env = nullptr;
    const jint got = v->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(kAttachedThreadName), nullptr};
    // jni.h declares the first argument as JNIEnv** on Android and void** elsewhere.
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    const jint ok = v->AttachCurrentThread(&attached, &args);
#else
    const jint ok = v->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args);
#endif
    if (ok != JNI_OK || !attached) {
        logOnce("jni-attach", "jni: could not attach this thread to the VM");
        return nullptr;
    }
    pthread_setspecific(attachedKey(), v);
    return attached;
}

bool attachedHere() { return pthread_getspecific(attachedKey()) != nullptr; }

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    // GetStringRegion copies without pinning and needs no release call.
    env->GetStringRegion(text, 0, length, units.data());
    if (clearPendingException(env, "reading a string")) return {};
    std::u16string u16(units.begin(), units.end());
    return utf16ToUtf8(u16);
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    const std::u16string u16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(u16.data()), static_cast<jsize>(u16.size()));
}

bool clearPendingException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    const std::string text = error ? describe(env, error) : std::string("Java exception");
    if (error) env->DeleteLocalRef(error);
    log(std::string("jni: ") + where + ": " + text);
    return true;
}

}  // namespace engine::native::jni
