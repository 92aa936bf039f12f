#include "engine/native/Jni.h"

#include <memory>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/native/NativeCall.h"
#include "engine/native/Utf.h"

namespace engine::native::jni {

namespace {

JavaVM*& keptVM() {
    static JavaVM* v = nullptr;
    return v;
}

// A found static method; the class reference is a local one, deleted with it.
class JniStaticMethod : public StaticMethod {
public:
    JniStaticMethod(JNIEnv* env, jclass cls, jmethodID method, std::string name)
        : env_(env), cls_(cls), method_(method), name_(std::move(name)) {}
    ~JniStaticMethod() override { env_->DeleteLocalRef(cls_); }

    bool callWithText(const std::string& utf8) override {
        jstring text = newString(env_, utf8);
        if (!text) {
            clearPendingException(env_, "making a string");
            return false;
        }
        env_->CallStaticVoidMethod(cls_, method_, text);
        const bool threw = clearPendingException(env_, name_.c_str());
        env_->DeleteLocalRef(text);
        return !threw;
    }

private:
    JNIEnv* env_;
    jclass cls_;
    jmethodID method_;
    std::string name_;
};

class JniBackend : public NativeCallBackend {
public:
    std::unique_ptr<StaticMethod> findStaticMethod(const std::string& className, const std::string& methodName,
                                                   const std::string& signature) override {
        JNIEnv* env = currentEnv();
        if (!env) return nullptr;
        // A call made from inside a Java exception handler would fail anyway.
        clearPendingException(env, "before a host call");
        jclass cls = env->FindClass(className.c_str());
        if (!cls) {
            clearPendingException(env, className.c_str());
            return nullptr;
        }
        jmethodID method = env->GetStaticMethodID(cls, methodName.c_str(), signature.c_str());
        if (!method) {
            clearPendingException(env, methodName.c_str());
            env->DeleteLocalRef(cls);
            return nullptr;
        }
        return std::make_unique<JniStaticMethod>(env, cls, method, className + "." + methodName);
    }
};

// The exception's own text, for the log; never throws on.
std::string describe(JNIEnv* env, jthrowable error) {
    std::string text = "Java exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    if (!objectClass) {
        env->ExceptionClear();
        return text;
    }
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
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
    env->DeleteLocalRef(objectClass);
    return text;
}

}  // namespace

void keepVM(JavaVM* v) {
    keptVM() = v;
    setBackend(v ? std::make_shared<JniBackend>() : nullptr);
}

JavaVM* vm() { return keptVM(); }

JNIEnv* currentEnv() {
    JavaVM* v = keptVM();
    if (!v) return nullptr;
    void* env = nullptr;
    jint got = v->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_EDETACHED) {
        if (v->AttachCurrentThread(&env, nullptr) != JNI_OK) {
            logOnce("jni-attach", "jni: could not attach this thread to the VM");
            return nullptr;
        }
    } else if (got != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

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
