#pragma once
// What the engine and the game report about themselves while they run:
// scenes handed over, sounds, captures, bridge traffic and debug-log lines.
// One sink (the runner's event log, or a test) receives each event as it
// happens; with no sink the events go nowhere.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using TraceValue = std::variant<std::string, bool, std::int64_t, double>;
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;
using TraceSink = std::function<void(const std::string& event, const TraceFields& fields)>;

class Trace {
public:
    // Returns the previous sink so that a scoped user can put it back.
    static TraceSink setSink(TraceSink sink);
    static void emit(const std::string& event, const TraceFields& fields = {});
};

// The engine's debug log: printed on standard error and traced as a "log" event.
void log(const std::string& text);
// A line logged once per key for the life of the program (missing files and the like).
void logOnce(const std::string& key, const std::string& text);
// Forgets which keys were logged (tests start afresh).
void resetLogOnce();

}  // namespace engine
