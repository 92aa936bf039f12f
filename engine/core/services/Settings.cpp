#include "engine/core/services/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

namespace fs = std::filesystem;

// What a store file holds, as far as it can be read.
struct Parsed {
    bool isStore = false;  // it starts with our header (an empty file counts as none)
    int damaged = 0;       // lines skipped
    std::map<std::string, std::string> values;
};

Parsed parse(const std::string& bytes) {
    Parsed out;
    std::istringstream in(bytes);
    std::string line;
    // Lines may end in CRLF when the file has been through another system's editor.
    auto next = [&] {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    if (!next() || line != kHeader) return out;
    out.isStore = true;
    while (next()) {
        if (line.empty()) continue;
        auto tab = line.find('\t');
        auto key = tab == std::string::npos ? std::nullopt : unescape(line.substr(0, tab));
        auto value = tab == std::string::npos ? std::nullopt : unescape(line.substr(tab + 1));
        if (!key || !value || value->size() < 2 || (*value)[1] != ':' ||
            ((*value)[0] != 'b' && (*value)[0] != 's') ||
            ((*value)[0] == 'b' && *value != "b:true" && *value != "b:false")) {
            ++out.damaged;
            continue;
        }
        out.values[*key] = *value;
    }
    return out;
}

std::string damagedLines(int n) {
    return "has " + std::to_string(n) + (n == 1 ? " damaged line" : " damaged lines") + ", skipped; the rest is kept";
}

// Why a file in the store's place is not to be read or replaced; "" when it may be.
std::string untouchable(const std::string& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return {};
    // A FIFO or a device would block or feed us for ever; a folder is no store.
    if (!fs::is_regular_file(status)) return "is not a file";
    return {};
}

// Held while a write reads the store again and replaces it: another game
// sharing the folder waits the few milliseconds that takes, then merges.
class StoreLock {
public:
    explicit StoreLock(const std::string& file) {
        fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The name the lock and the set-aside copies go by: a linked store's own.
std::string realName(const std::string& file) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
    const fs::path target = fs::weakly_canonical(file, ec);
    return ec ? file : target.string();
}
}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

Settings::~Settings() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void Settings::open(const std::string& file) {
    flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        read(file);
    }
    sayWhatWasFound();
}

void Settings::read(const std::string& file) {
    file_ = file;
    values_.clear();
    writable_ = true;
    if (file.empty()) return;
    std::error_code ec;
    if (!fs::exists(fs::status(file, ec))) return;  // a first start: every key at its default
    if (std::string why = untouchable(file); !why.empty()) {
        writable_ = false;
        say("settings:" + file, "settings: " + file + " " + why + "; using defaults, and leaving it alone");
        return;
    }
    auto bytes = FileUtils::readFile(file);
    if (!bytes) {
        writable_ = false;
        say("settings:" + file, "settings: cannot read " + file + "; using defaults, and leaving it alone");
        return;
    }
    Parsed found = parse(*bytes);
    values_ = std::move(found.values);
    if (!found.isStore && !bytes->empty())
        say("settings:" + file, "settings: " + file + " " + setAside(file, *bytes, "is not a settings file; using defaults"));
    else if (found.damaged > 0)
        say("settings:" + file, "settings: " + file + " " + setAside(file, *bytes, damagedLines(found.damaged)));
}

std::string Settings::setAside(const std::string& file, const std::string& bytes, const std::string& why,
                               bool* copied) {
    if (copied) *copied = false;
    // Each damage keeps its own copy: an earlier copy is never replaced, and
    // the same bytes found again (a game started twice on one damaged store)
    // are not copied twice; a name another game took meanwhile is passed over.
    const std::string base = realName(file) + ".damaged";
    constexpr int kMostCopies = 100;
    for (int n = 1; n <= kMostCopies; ++n) {
        const std::string copy = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(copy, ec))) {
            if (fs::is_regular_file(fs::symlink_status(copy, ec)) && FileUtils::readFile(copy) == bytes)
                return why + " (the file as found is in " + copy + ")";
            continue;
        }
        bool taken = false;
        const bool placed = FileUtils::writeNewFile(copy, bytes, taken);
        if (placed) {
            if (copied) *copied = true;
            return why + " (the file as found is in " + copy + ")";
        }
        if (!taken) break;
    }
    return why + " (it could not be copied aside)";
}

