/*
 * Answers a sound's path with its words, from a table built out of the pack's manifest.json. The
 * table is kept between calls together with the manifest path it came from, and is read again only
 * when that path changes.
 */
#include "toolkit/VoiceLines.h"

#include <jansson.h>

#include <map>
#include <optional>

#include "engine/core/services/FileUtils.h"

namespace voice {

namespace {

using Table = std::map<std::string, std::string>;

// The table of the pack in use, and the manifest it was read from.
struct Cache {
    std::string manifest;
    Table lines;
};

Table read(const std::string& full) {
    Table table;
    const auto text = full.empty() ? std::nullopt : engine::FileUtils::readFile(full);
    if (!text) return table;
    json_error_t error;
    json_t* root = json_loadb(text->data(), text->size(), 0, &error);
    // When the text does not parse, root is null; jansson then gives a null list of size 0, so the
    // table stays empty.
    const json_t* lines = json_object_get(root, "sounds");  // a line is a sound with words
    for (size_t i = 0; i < json_array_size(lines); ++i) {
        const json_t* line = json_array_get(lines, i);
        const json_t* path = json_object_get(line, "path");
        const json_t* words = json_object_get(line, "text");
        // Sounds without words are passed over, and a path listed twice keeps its later words.
        if (json_is_string(path) && json_is_string(words)) table[json_string_value(path)] = json_string_value(words);
    }
    json_decref(root);
    return table;
}

}  // namespace

std::string wordsOf(const std::string& path) {
    static std::optional<Cache> cache;
    const std::string manifest = engine::FileUtils::instance().fullPathFor("manifest.json");
    if (!cache || cache->manifest != manifest) cache = Cache{manifest, read(manifest)};
    auto it = cache->lines.find(path);
    return it == cache->lines.end() ? std::string() : it->second;
}

}  // namespace voice
