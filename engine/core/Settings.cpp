/*
 * Loads a text file into a map and rewrites the whole file on each change. Values stay in their
 * tagged form in memory, so getters check the type letter and save needs no conversion. Escaping
 * on the way out and unescaping on the way in keep one entry on one line. Call open first: until a
 * file name is set, changes live in memory alone, and open discards them.
 */
#include "engine/core/Settings.h"

#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/core/Trace.h"

namespace engine {

// File format, one entry a line: key, a tab, a type letter and a colon, the value.
// Keys and values are escaped so that tabs and line breaks survive.
namespace {
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The escape character itself has to be escaped, or a text holding a backslash and a t
        // would come back as a tab.
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}
std::optional<std::string> unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') { out += s[i]; continue; }
        // A lone backslash at the end, like an unknown escape below, marks the text as damaged.
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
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
    file_ = file;
    values_.clear();
    auto bytes = FileUtils::readFile(file);
    if (!bytes) return;
    std::istringstream in(*bytes);
    std::string line;
    // Entries gather here so that a bad line halfway through leaves no partly loaded store.
    std::map<std::string, std::string> parsed;
    if (!std::getline(in, line) || line != kHeader) {
        logOnce("settings:" + file, "settings: " + file + " is not a settings file; using defaults");
        return;
    }
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        auto key = tab == std::string::npos ? std::nullopt : unescape(line.substr(0, tab));
        auto value = tab == std::string::npos ? std::nullopt : unescape(line.substr(tab + 1));
        // Both fields must unescape and the value must carry its tag: b:yes is refused, while s:
        // is a valid empty string. The size test has to come before the look at the second
        // character.
        if (!key || !value || value->size() < 2 || (*value)[1] != ':' ||
            ((*value)[0] != 'b' && (*value)[0] != 's') ||
            ((*value)[0] == 'b' && *value != "b:true" && *value != "b:false")) {
            logOnce("settings:" + file, "settings: " + file + " is damaged; using defaults");
            return;
        }
        parsed[*key] = *value;
    }
    values_ = std::move(parsed);
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    // A key stored with the other type counts as absent.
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

void Settings::clear() {
    values_.clear();
    save();
}

void Settings::save() const {
    if (file_.empty()) return;
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values_) out += escape(key) + "\t" + escape(value) + "\n";
    if (!FileUtils::writeFileAtomically(file_, out))
        logOnce("settings-write:" + file_, "settings: cannot write " + file_);
}

}  // namespace engine
