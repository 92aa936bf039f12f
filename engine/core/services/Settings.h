#pragma once
// The app's persistent key-value store: one small text file in the writable
// folder. A missing file reads as an empty store (every key at its default).
//
// Writes leave the engine's thread: a change is kept in memory at once and a
// writer thread of the store's own puts it on disk, several changes made
// meanwhile in one go, so a large store never stalls a frame. Each write is
// whole (a temporary file of its own, created exclusively, flushed to disk and
// renamed over the store) and is merged with the file as it is then, read
// again under a lock on "<file>.lock": two games sharing one folder keep each
// other's changes, key by key, instead of the last writer's copy winning. A
// store that is a symbolic link is written through to the linked file.
//
// Nothing a player set is lost to a damaged file: a damaged line is skipped
// and the rest kept (CRLF line ends are fine), and the file as found is first
// copied aside to "<file>.damaged" ("<file>.damaged-2" and on when that is
// taken by another damage; the same bytes are kept once); a file that is not a
// store at all is moved aside the same way. A store that cannot be read (no
// permission, not a regular file) is left untouched: the game plays on
// defaults and keeps its changes in memory only. Each case is said once in
// the log, on the engine's thread.
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Settings {
public:
    static Settings& instance();
    ~Settings();

    // Reads the store from this file (called when the writable folder is
    // known); changes still on their way to the previous file get there first.
    void open(const std::string& file);
    const std::string& file() const { return file_; }

    bool getBool(const std::string& key, bool fallback = false) const;
    void setBool(const std::string& key, bool value);
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setString(const std::string& key, const std::string& value);
    void clear();
    // Every key held, in order.
    std::vector<std::string> keys() const;

    // Returns once every change made so far is on disk (or its failure said).
    void flush();

private:
    Settings() = default;
    // A key set to a value, or taken out (nullopt).
    using Changes = std::map<std::string, std::optional<std::string>>;

    void change(const std::string& key, std::optional<std::string> value);
    void writerLoop();
    // On the writer's thread: the file as it is now, our changes on top, back
    // on disk. Returns what the store then holds, or nullopt when it was left alone.
    std::optional<std::map<std::string, std::string>> writeMerged(const Changes& changes, bool cleared);
    // Under the lock: the store read from this file.
    void read(const std::string& file);
    // Keeps the file as found beside it, before anything overwrites it; says which copy.
    // `copied`: whether a new copy was made (the same bytes may be kept already).
    static std::string setAside(const std::string& file, const std::string& bytes, const std::string& why,
                                bool* copied = nullptr);
    // Lines for the log, said on the engine's thread at its next call.
    void say(const std::string& key, const std::string& text);
    void sayWhatWasFound() const;

    std::string file_;
    bool writable_ = true;  // false: a store we could not read is never overwritten

    mutable std::mutex mutex_;  // guards everything below
    std::map<std::string, std::string> values_;  // "b:true", "s:text"
    Changes pending_;            // made since the writer last took them
    bool clearPending_ = false;  // the whole store went before pending_ was made
    bool writing_ = false;
    bool stop_ = false;
    std::condition_variable wake_, idle_;
    std::thread writer_;
    mutable std::vector<std::pair<std::string, std::string>> toSay_;  // key, text
};

}  // namespace engine
