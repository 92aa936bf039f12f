#pragma once
// The event log: every engine trace event as one JSON object a line,
//   {"t":1.2333,"event":"effect","path":"sounds/Selection.mp3","loop":false,"id":3}
// "t" is the game time with four decimals, so two runs of the same script
// write the same bytes.
#include <cstdio>
#include <string>

#include "engine/core/base/Trace.h"

namespace runner {

// One line of the log, without its newline.
std::string formatEvent(double time, const std::string& event, const engine::TraceFields& fields);

class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Opens (truncates) the file and becomes the trace sink. False when the file cannot be made.
    bool open(const std::string& path);
    // Stops writing; false when any line could not be written in full (a full
    // disk, a broken pipe): the log is incomplete and the run must say so.
    bool close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace runner
