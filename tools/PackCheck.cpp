#include "tools/PackCheck.h"

#include <jansson.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/core/render/Texture.h"
#include "engine/core/services/FileUtils.h"
#include "tools/PngData.h"

namespace runner {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNamedInReport = 12;
// Inflating is the whole cost of a first start; past eight threads the disk
// and the memory bus, not the cores, set the pace.
constexpr unsigned kMostThreads = 8;
// A file changed this recently may yet change again within the same tick of
// the file system's clock, unseen: it is checked, not remembered.
constexpr long long kSettledNs = 1'000'000'000;

// An MP3 starts with an ID3 tag or a frame's sync bits.
bool looksLikeMp3(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[3] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
}

// A file named by the manifest, and the size it records for a picture
// ("640x960"; "-" when it records none): both are part of what was checked.
struct Item {
    std::string name;
    std::string recorded = "-";
    long long width = 0, height = 0;
};

void readRecordedSize(json_t* entry, Item& item) {
    json_t* size = json_object_get(entry, "size");
    if (json_array_size(size) != 2 || !json_is_integer(json_array_get(size, 0)) ||
        !json_is_integer(json_array_get(size, 1)))
        return;
    item.width = json_integer_value(json_array_get(size, 0));
    item.height = json_integer_value(json_array_get(size, 1));
    item.recorded = std::to_string(item.width) + "x" + std::to_string(item.height);
}

// What the file system says of a file (through any link to it).
using Stamp = engine::FileStamp;

long long nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

enum class Kind { Missing, NotAFile, File };
// `name` from the pack's folder, opened once: a stat then walks only the
// name, not the folder's whole path again.
Kind stampOf(int folder, const std::string& name, Stamp& stamp) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, 0) != 0) return Kind::Missing;
    if (!S_ISREG(st.st_mode)) return Kind::NotAFile;
    stamp = Stamp::of(st);
    return Kind::File;
}

struct Folder {
    int fd;
    explicit Folder(const std::string& path) : fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// The memo, in lines of tab-separated fields:
//   clinic-day pack checked 3
//   manifest  STAMP                  the manifest the list below was read from
//   NAME  RECORDED  STAMP            each file it names, in its order
//   sealed LINES CRC32               of everything before this line
// A STAMP is "device inode size written changed" (times in nanoseconds), or
// "-": for a file, not found whole; for the manifest, the list is not all of
// it (a name that cannot be written on one line) or it had not settled.
// While the manifest's stamp matches, the list stands for it and the
// manifest is not parsed again (that alone took twice as long as all the
// stats).
constexpr const char* kMemoHeader = "clinic-day pack checked 3\n";
struct Entry {
    Item item;
    std::optional<Stamp> whole;
};
struct Memo {
    std::optional<Stamp> manifest;
    std::vector<Entry> entries;
    std::string text;  // as read, to write only what says something new
};

void writeStamp(std::string& out, const std::optional<Stamp>& s) {
    if (!s) {
        out += "\t-";
        return;
    }
    for (long long v : {static_cast<long long>(s->device), static_cast<long long>(s->inode),
                        static_cast<long long>(s->size), s->writtenNs, s->changedNs})
        out += "\t" + std::to_string(v);
}

std::string sealOf(const std::string& body, std::size_t lines) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx",
                  crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return "sealed " + std::to_string(lines) + " " + hex + "\n";
}

template <typename T>
bool parseNumber(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
        fields.push_back(line.substr(0, tab));
    fields.push_back(line);
    return fields;
}

// The stamp in fields[at…]: "-" or five numbers; false when neither.
bool readStamp(const std::vector<std::string_view>& f, std::size_t at, std::optional<Stamp>& out) {
    if (f.size() == at + 1 && f[at] == "-") return true;
    Stamp s;
    if (f.size() != at + 5 || !parseNumber(f[at], s.device) || !parseNumber(f[at + 1], s.inode) ||
        !parseNumber(f[at + 2], s.size) || !parseNumber(f[at + 3], s.writtenNs) || !parseNumber(f[at + 4], s.changedNs))
        return false;
    out = s;
    return true;
}

bool readRecorded(std::string_view text, Item& item) {
    item.recorded = std::string(text);
    if (text == "-") return true;
    const auto x = text.find('x');
    return x != std::string_view::npos && parseNumber(text.substr(0, x), item.width) &&
           parseNumber(text.substr(x + 1), item.height);
}

