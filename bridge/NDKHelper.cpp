#include "bridge/NDKHelper.h"

#include <jansson.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bridge/HostNames.h"
#include "bridge/NDKJson.h"
#include "engine/core/actions/Action.h"
#include "engine/core/director/Director.h"
#include "engine/core/base/Trace.h"
#include "engine/native/NativeCall.h"
#include "engine/native/Utf.h"

using namespace engine;

std::vector<NDKCallbackNode> NDKHelper::selectorList;

namespace {

// Far deeper than any message we send; stops a value that contains itself.
constexpr int kMaxDepth = 512;

struct JsonDeleter {
    void operator()(json_t* v) const { json_decref(v); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// Jansson accepts only well-formed UTF-8 and stops C strings at NUL, so texts
// go in with their length, cleaned of anything malformed.
json_t* jsonText(const std::string& text) {
    const std::string clean = native::sanitizeUtf8(text);
    return json_stringn(clean.data(), clean.size());
}

json_t* toJson(Ref* object, int depth) {
    if (!object || depth > kMaxDepth) return nullptr;
    if (auto* dict = dynamic_cast<Dictionary*>(object)) {
        json_t* out = json_object();
        for (const auto& [key, value] : dict->items()) {
            json_t* converted = toJson(value.get(), depth + 1);
            if (!converted) continue;
            const std::string cleanKey = native::sanitizeUtf8(key);
            json_object_setn_new(out, cleanKey.data(), cleanKey.size(), converted);
        }
        return out;
    }
    if (auto* array = dynamic_cast<Array*>(object)) {
        json_t* out = json_array();
        for (const auto& item : array->items())
            if (json_t* converted = toJson(item.get(), depth + 1)) json_array_append_new(out, converted);
        return out;
    }
    if (auto* text = dynamic_cast<String*>(object)) return jsonText(text->text());
    return nullptr;
}

// At most six significant digits, exponent form below 1e-4 and from 1e6 on,
// no trailing zeros: what %g does in the C locale.
std::string realText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

std::string stringValue(json_t* value) { return std::string(json_string_value(value), json_string_length(value)); }

}  // namespace

NDKCallbackNode::NDKCallbackNode(SEL_CallFuncND selector, Node* target, std::string name, std::string group)
    : selector_(std::move(selector)), target_(target), name_(std::move(name)), group_(std::move(group)) {}

void NDKHelper::AddSelector(const std::string& group, const std::string& name, SEL_CallFuncND selector,
                            Node* target) {
    selectorList.emplace_back(std::move(selector), target, name, group);
}

void NDKHelper::RemoveSelectorsInGroup(const std::string& group) {
    std::erase_if(selectorList, [&](const NDKCallbackNode& n) { return n.getGroup() == group; });
}

void NDKHelper::RemoveSelectorsInGroupForTarget(const std::string& group, const Node* target) {
    std::erase_if(selectorList,
                  [&](const NDKCallbackNode& n) { return n.getGroup() == group && n.getTarget() == target; });
}

void NDKHelper::RemoveAtIndex(std::size_t index) {
    if (index >= selectorList.size()) return;
    if (index != selectorList.size() - 1) selectorList[index] = std::move(selectorList.back());
    selectorList.pop_back();
}

void NDKJson::HandleMessage(json_t* methodName, json_t* methodParams) {
    if (!methodName || !json_is_string(methodName)) return;
    const std::string name = stringValue(methodName);
    for (const NDKCallbackNode& entry : NDKHelper::selectorList) {
        if (entry.getName() != name) continue;
        Node* target = entry.getTarget();
        SEL_CallFuncND selector = entry.getSelector();
        if (!target || !selector) return;
        // The parameters are autoreleased and the call comes a frame later:
        // the action keeps its own reference until it has run.
        RefPtr<Ref> params(GetObjectFromJson(methodParams));
        target->runAction(act::sequence({act::call([selector, target, params] { selector(target, params.get()); })}));
        return;
    }
}

json_t* NDKJson::GetJsonFromObject(Ref* object) { return toJson(object, 0); }

Ref* NDKJson::GetObjectFromJson(json_t* value) {
    if (!value) return nullptr;
    switch (json_typeof(value)) {
        case JSON_OBJECT: {
            auto* dict = Dictionary::create();
            for (void* it = json_object_iter(value); it; it = json_object_iter_next(value, it)) {
                if (Ref* converted = GetObjectFromJson(json_object_iter_value(it)))
                    dict->set(std::string(json_object_iter_key(it), json_object_iter_key_len(it)), converted);
            }
            return dict;
        }
        case JSON_ARRAY: {
            auto* array = Array::create();
            for (std::size_t i = 0; i < json_array_size(value); ++i)
                if (Ref* converted = GetObjectFromJson(json_array_get(value, i))) array->add(converted);
            return array;
        }
        case JSON_STRING:
            return String::create(stringValue(value));
        case JSON_INTEGER:
            return String::create(std::to_string(json_integer_value(value)));
        case JSON_REAL:
            return String::create(realText(json_real_value(value)));
        case JSON_TRUE:
            return String::create("1");
        case JSON_FALSE:
            return String::create("0");
        case JSON_NULL:
            return nullptr;
    }
    return nullptr;
}

bool SendMessageWithParams(const std::string& methodName, Ref* methodParams) {
    if (methodName.empty()) return false;
    JsonPtr message(json_object());
    json_object_set_new(message.get(), kMethodNameKey, jsonText(methodName));
    if (methodParams)
        if (json_t* params = NDKJson::GetJsonFromObject(methodParams))
            json_object_set_new(message.get(), kMethodParamsKey, params);

    // No host, no message: dropped without a word, as the host contract allows.
    auto method = native::backend().findStaticMethod(kHostClass, kHostMethod, kHostMethodSignature);
    if (!method) return false;
    char* dumped = json_dumps(message.get(), JSON_COMPACT | JSON_ENSURE_ASCII);
    if (!dumped) return false;
    const std::string text(dumped);
    std::free(dumped);
    Trace::emit("send", {{"text", text}});
    return method->callWithText(text);
}

void HandleIncomingMessageText(const std::string& jsonText) {
    Trace::emit("receive", {{"text", jsonText}});
    // Parsed with its length, so a stray NUL is an error rather than the end
    // of the text; \u0000 inside a string is let through so that a parameter
    // holding NUL arrives whole.
    json_error_t error;
    JsonPtr root(json_loadb(jsonText.data(), jsonText.size(), JSON_ALLOW_NUL, &error));
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    NDKJson::HandleMessage(json_object_get(root.get(), kMethodNameKey),
                           json_object_get(root.get(), kMethodParamsKey));
}

namespace {

// How many texts from the host are on their way to the engine's thread. A
// text that arrives on the engine's thread while any are still on their way
// queues up behind them, so the host's messages keep their order.
std::atomic<int>& textsOnTheirWay() {
    static std::atomic<int> n{0};
    return n;
}

// Counts itself out when the queued work is gone, whether it ran or the
// engine was reset and dropped it.
struct OnItsWay {
    OnItsWay() { ++textsOnTheirWay(); }
    ~OnItsWay() { --textsOnTheirWay(); }
    OnItsWay(const OnItsWay&) = delete;
    OnItsWay& operator=(const OnItsWay&) = delete;
};

}  // namespace

void PostIncomingMessageText(std::string jsonText) {
    Director& director = Director::instance();
    if (director.isEngineThread() && textsOnTheirWay() == 0) {
        HandleIncomingMessageText(jsonText);
        return;
    }
    auto token = std::make_shared<OnItsWay>();
    director.performInEngineThread(
        [token, text = std::move(jsonText)] { HandleIncomingMessageText(text); });
}
