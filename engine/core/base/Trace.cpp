/*
 * Passes events to one replaceable sink, and sends log lines both to standard error and through
 * that sink.
 */
#include "engine/core/base/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace engine {

namespace {
TraceSink& sink() {
    static TraceSink s;
    return s;
}
std::set<std::string>& loggedKeys() {
    static std::set<std::string> keys;
    return keys;
}
bool& quiet() {
    // Read once, at the first log call; the variable's presence counts, not its value, and the
    // trace event still goes out.
    static bool q = std::getenv("CLINIC_QUIET_LOG") != nullptr;
    return q;
}
}  // namespace

TraceSink Trace::setSink(TraceSink s) {
    TraceSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void Trace::emit(const std::string& event, const TraceFields& fields) {
    if (sink()) sink()(event, fields);
}

void log(const std::string& text) {
    if (!quiet()) std::fprintf(stderr, "%s\n", text.c_str());
    Trace::emit("log", {{"text", text}});
}

void logOnce(const std::string& key, const std::string& text) {
    // Only the key is compared, so a repeat with different text is dropped.
    if (loggedKeys().insert(key).second) log(text);
}

void resetLogOnce() { loggedKeys().clear(); }

}  // namespace engine
