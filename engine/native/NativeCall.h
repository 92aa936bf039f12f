#pragma once
// Calls into the host app: look up a static method of a host class, hand it
// one text argument as a platform string, release what the lookup took.
//
// Two backends sit behind this one interface so that game code is the same
// everywhere: on a phone (or a JVM) the JNI backend calls real Java; on the
// desktop an in-process registry calls whatever the desktop host registered
// under the same class and method names. With no backend chosen the desktop
// registry answers, so a desktop build needs no set-up.
#include <functional>
#include <memory>
#include <string>

namespace engine::native {

// A looked-up static method taking one string. Destroying it releases the
// class reference the lookup took.
class StaticMethod {
public:
    virtual ~StaticMethod() = default;
    // Makes a platform string from the UTF-8 text, calls, releases the string.
    // False when the call did not complete (no string could be made, the
    // host's method threw): the caller then knows nothing reached the host.
    virtual bool callWithText(const std::string& utf8) = 0;
};

class NativeCallBackend {
public:
    virtual ~NativeCallBackend() = default;
    // Null when the class or the method cannot be found.
    virtual std::unique_ptr<StaticMethod> findStaticMethod(const std::string& className,
                                                           const std::string& methodName,
                                                           const std::string& signature) = 0;
};

// The backend calls go through; never null.
NativeCallBackend& backend();
// Puts a backend in place (null: back to the desktop registry).
void setBackend(std::shared_ptr<NativeCallBackend> backend);

// The desktop stand-in for a host class: static methods registered by name.
class DesktopRegistry : public NativeCallBackend {
public:
    using Method = std::function<void(const std::string& utf8)>;

    static DesktopRegistry& instance();
    // Replaces whatever was registered under the same names.
    void registerMethod(const std::string& className, const std::string& methodName,
                        const std::string& signature, Method method);
    void unregisterMethod(const std::string& className, const std::string& methodName,
                          const std::string& signature);
    void clear();

    std::unique_ptr<StaticMethod> findStaticMethod(const std::string& className, const std::string& methodName,
                                                   const std::string& signature) override;
};

}  // namespace engine::native
