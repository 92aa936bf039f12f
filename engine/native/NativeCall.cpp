/*
 * Sends calls into the host to the backend put in place or, while there is none, to an in-process
 * registry of functions. The registry finds a function by class, method and signature together,
 * under one mutex. A lookup hands back an object with its own copy of the function, so the call
 * itself runs with the mutex free.
 */
#include "engine/native/NativeCall.h"

#include <map>
#include <mutex>
#include <tuple>

namespace engine::native {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

struct RegistryState {
    std::mutex mutex;
    std::map<Key, DesktopRegistry::Method> methods;
};

// Built on first use, so a registration made from another file's static initialiser finds the map
// ready.
RegistryState& registryState() {
    static RegistryState s;
    return s;
}

// Holds its own copy of the function, so a host that unregisters itself
// while being called does not pull the method out from under the call.
class DesktopMethod : public StaticMethod {
public:
    explicit DesktopMethod(DesktopRegistry::Method m) : method_(std::move(m)) {}
    bool callWithText(const std::string& utf8) override {
        // Never empty here, since findStaticMethod turns empty functions away. An exception from
        // the host's function passes on to the caller instead of becoming false.
        method_(utf8);
        return true;
    }

private:
    DesktopRegistry::Method method_;
};

std::shared_ptr<NativeCallBackend>& chosen() {
    static std::shared_ptr<NativeCallBackend> b;
    return b;
}

}  // namespace

NativeCallBackend& backend() {
    if (auto& b = chosen()) return *b;
    return DesktopRegistry::instance();
}

void setBackend(std::shared_ptr<NativeCallBackend> b) { chosen() = std::move(b); }

DesktopRegistry& DesktopRegistry::instance() {
    static DesktopRegistry r;
    return r;
}

void DesktopRegistry::registerMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, Method method) {
    auto& s = registryState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.methods[{className, methodName, signature}] = std::move(method);
}

void DesktopRegistry::unregisterMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature) {
    auto& s = registryState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.methods.erase({className, methodName, signature});
}

void DesktopRegistry::clear() {
    auto& s = registryState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.methods.clear();
}

std::unique_ptr<StaticMethod> DesktopRegistry::findStaticMethod(const std::string& className,
                                                                const std::string& methodName,
                                                                const std::string& signature) {
    auto& s = registryState();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.methods.find({className, methodName, signature});
    if (it == s.methods.end() || !it->second) return nullptr;
    // Copied while the mutex is held, called after it is released: the mutex is not recursive, so
    // a host function that registers or unregisters methods would otherwise block on it.
    return std::make_unique<DesktopMethod>(it->second);
}

}  // namespace engine::native
