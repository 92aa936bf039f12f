#pragma once
// The bridge's JSON side: engine values to and from Jansson, and the
// dispatch of a parsed message. For the bridge itself and for the tools that
// test its wire format; the game talks through bridge/NDKHelper.h.
#include <jansson.h>

#include "engine/core/base/Ref.h"

class NDKJson {
public:
    // Runs the first registered selector named `methodName` (a JSON string)
    // with the parameters converted; anything else is ignored.
    static void HandleMessage(json_t* methodName, json_t* methodParams);
    // New JSON value (caller releases with json_decref), or null for "nothing".
    static json_t* GetJsonFromObject(engine::Ref* object);
    // New autoreleased engine object, or null.
    static engine::Ref* GetObjectFromJson(json_t* value);
};