// The memo as written, or none at all: a torn, damaged or foreign file is
// never trusted in part.
Memo readMemo(const std::string& file) {
    auto text = file.empty() ? std::nullopt : engine::FileUtils::readFile(file);
    if (!text || !text->starts_with(kMemoHeader) || !text->ends_with("\n")) return {};
    const std::size_t sealAt = text->rfind("\nsealed ", text->size() - 1);
    const std::size_t headerSize = std::char_traits<char>::length(kMemoHeader);
    if (sealAt == std::string::npos || sealAt + 1 < headerSize) return {};
    const std::string_view body = std::string_view(*text).substr(0, sealAt + 1);
    Memo memo;
    std::size_t lines = 0;
    for (std::size_t at = headerSize; at < body.size(); ++lines) {
        const std::size_t end = body.find('\n', at);
        const auto f = fieldsOf(body.substr(at, end - at));
        at = end + 1;
        if (lines == 0) {
            if (f[0] != "manifest" || !readStamp(f, 1, memo.manifest)) return {};
            continue;
        }
        Entry e;
        e.item.name = std::string(f[0]);
        if (f.size() < 3 || e.item.name.empty() || !readRecorded(f[1], e.item) || !readStamp(f, 2, e.whole)) return {};
        memo.entries.push_back(std::move(e));
    }
    if (lines == 0 || std::string_view(*text).substr(sealAt + 1) != sealOf(std::string(body), lines)) return {};
    memo.text = std::move(*text);
    return memo;
}

std::string pictureProblem(const fs::path& file, const Item& item) {
    int w = 0, h = 0;
    if (std::string why = engine::pngProblem(file.string(), w, h); !why.empty()) return why;
    // A picture far larger than the one the game was made with (a 16384 ×
    // 16384 stand-in) would cost gigabytes on the way to the map.
    if (item.recorded != "-" && (w != item.width || h != item.height))
        return "is " + std::to_string(w) + " x " + std::to_string(h) + ", the manifest says " +
               std::to_string(item.width) + " x " + std::to_string(item.height);
    const auto bytes = engine::FileUtils::readFile(file.string());
    if (!bytes) return "cannot be read";
    return pngDataProblem(*bytes, true);
}

// The full check of a file that is there, a regular file and not empty.
// Noexcept in effect: it runs on the check's helper threads.
std::string contentProblem(const std::string& folder, const Item& item) {
    try {
        const fs::path file = fs::path(folder) / item.name;
        if (item.name.ends_with(".png")) return pictureProblem(file, item);
        if (item.name.ends_with(".mp3") && !looksLikeMp3(file)) return "is not an MP3";
        std::ifstream readable(file, std::ios::binary);
        return readable ? "" : "cannot be read";
    } catch (const std::bad_alloc&) {
        return "cannot be checked (out of memory)";
    } catch (const std::exception& e) {
        return std::string("cannot be read (") + e.what() + ")";
    }
}

long long nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// Runs work(0 … count-1) on up to kMostThreads threads of its own, so that
// what they keep for their work (a picture's room) goes with them; the
// calling thread works only when no thread can be started.
template <typename Work>
void onThreads(std::size_t count, const Work& work) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({count, cores, kMostThreads});
    std::atomic<std::size_t> next{0};
    const auto drain = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    };
    static_assert(noexcept(work(std::size_t{})), "an exception on a helper thread would end the program");
    std::vector<std::thread> helpers;
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error&) {
            break;  // fewer threads, the same work
        }
    }
    if (helpers.empty()) drain();
    for (auto& h : helpers) h.join();
}


// The manifest's list of files; false (with the problem) when it cannot be read.
bool readManifest(const fs::path& manifest, std::vector<Item>& items, std::string& problem) {
    // Read whole and parsed from memory: jansson's own file reader takes a
    // byte at a time, which alone cost more than all the stats.
    const auto text = engine::FileUtils::readFile(manifest.string());
    if (!text) {
        problem = std::string(kPackManifest) + " cannot be read";
        return false;
    }
    json_error_t error;
    json_t* root = json_loadb(text->data(), text->size(), 0, &error);
    if (!root) {
        problem = std::string(kPackManifest) + " cannot be read (line " + std::to_string(error.line) + ": " + error.text + ")";
        return false;
    }
    for (const char* section : {"pictures", "sounds"}) {
        json_t* list = json_object_get(root, section);
        for (std::size_t i = 0; i < json_array_size(list); ++i) {
            json_t* entry = json_array_get(list, i);
            json_t* path = json_object_get(entry, "path");
            if (!json_is_string(path)) continue;
            Item item;
            item.name = json_string_value(path);
            if (item.name.ends_with(".png")) readRecordedSize(entry, item);
            items.push_back(std::move(item));
        }
    }
    json_decref(root);
    return true;
}

