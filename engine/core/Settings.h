#pragma once
// The app's persistent key-value store: one small text file in the writable
// folder. A missing or damaged file reads as an empty store (every key at its
// default); every write goes straight to disk, atomically.
#include <map>
#include <optional>
#include <string>

namespace engine {

class Settings {
public:
    static Settings& instance();

    // Reads the store from this file (called when the writable folder is known).
    void open(const std::string& file);
    const std::string& file() const { return file_; }

    bool getBool(const std::string& key, bool fallback = false) const;
    void setBool(const std::string& key, bool value);
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setString(const std::string& key, const std::string& value);
    void clear();

private:
    void save() const;
    std::string file_;
    std::map<std::string, std::string> values_;  // "b:true", "s:text"
};

}  // namespace engine
