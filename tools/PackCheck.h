#pragma once
// The resource pack checked against its manifest before the game starts: a
// level whose picture is missing can never be finished, so an install with a
// file missing, empty, cut short or not a picture at all is refused with the
// list, instead of leaving a child stuck on a level.
#include <set>
#include <string>
#include <vector>

namespace runner {

// The manifest's name inside the pack, installed beside the pictures and sounds.
inline constexpr const char* kPackManifest = "manifest.json";

struct PackCheck {
    bool hasManifest = false;
    std::size_t files = 0;              // named by the manifest
    std::vector<std::string> problems;  // "scene1/bg.png is missing", … in the manifest's order
};

// Every picture is held to the size its manifest records and its chunks'
// CRCs are checked at every start; the costly part, inflating its image data,
// is done once per content: the pictures found whole are remembered in
// `memoFile` (when given) by name and fingerprint, so a changed file is
// inflated again and an unchanged pack starts in a few milliseconds.
PackCheck checkPack(const std::string& folder, const std::string& memoFile = {});

// One line for the runner's refusal: how many files, and the first few by name.
std::string packReport(const std::string& folder, const PackCheck& check);

}  // namespace runner
