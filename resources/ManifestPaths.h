// Every path named in the resource manifest, for tests that check the scenes'
// own tables of pictures and sounds against the pack:
//
//   #include "ManifestPaths.h"
//   auto paths = clinic::manifestPaths(CLINIC_RESOURCE_MANIFEST);
//   EXPECT_TRUE(paths.contains("scene1/bg.png"));
//
// Link the CMake target `resource_manifest_paths`: it brings this folder,
// Jansson, and the definitions CLINIC_RESOURCE_MANIFEST (the manifest file)
// and CLINIC_RESOURCE_DIR (the generated pack).
#pragma once

#include <jansson.h>

#include <set>
#include <stdexcept>
#include <string>

namespace clinic {

// Pictures and sounds alike. Throws std::runtime_error when the manifest
// cannot be read.
inline std::set<std::string> manifestPaths(const std::string& manifestFile) {
    json_error_t error;
    json_t* root = json_load_file(manifestFile.c_str(), 0, &error);
    if (!root)
        throw std::runtime_error(manifestFile + ":" + std::to_string(error.line) + ": " + error.text);
    std::set<std::string> paths;
    for (const char* section : {"pictures", "sounds"}) {
        json_t* list = json_object_get(root, section);
        for (size_t i = 0; i < json_array_size(list); ++i) {
            json_t* path = json_object_get(json_array_get(list, i), "path");
            if (json_is_string(path)) paths.insert(json_string_value(path));
        }
    }
    json_decref(root);
    return paths;
}

}  // namespace clinic
