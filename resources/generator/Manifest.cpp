/*
 * Reads the JSON manifest into lists of pictures and sounds, checking each entry and throwing at
 * the first bad one. The constructor goes through the sounds twice: once to gather spoken words by
 * path, and again, after the pictures, to build the sound entries. In between, putWordsIn rewrites
 * the picture recipes inside the JSON tree, replacing references to spoken lines with their words.
 * The entries point into that tree, which the Manifest owns.
 */
#include "Manifest.h"

#include <map>
#include <set>
#include <stdexcept>

namespace respack {

namespace {
// A missing key and a value that is not a string both come back as "", so callers test for
// emptiness alone.
std::string text(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    return json_is_string(v) ? json_string_value(v) : "";
}
// The k-th sentence of a line: sentences end in ". ", "! " or "? ".
std::string sentence(const std::string& words, size_t k) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const bool end = (words[i] == '.' || words[i] == '!' || words[i] == '?') &&
                         (i + 1 == words.size() || words[i + 1] == ' ');
        if (!end) continue;
        // A full stop is dropped but "!" and "?" are kept: "Open wide. Well done!" gives "Open
        // wide" and "Well done!". A dot inside "2.5" ends nothing, as no space follows it.
        parts.push_back(words.substr(start, words[i] == '.' ? i - start : i + 1 - start));
        start = i + 2;
    }
    if (start < words.size()) parts.push_back(words.substr(start));
    if (k >= parts.size()) throw std::runtime_error("line \"" + words + "\" has no sentence " + std::to_string(k));
    return parts[k];
}

// Replaces every {"say": …} inside a recipe with the line's words.
void putWordsIn(json_t* value, const std::map<std::string, std::string>& lines, const std::string& where) {
    // Returns a new string that the caller must hand over to the tree, or null when v is not a
    // reference and has to be searched further. Without an integer "part" the whole line is used.
    auto resolved = [&](json_t* v) -> json_t* {
        const json_t* say = json_object_get(v, "say");
        if (!json_is_string(say)) return nullptr;
        auto line = lines.find(json_string_value(say));
        if (line == lines.end()) throw std::runtime_error(where + ": says " + json_string_value(say) + ", which is no spoken line");
        const json_t* part = json_object_get(v, "part");
        return json_string(json_is_integer(part) ? sentence(line->second, size_t(json_integer_value(part))).c_str()
                                                 : line->second.c_str());
    };
    if (json_is_object(value)) {
        const char* key;
        json_t* v;
        json_object_foreach(value, key, v) {
            // The set call takes over the new string and frees the old value, so v must not be
            // used after it. Replacing the value of an existing key does not disturb the
            // iteration.
            if (json_t* words = resolved(v)) json_object_set_new(value, key, words);
            else putWordsIn(v, lines, where);
        }
    } else if (json_is_array(value)) {
        for (size_t i = 0; i < json_array_size(value); ++i) {
            json_t* v = json_array_get(value, i);
            if (json_t* words = resolved(v)) json_array_set_new(value, i, words);
            else putWordsIn(v, lines, where);
        }
    }
}

}  // namespace

Manifest::Manifest(const std::string& file) {
    json_error_t error;
    root_ = json_load_file(file.c_str(), 0, &error);
    if (!root_)
        throw std::runtime_error(file + ":" + std::to_string(error.line) + ": " + error.text);

    std::set<std::string> seen;
    // Pictures and sounds share one set of paths, so a sound cannot reuse a picture's path either.
    auto claim = [&](const std::string& path) {
        if (path.empty()) throw std::runtime_error(file + ": an entry has no path");
        if (!seen.insert(path).second) throw std::runtime_error(file + ": path listed twice: " + path);
    };

    // Spoken lines first, so that the pictures can show their words.
    std::map<std::string, std::string> lines;
    const json_t* sounds = json_object_get(root_, "sounds");
    for (size_t i = 0; i < json_array_size(sounds); ++i) {
        const json_t* e = json_array_get(sounds, i);
        if (!text(e, "text").empty()) lines[text(e, "path")] = text(e, "text");
    }

    const json_t* pictures = json_object_get(root_, "pictures");
    for (size_t i = 0; i < json_array_size(pictures); ++i) {
        const json_t* e = json_array_get(pictures, i);
        PictureEntry p;
        p.path = text(e, "path");
        claim(p.path);
        const json_t* size = json_object_get(e, "size");
        // A missing or non-numeric size reads as 0 and fractions are cut off, so the check below
        // catches absent sizes too.
        p.w = int(json_number_value(json_array_get(size, 0)));
        p.h = int(json_number_value(json_array_get(size, 1)));
        if (p.w <= 0 || p.h <= 0) throw std::runtime_error(file + ": bad size for " + p.path);
        p.draw = json_object_get(e, "draw");
        if (!json_is_object(p.draw)) throw std::runtime_error(file + ": no draw recipe for " + p.path);
        // Changes the recipe in place, so p.draw, which points to the same object, sees the words.
        putWordsIn(json_object_get(e, "draw"), lines, file + ": " + p.path);
        p.description = text(e, "desc");
        pictures_.push_back(std::move(p));
    }

    for (size_t i = 0; i < json_array_size(sounds); ++i) {
        const json_t* e = json_array_get(sounds, i);
        SoundEntry s;
        s.path = text(e, "path");
        claim(s.path);
        s.synth = json_object_get(e, "synth");
        if (!json_is_object(s.synth)) throw std::runtime_error(file + ": no synth recipe for " + s.path);
        s.text = text(e, "text");
        s.description = text(e, "desc");
        sounds_.push_back(std::move(s));
    }
}

// Frees the tree, and with it every recipe that the entries' draw and synth pointers refer to.
Manifest::~Manifest() { json_decref(root_); }

}  // namespace respack
