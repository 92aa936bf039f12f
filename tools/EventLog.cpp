#include "tools/EventLog.h"

#include <cinttypes>
#include <cmath>

#include "engine/core/director/Director.h"

namespace runner {

namespace {

// The length of the well-formed UTF-8 sequence starting at s[i], or 0 when
// the bytes there are not one (a stray continuation byte, a sequence cut
// short, an overlong form, an encoded surrogate, or beyond U+10FFFF).
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) lo = 0xA0;  // overlong
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;  // overlong
        if (lead == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

// A JSON string of the text. Whatever arrives (a host line may carry any
// bytes) the log line stays valid JSON: control characters are escaped, and
// each byte that is not part of well-formed UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto ch = static_cast<unsigned char>(s[i]);
        if (ch >= 0x80) {
            if (const std::size_t n = utf8Length(s, i)) {
                out.append(s, i, n);
                i += n;
            } else {
                out += "\\ufffd";
                ++i;
            }
            continue;
        }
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
        ++i;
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
    failed_ = false;
    if (!file_) return false;
    engine::Trace::setSink([this](const std::string& event, const engine::TraceFields& fields) {
        const std::string line = formatEvent(engine::Director::instance().time(), event, fields) + "\n";
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) failed_ = true;
        // Kept current, so a run that dies still leaves what led up to it.
        if (std::fflush(file_) != 0) failed_ = true;
    });
    return true;
}

bool EventLog::close() {
    if (!file_) return !failed_;
    engine::Trace::setSink(nullptr);
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace runner
