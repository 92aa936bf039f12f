#include "tools/PackCheck.h"

#include <jansson.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cstdio>
#include <optional>

#include "engine/core/render/Texture.h"
#include "engine/core/services/FileUtils.h"
#include "tools/PngData.h"

namespace runner {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNamedInReport = 12;

// An MP3 starts with an ID3 tag or a frame's sync bits.
bool looksLikeMp3(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[3] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
}

// The size the manifest records for a picture, when it records one.
struct Recorded {
    bool known = false;
    long long width = 0, height = 0;
};

Recorded recordedSize(json_t* entry) {
    json_t* size = json_object_get(entry, "size");
    Recorded r;
    if (json_array_size(size) != 2 || !json_is_integer(json_array_get(size, 0)) ||
        !json_is_integer(json_array_get(size, 1)))
        return r;
    r.known = true;
    r.width = json_integer_value(json_array_get(size, 0));
    r.height = json_integer_value(json_array_get(size, 1));
    return r;
}

// Pictures whose data was inflated whole before: "name<TAB>fingerprint" lines.
using Memo = std::set<std::string>;
constexpr const char* kMemoHeader = "clinic-day pictures inflated whole 1";

std::string memoLine(const std::string& name, std::uint64_t fingerprint) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fingerprint));
    return name + "\t" + hex;
}

Memo readMemo(const std::string& file) {
    Memo memo;
    const auto text = file.empty() ? std::nullopt : engine::FileUtils::readFile(file);
    if (!text || !text->starts_with(std::string(kMemoHeader) + "\n")) return memo;
    std::istringstream in(*text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) memo.insert(line);
    return memo;
}

std::string pictureProblem(const fs::path& file, const std::string& name, const Recorded& recorded, const Memo& memo,
                           Memo& whole) {
    int w = 0, h = 0;
    if (std::string why = engine::pngProblem(file.string(), w, h); !why.empty()) return why;
    // A picture far larger than the one the game was made with (a 16384 ×
    // 16384 stand-in) would cost gigabytes on the way to the map.
    if (recorded.known && (w != recorded.width || h != recorded.height))
        return "is " + std::to_string(w) + " x " + std::to_string(h) + ", the manifest says " +
               std::to_string(recorded.width) + " x " + std::to_string(recorded.height);
    const auto bytes = engine::FileUtils::readFile(file.string());
    if (!bytes) return "cannot be read";
    std::uint64_t fingerprint = 0;
    if (std::string why = pngDataProblem(*bytes, false, &fingerprint); !why.empty()) return why;
    const std::string line = memoLine(name, fingerprint);
    if (!memo.contains(line))
        if (std::string why = pngDataProblem(*bytes, true); !why.empty()) return why;
    whole.insert(line);
    return {};
}

std::string problemOf(const fs::path& folder, const std::string& name, const Recorded& recorded, const Memo& memo,
                      Memo& whole) {
    std::error_code ec;
    const fs::path file = folder / name;
    const auto status = fs::status(file, ec);
    if (!fs::exists(status)) return "is missing";
    if (!fs::is_regular_file(status)) return "is not a file";
    if (fs::file_size(file, ec) == 0) return "is empty";
    if (name.ends_with(".png")) return pictureProblem(file, name, recorded, memo, whole);
    if (name.ends_with(".mp3") && !looksLikeMp3(file)) return "is not an MP3";
    std::ifstream readable(file, std::ios::binary);
    return readable ? "" : "cannot be read";
}

}  // namespace

PackCheck checkPack(const std::string& folder, const std::string& memoFile) {
    PackCheck check;
    const fs::path manifest = fs::path(folder) / kPackManifest;
    std::error_code ec;
    if (!fs::is_regular_file(manifest, ec)) return check;
    check.hasManifest = true;
    json_error_t error;
    json_t* root = json_load_file(manifest.c_str(), 0, &error);
    if (!root) {
        check.problems.push_back(std::string(kPackManifest) + " cannot be read (line " + std::to_string(error.line) +
                                 ": " + error.text + ")");
        return check;
    }
    const Memo memo = readMemo(memoFile);
    Memo whole;
    for (const char* section : {"pictures", "sounds"}) {
        json_t* list = json_object_get(root, section);
        for (std::size_t i = 0; i < json_array_size(list); ++i) {
            json_t* entry = json_array_get(list, i);
            json_t* path = json_object_get(entry, "path");
            if (!json_is_string(path)) continue;
            ++check.files;
            const std::string name = json_string_value(path);
            if (std::string why = problemOf(folder, name, recordedSize(entry), memo, whole); !why.empty()) check.problems.push_back(name + " " + why);
        }
    }
    json_decref(root);
    // Written only when it says something new; a memo that cannot be written costs time, nothing else.
    if (!memoFile.empty() && whole != memo) {
        std::string text = std::string(kMemoHeader) + "\n";
        for (const auto& line : whole) text += line + "\n";
        engine::FileUtils::writeFileAtomically(memoFile, text);
    }
    if (check.files == 0) check.problems.push_back(std::string(kPackManifest) + " names no pictures or sounds");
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
