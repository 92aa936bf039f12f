#include "tools/EventLog.h"

#include <cinttypes>
#include <cmath>

#include "engine/core/Director.h"

namespace runner {

namespace {

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char ch : s) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    out += '"';
}

void appendValue(std::string& out, const engine::TraceValue& v) {
    char buf[40];
    if (auto* s = std::get_if<std::string>(&v)) {
        appendJsonString(out, *s);
    } else if (auto* b = std::get_if<bool>(&v)) {
        out += *b ? "true" : "false";
    } else if (auto* i = std::get_if<std::int64_t>(&v)) {
        std::snprintf(buf, sizeof buf, "%" PRId64, *i);
        out += buf;
    } else {
        const double d = std::get<double>(v);
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        std::snprintf(buf, sizeof buf, "%.4f", d);
        out += buf;
    }
}

}  // namespace

std::string formatEvent(double time, const std::string& event, const engine::TraceFields& fields) {
    std::string line = "{\"t\":";
    appendValue(line, time);
    line += ",\"event\":";
    appendJsonString(line, event);
    for (const auto& [key, value] : fields) {
        line += ',';
        appendJsonString(line, key);
        line += ':';
        appendValue(line, value);
    }
    line += '}';
    return line;
}

EventLog::~EventLog() { close(); }

bool EventLog::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    engine::Trace::setSink([this](const std::string& event, const engine::TraceFields& fields) {
        const std::string line = formatEvent(engine::Director::instance().time(), event, fields) + "\n";
        std::fwrite(line.data(), 1, line.size(), file_);
        // Kept current, so a run that dies still leaves what led up to it.
        std::fflush(file_);
    });
    return true;
}

void EventLog::close() {
    if (!file_) return;
    engine::Trace::setSink(nullptr);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace runner
