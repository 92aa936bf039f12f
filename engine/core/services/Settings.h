#pragma once
// The app's persistent key-value store: one small text file in the writable
// folder. A missing file reads as an empty store (every key at its default);
// every write goes straight to disk, atomically (a temporary file renamed
// over it), so a crash never leaves half a store.
//
// Nothing a player set is lost to a damaged file: a damaged line is skipped
// and the rest kept (CRLF line ends are fine), and the file as found is first
// copied aside to "<file>.damaged"; a file that is not a store at all is moved
// aside the same way. A store that cannot be read (no permission, not a
// regular file) is left untouched: the game plays on defaults and keeps its
// changes in memory only. Each case is said once in the log.
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    // Every key held, in order.
    std::vector<std::string> keys() const;

private:
    void save() const;
    // Keeps the file as found beside it, before anything overwrites it.
    void setAside(const std::string& bytes, const std::string& why) const;
    std::string file_;
    bool writable_ = true;  // false: a store we could not read is never overwritten
    std::map<std::string, std::string> values_;  // "b:true", "s:text"
};

}  // namespace engine
