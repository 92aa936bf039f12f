#pragma once
// Named messages between the game and its host app, as JSON text.
//
// Out: SendMessageWithParams(name, params) builds
//   {"calling_method_name":name,"calling_method_params":<params>}
// (compact, every non-ASCII character \u-escaped) and hands it to the host's
// static method through the native-call interface.
// In: the host calls the native entry with text of the same shape; the first
// registered selector with that name runs on its target, as an action, on
// the engine's thread.
//
// This is what the game includes; the JSON side of the bridge is in
// bridge/NDKJson.h, so a scene that only sends a message never sees Jansson.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/graph/Node.h"
#include "engine/core/base/Values.h"

// A selector: a method of the target taking (sender node, parameter object).
using SEL_CallFuncND = std::function<void(engine::Node* sender, engine::Ref* params)>;

class NDKCallbackNode {
public:
    NDKCallbackNode(SEL_CallFuncND selector, engine::Node* target, std::string name, std::string group);
    SEL_CallFuncND getSelector() const { return selector_; }
    engine::Node* getTarget() const { return target_; }
    std::string getName() const { return name_; }
    std::string getGroup() const { return group_; }

private:
    SEL_CallFuncND selector_;
    engine::Node* target_;  // not owned: the registrant keeps it alive
    std::string name_;
    std::string group_;
};

class NDKHelper {
public:
    static void AddSelector(const std::string& group, const std::string& name, SEL_CallFuncND selector,
                            engine::Node* target);
    static void RemoveSelectorsInGroup(const std::string& group);
    // Only the target's own entries of the group go; the rest keep their
    // order, so the first registered selector of a name still answers.
    static void RemoveSelectorsInGroupForTarget(const std::string& group, const engine::Node* target);
    // Fills the hole with the last entry: quick, but the order changes.
    static void RemoveAtIndex(std::size_t index);

    static std::vector<NDKCallbackNode> selectorList;
};

// True when the message reached the host: its method was found and returned
// without failing. Callers that send and forget may ignore it; one that waits
// for an answer needs to know that no answer can come.
bool SendMessageWithParams(const std::string& methodName, engine::Ref* methodParams);

// The text path of the native entry on the engine's thread: what the host's
// string becomes once converted. The desktop host and the scripts end here.
void HandleIncomingMessageText(const std::string& jsonText);

// The native entry's text from any thread. On the engine's thread, with
// nothing the host sent before still waiting, it is handled at once, exactly
// as HandleIncomingMessageText; otherwise it is handed to the engine's thread
// and handled at the start of the next frame, after everything the host sent
// before it. A phone host can call from its UI thread without hopping threads.
void PostIncomingMessageText(std::string jsonText);
