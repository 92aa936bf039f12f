/*
 * Decides, before a run writes its outputs, whether one of them would land on a protected file or
 * inside a protected folder. The guard is first told what to protect; refusal then compares places
 * on disk rather than spellings, and returns the reason, or an empty string when there is none.
 * refusedOutput puts the event log and then each shot and tree of the script to it, and stops at
 * the first reason.
 */
#include "tools/OutputPaths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace runner {

namespace fs = std::filesystem;

namespace {

// A place on disk: the file or folder itself when it is there, else the path
// it would be made at, with every link and ".." on the way resolved.
struct Place {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    fs::path resolved;
};

// weakly_canonical resolves the part of the path that exists and tidies the rest, so an output not
// yet made can be compared too; on an error the path is only tidied as text.
Place placeOf(const fs::path& path) {
    Place p;
    std::error_code ec;
    p.resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) p.resolved = fs::absolute(path, ec).lexically_normal();
    struct stat st {};
    // stat follows links, as every write of an output does.
    if (::stat(path.c_str(), &st) == 0) {
        p.exists = true;
        p.dev = st.st_dev;
        p.ino = st.st_ino;
    }
    return p;
}

bool same(const Place& a, const Place& b) {
    // Device and inode match two names of one file, hard links included. A place that exists never
    // equals one that does not.
    if (a.exists && b.exists) return a.dev == b.dev && a.ino == b.ino;
    return !a.exists && !b.exists && a.resolved == b.resolved;
}

// Whether `folder` is `inner` or holds it at any depth.
bool holds(const Place& folder, const fs::path& inner) {
    for (fs::path at = inner; !at.empty(); at = at.parent_path()) {
        if (same(folder, placeOf(at))) return true;
        if (!folder.exists && at == folder.resolved) return true;
        // The parent of the root is the root itself, so without this stop the climb would never
        // end.
        if (at == at.root_path()) break;
    }
    return false;
}

}  // namespace

void OutputGuard::protectFile(const std::string& path, const std::string& what) {
    if (!path.empty()) files_.push_back({path, what});
}

void OutputGuard::protectFolder(std::function<std::string()> path, const std::string& what) {
    folderSources_.emplace_back(std::move(path), what);
}

std::string OutputGuard::refusal(const std::string& path) const {
    if (path.empty()) return {};
    const Place out = placeOf(path);
    for (const auto& file : files_)
        if (same(placeOf(file.path), out)) return "would overwrite " + file.what + " '" + file.path + "'";
    // The folder sources are asked once, on the first check that gets past the files, and their
    // answers are kept; folders must therefore be registered before that.
    if (!foldersKnown_) {
        for (const auto& [source, what] : folderSources_)
            if (std::string folder = source(); !folder.empty()) folders_.push_back({folder, what});
        foldersKnown_ = true;
    }
    // The folder the output is written in, and where a link there leads.
    std::error_code ec;
    const fs::path given = fs::absolute(path, ec).lexically_normal();
    for (const auto& folder : folders_) {
        const Place where = placeOf(folder.path);
        // Both ends of a link count: a link in /tmp leading into the pack is caught by where it
        // leads, and one in the pack leading to /tmp by the folder it stands in.
        if (holds(where, placeOf(given.parent_path()).resolved) || holds(where, out.resolved))
            return "would write into " + folder.what + " '" + folder.path + "'";
    }
    return {};
}

std::string refusedOutput(const OutputGuard& guard, const std::string& eventLog, const std::string& scriptName,
                          const std::vector<Command>& script) {
    if (std::string why = guard.refusal(eventLog); !why.empty()) return "the event log '" + eventLog + "' " + why;
    for (const Command& c : script) {
        if (c.kind != Command::Kind::Shot && c.kind != Command::Kind::Tree) continue;
        if (std::string why = guard.refusal(c.text); !why.empty())
            return scriptName + ":" + std::to_string(c.line) + ": " +
                   (c.kind == Command::Kind::Shot ? "shot '" : "tree '") + c.text + "' " + why;
    }
    return {};
}

std::string refusedOutput(const RunnerOptions& opt, const std::vector<Command>& script, const std::string& store,
                          std::function<std::string()> gallery) {
    OutputGuard guard;
    guard.protectFile(opt.script, "the script");
    guard.protectFile(store, "the settings store");
    guard.protectFolder(std::move(gallery), "the gallery");
    guard.protectFolder([pack = opt.resources] { return pack; }, "the resource pack");
    return refusedOutput(guard, opt.events, opt.script, script);
}

}  // namespace runner