// Each different thing found is said once: a second damage is news, the same
// one found at every start is not.
void Settings::say(const std::string& key, const std::string& text) { toSay_.emplace_back(key + "\n" + text, text); }

// The writer's thread never logs: what it found is said here, on the engine's
// thread, so the log keeps one thread and one order.
void Settings::sayWhatWasFound() const {
    std::vector<std::pair<std::string, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines.swap(toSay_);
    }
    for (const auto& [key, text] : lines) logOnce(key, text);
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    sayWhatWasFound();
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || it->second[0] != 'b') return fallback;
    return it->second == "b:true";
}

void Settings::setBool(const std::string& key, bool value) { change(key, value ? "b:true" : "b:false"); }

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    sayWhatWasFound();
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || it->second[0] != 's') return fallback;
    return it->second.substr(2);
}

void Settings::setString(const std::string& key, const std::string& value) { change(key, "s:" + value); }

std::vector<std::string> Settings::keys() const {
    sayWhatWasFound();
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

void Settings::clear() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        values_.clear();
        pending_.clear();
        clearPending_ = true;
        if (file_.empty() || !writable_) {
            clearPending_ = false;
        } else if (!writer_.joinable()) {
            writer_ = std::thread([this] { writerLoop(); });
        }
    }
    wake_.notify_all();
    sayWhatWasFound();
}

void Settings::change(const std::string& key, std::optional<std::string> value) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (value) values_[key] = *value;
        else values_.erase(key);
        // In memory only: no file, or one we must not replace.
        if (file_.empty() || !writable_) return;
        pending_[key] = std::move(value);
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    wake_.notify_all();
    sayWhatWasFound();
}

void Settings::flush() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !writing_ && pending_.empty() && !clearPending_; });
    }
    sayWhatWasFound();
}

void Settings::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty() || clearPending_; });
        if (pending_.empty() && !clearPending_) return;  // stopping, and nothing left to write
        Changes changes;
        changes.swap(pending_);
        const bool cleared = clearPending_;
        clearPending_ = false;
        writing_ = true;
        lock.unlock();
        auto stored = writeMerged(changes, cleared);
        lock.lock();
        // What the other game wrote is seen from now on; changes made while
        // this write ran stay on top, on their way to the next one.
        if (stored) {
            values_.swap(*stored);
            if (clearPending_) values_.clear();
            for (const auto& [key, value] : pending_) {
                if (value) values_[key] = *value;
                else values_.erase(key);
            }
        }
        writing_ = false;
        idle_.notify_all();
        // The old copy of a large store is freed here, not while the engine's thread waits for the lock.
        lock.unlock();
        stored.reset();
        lock.lock();
    }
}

std::optional<std::map<std::string, std::string>> Settings::writeMerged(const Changes& changes, bool cleared) {
    std::string file;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        file = file_;
    }
    auto failed = [&](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        say("settings-write:" + file, text);
        return std::nullopt;
    };
    const StoreLock held(realName(file));
    if (!held.held()) return failed("settings: cannot write " + file + " (cannot take its lock)");
    std::map<std::string, std::string> merged;
    std::error_code ec;
    if (fs::exists(fs::status(file, ec))) {
        if (std::string why = untouchable(file); !why.empty())
            return failed("settings: " + file + " " + why + " now; the changes are kept for this run only");
        auto bytes = FileUtils::readFile(file);
        if (!bytes) return failed("settings: cannot read " + file + " again; the changes are kept for this run only");
        Parsed found = parse(*bytes);
        // Damaged since we read it (or by the other game): kept aside like at
        // the start, and said when that is news (not the damage found then).
        std::string aside;
        bool copied = false;
        if (!found.isStore && !bytes->empty())
            aside = setAside(file, *bytes, "is not a settings file now; it is replaced", &copied);
        else if (found.damaged > 0)
            aside = setAside(file, *bytes, damagedLines(found.damaged), &copied);
        if (copied) {
            std::lock_guard<std::mutex> lock(mutex_);
            say("settings-damage:" + file, "settings: " + file + " " + aside);
        }
        if (!cleared) merged = std::move(found.values);
    }
    for (const auto& [key, value] : changes) {
        if (value) merged[key] = *value;
        else merged.erase(key);
    }
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [key, value] : merged) out += escape(key) + "\t" + escape(value) + "\n";
    if (!FileUtils::writeFileAtomically(file, out)) return failed("settings: cannot write " + file);
    return merged;
}

}  // namespace engine
