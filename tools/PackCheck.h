#pragma once
// The resource pack checked against its manifest before the game starts: a
// level whose picture is missing can never be finished, so an install with a
// file missing, empty, cut short or not a picture at all is refused with the
// list, instead of leaving a child stuck on a level.
//
// Checked in full, a file is: there, a regular file, not empty, and an MP3
// or a PNG of exactly the size the manifest records whose chunks' CRCs are
// right and whose image data inflates whole. That reads and inflates the
// whole pack (tens of megabytes), so it is done on several threads, and a
// file found whole is remembered in the memo (`<writable>/pack-checked.txt`)
// by what the file system says of it: device, inode, size, and the times of
// its last write and last change to the nanosecond. A later start only
// stats each file and compares: a file replaced by an install (a new inode
// and change time, whatever size and write time it was given) or written in
// place (a new change time, which no program can set back) is checked in
// full again, and so is every file when the memo is missing, torn, damaged
// or of another version: it is sealed with a CRC and trusted whole or not at
// all. A file whose last change lies within a second of the check is checked
// but not remembered, so a write in the same clock tick as the check cannot
// hide behind an unchanged time.
//
// What a remembered start no longer catches: damage that leaves all of that
// unchanged, which no ordinary write can do: a disk or file system that
// corrupts data underneath (bit rot, a bad sector, a raw write to the
// device), a file system that does not keep inodes or change times, the
// system clock set back by more than a second between a change and the next
// check, or someone who forges the memo (the writable folder is the user's
// own; the seal is against accidents, not against them). Removing the memo
// has the next start check everything again.
#include <set>
#include <string>
#include <vector>

namespace runner {

// The manifest's name inside the pack, installed beside the pictures and sounds.
inline constexpr const char* kPackManifest = "manifest.json";

struct PackCheck {
    bool hasManifest = false;
    std::size_t files = 0;              // named by the manifest
    std::size_t read = 0;               // of those, read and checked in full this time; the rest matched the memo
    std::vector<std::string> problems;  // "scene1/bg.png is missing", … in the manifest's order
};

// Checks the pack in `folder` against its manifest, remembering in `memoFile`
// (when given) the files found whole, as above.
PackCheck checkPack(const std::string& folder, const std::string& memoFile = {});

// One line for the runner's refusal: how many files, and the first few by name.
std::string packReport(const std::string& folder, const PackCheck& check);

}  // namespace runner