bool fitsOnALine(const std::string& name) { return name.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

PackCheck checkPack(const std::string& folder, const std::string& memoFile) {
    PackCheck check;
    const long long started = nowNs();
    const Folder dir(folder);
    Stamp manifestStamp;
    if (dir.fd < 0 || stampOf(dir.fd, kPackManifest, manifestStamp) != Kind::File) return check;
    check.hasManifest = true;

    Memo memo = readMemo(memoFile);
    std::vector<Entry> entries;
    // Whether the memo would now say anything new: on a warm start it does
    // not, and it is not even put together again.
    bool changed = true;
    if (memo.manifest && *memo.manifest == manifestStamp) {
        entries = std::move(memo.entries);
        changed = false;
    } else {
        std::vector<Item> items;
        std::string problem;
        if (!readManifest(fs::path(folder) / kPackManifest, items, problem)) {
            check.problems.push_back(problem);
            return check;
        }
        // What was found whole before, under the manifest it was checked against.
        std::map<std::pair<std::string, std::string>, Stamp> known;
        for (const Entry& e : memo.entries)
            if (e.whole) known.emplace(std::pair{e.item.name, e.item.recorded}, *e.whole);
        for (Item& item : items) {
            const auto k = known.find(std::pair{item.name, item.recorded});
            entries.push_back({std::move(item), k == known.end() ? std::nullopt : std::optional<Stamp>(k->second)});
        }
    }
    check.files = entries.size();

    std::vector<std::string> problems(entries.size());
    std::vector<std::size_t> toRead;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Stamp stamp;
        switch (stampOf(dir.fd, entries[i].item.name, stamp)) {
            case Kind::Missing: problems[i] = "is missing"; break;
            case Kind::NotAFile: problems[i] = "is not a file"; break;
            case Kind::File:
                if (stamp.size == 0) problems[i] = "is empty";
                else if (!entries[i].whole || *entries[i].whole != stamp) toRead.push_back(i);
                break;
        }
        if (!problems[i].empty() && entries[i].whole) {
            entries[i].whole.reset();
            changed = true;
        }
    }
    check.read = toRead.size();
    changed = changed || !toRead.empty();
    const auto settled = [&](const Stamp& s) { return s.changedNs < started - kSettledNs; };
    onThreads(toRead.size(), [&](std::size_t k) noexcept {
        Entry& e = entries[toRead[k]];
        std::string& problem = problems[toRead[k]];
        e.whole.reset();
        Stamp before, after;
        if (stampOf(dir.fd, e.item.name, before) != Kind::File) {
            problem = "cannot be read";
            return;
        }
        problem = contentProblem(folder, e.item);
        // Remembered only as it was read, and only once it has settled.
        if (problem.empty() && stampOf(dir.fd, e.item.name, after) == Kind::File && after == before && settled(before))
            e.whole = before;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!problems[i].empty()) check.problems.push_back(entries[i].item.name + " " + problems[i]);
    if (check.files == 0) check.problems.push_back(std::string(kPackManifest) + " names no pictures or sounds");

    // Written only when it says something new; a memo that cannot be written,
    // or is lost or torn by a power cut (it is not flushed to disk: that cost
    // more than the rest of a first check), costs time, nothing else.
    if (memoFile.empty() || !changed) return check;
    bool complete = settled(manifestStamp);
    std::string body = kMemoHeader, lines;
    for (const Entry& e : entries) {
        if (!fitsOnALine(e.item.name) || !fitsOnALine(e.item.recorded)) {
            complete = false;
            continue;
        }
        lines += e.item.name + "\t" + e.item.recorded;
        writeStamp(lines, e.whole);
        lines += "\n";
    }
    body += "manifest";
    writeStamp(body, complete ? std::optional<Stamp>(manifestStamp) : std::nullopt);
    body += "\n" + lines;
    const std::size_t count = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) - 1;
    body += sealOf(body, count);
    if (body != memo.text) engine::FileUtils::writeFileAtomically(memoFile, body, false);
    return check;
}

std::string packReport(const std::string& folder, const PackCheck& check) {
    std::string out = "the resource pack '" + folder + "' is broken, " + std::to_string(check.problems.size()) +
                      " of its " + std::to_string(check.files) + " files: ";
    for (std::size_t i = 0; i < check.problems.size() && i < kNamedInReport; ++i)
        out += (i ? "; " : "") + check.problems[i];
    if (check.problems.size() > kNamedInReport)
        out += "; and " + std::to_string(check.problems.size() - kNamedInReport) + " more";
    return out + " (reinstall the game, or use --resources DIR)";
}

}  // namespace runner
