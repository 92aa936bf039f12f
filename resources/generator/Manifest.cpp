#include "Manifest.h"

#include <set>
#include <stdexcept>

namespace respack {

namespace {
std::string text(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    return json_is_string(v) ? json_string_value(v) : "";
}
}  // namespace

Manifest::Manifest(const std::string& file) {
    json_error_t error;
    root_ = json_load_file(file.c_str(), 0, &error);
    if (!root_)
        throw std::runtime_error(file + ":" + std::to_string(error.line) + ": " + error.text);

    std::set<std::string> seen;
    auto claim = [&](const std::string& path) {
        if (path.empty()) throw std::runtime_error(file + ": an entry has no path");
        if (!seen.insert(path).second) throw std::runtime_error(file + ": path listed twice: " + path);
    };

    const json_t* pictures = json_object_get(root_, "pictures");
    for (size_t i = 0; i < json_array_size(pictures); ++i) {
        const json_t* e = json_array_get(pictures, i);
        PictureEntry p;
        p.path = text(e, "path");
        claim(p.path);
        const json_t* size = json_object_get(e, "size");
        p.w = int(json_number_value(json_array_get(size, 0)));
        p.h = int(json_number_value(json_array_get(size, 1)));
        if (p.w <= 0 || p.h <= 0) throw std::runtime_error(file + ": bad size for " + p.path);
        p.draw = json_object_get(e, "draw");
        if (!json_is_object(p.draw)) throw std::runtime_error(file + ": no draw recipe for " + p.path);
        p.description = text(e, "desc");
        pictures_.push_back(std::move(p));
    }

    const json_t* sounds = json_object_get(root_, "sounds");
    for (size_t i = 0; i < json_array_size(sounds); ++i) {
        const json_t* e = json_array_get(sounds, i);
        SoundEntry s;
        s.path = text(e, "path");
        claim(s.path);
        s.synth = json_object_get(e, "synth");
        if (!json_is_object(s.synth)) throw std::runtime_error(file + ": no synth recipe for " + s.path);
        s.description = text(e, "desc");
        sounds_.push_back(std::move(s));
    }
}

Manifest::~Manifest() { json_decref(root_); }

}  // namespace respack
