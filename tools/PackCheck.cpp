#include "tools/PackCheck.h"

#include <jansson.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/render/Texture.h"

namespace runner {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNamedInReport = 12;

// Every PNG ends with the same empty IEND chunk; a copy cut off anywhere lacks it.
bool endsWhole(const fs::path& file) {
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size < static_cast<std::streamoff>(sizeof kEnd)) return false;
    unsigned char tail[sizeof kEnd];
    in.seekg(size - static_cast<std::streamoff>(sizeof tail));
    return in.read(reinterpret_cast<char*>(tail), sizeof tail) && std::equal(std::begin(kEnd), std::end(kEnd), tail);
}

// An MP3 starts with an ID3 tag or a frame's sync bits.
bool looksLikeMp3(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[3] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
}

std::string problemOf(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    const fs::path file = folder / name;
    const auto status = fs::status(file, ec);
    if (!fs::exists(status)) return "is missing";
    if (!fs::is_regular_file(status)) return "is not a file";
    if (fs::file_size(file, ec) == 0) return "is empty";
    if (name.ends_with(".png")) {
        int w = 0, h = 0;
        std::string why = engine::pngProblem(file.string(), w, h);
        if (why.empty() && !endsWhole(file)) why = "is cut short";
        return why;
    }
    if (name.ends_with(".mp3") && !looksLikeMp3(file)) return "is not an MP3";
    std::ifstream readable(file, std::ios::binary);
    return readable ? "" : "cannot be read";
}

}  // namespace

PackCheck checkPack(const std::string& folder) {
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
    for (const char* section : {"pictures", "sounds"}) {
        json_t* list = json_object_get(root, section);
        for (std::size_t i = 0; i < json_array_size(list); ++i) {
            json_t* path = json_object_get(json_array_get(list, i), "path");
            if (!json_is_string(path)) continue;
            ++check.files;
            const std::string name = json_string_value(path);
            if (std::string why = problemOf(folder, name); !why.empty()) check.problems.push_back(name + " " + why);
        }
    }
    json_decref(root);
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
