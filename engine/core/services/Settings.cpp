#include "engine/core/services/Settings.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "engine/core/services/FileUtils.h"
#include "engine/core/base/Trace.h"

namespace engine {

// File format, one entry a line: key, a tab, a type letter and a colon, the value.
// Keys and values are escaped so that tabs and line breaks survive.
namespace {
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        // A bare CR at a line's end would be taken for half of a CRLF and lost.
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}
std::optional<std::string> unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') { out += s[i]; continue; }
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}
constexpr const char* kHeader = "clinic-day settings 1";
}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::open(const std::string& file) {
    namespace fs = std::filesystem;
    file_ = file;
    values_.clear();
    writable_ = true;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return;  // a first start: every key at its default
    // A FIFO or a device would block or feed us for ever; a folder is no store.
    if (!fs::is_regular_file(status)) {
        writable_ = false;
        logOnce("settings:" + file, "settings: " + file + " is not a file; using defaults, and leaving it alone");
        return;
    }
    auto bytes = FileUtils::readFile(file);
    if (!bytes) {
        writable_ = false;
        logOnce("settings:" + file, "settings: cannot read " + file + "; using defaults, and leaving it alone");
        return;
    }
    std::istringstream in(*bytes);
    std::string line;
    // Lines may end in CRLF when the file has been through another system's editor.
    auto next = [&] {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    if (!next() || line != kHeader) {
        if (bytes->empty()) return;
        setAside(*bytes, "is not a settings file; using defaults");
        return;
    }
    int damaged = 0;
    while (next()) {
        if (line.empty()) continue;
        auto tab = line.find('\t');
        auto key = tab == std::string::npos ? std::nullopt : unescape(line.substr(0, tab));
        auto value = tab == std::string::npos ? std::nullopt : unescape(line.substr(tab + 1));
        if (!key || !value || value->size() < 2 || (*value)[1] != ':' ||
            ((*value)[0] != 'b' && (*value)[0] != 's') ||
            ((*value)[0] == 'b' && *value != "b:true" && *value != "b:false")) {
            ++damaged;
            continue;
        }
        values_[*key] = *value;
    }
    if (damaged > 0)
        setAside(*bytes, "has " + std::to_string(damaged) + (damaged == 1 ? " damaged line" : " damaged lines") +
                 ", skipped; the rest is kept");
}

void Settings::setAside(const std::string& bytes, const std::string& why) const {
    const std::string copy = file_ + ".damaged";
    const bool kept = FileUtils::writeFileAtomically(copy, bytes);
    logOnce("settings:" + file_, "settings: " + file_ + " " + why + (kept ? " (the file as found is in " + copy + ")"
                                                                           : " (it could not be copied aside)"));
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second[0] != 'b') return fallback;
    return it->second == "b:true";
}

void Settings::setBool(const std::string& key, bool value) {
    values_[key] = value ? "b:true" : "b:false";
    save();
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second[0] != 's') return fallback;
    return it->second.substr(2);
}

void Settings::setString(const std::string& key, const std::string& value) {
    values_[key] = "s:" + value;
    save();
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> out;
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

void Settings::clear() {
    values_.clear();
    save();
}

void Settings::save() const {
    if (file_.empty() || !writable_) return;
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values_) out += escape(key) + "\t" + escape(value) + "\n";
    if (!FileUtils::writeFileAtomically(file_, out))
        logOnce("settings-write:" + file_, "settings: cannot write " + file_);
}

}  // namespace engine
