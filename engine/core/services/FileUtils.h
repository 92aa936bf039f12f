#pragma once
// Where files are: the resource search path (pictures and sounds by relative
// path) and the app's writable folder (settings, captures).
#include <optional>
#include <string>
#include <vector>

struct stat;

namespace engine {

// What the file system says of a file. While all of these stay the same it
// is the same file, unchanged: a rename over it gives a new inode, a write
// in place a new change time.
struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long writtenNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
    static FileStamp of(const struct ::stat& st);
};

class FileUtils {
public:
    static FileUtils& instance();

    void setSearchPaths(std::vector<std::string> roots);
    const std::vector<std::string>& searchPaths() const { return roots_; }

    // The full path of a resource: an absolute path that exists is itself,
    // otherwise the first search root holding it; "" when nowhere.
    std::string fullPathFor(const std::string& name) const;
    bool isFileExist(const std::string& path) const;

    // Always ends with '/'; the folder is created on first use.
    void setWritablePath(std::string folder);
    const std::string& writablePath() const { return writable_; }

    static std::optional<std::string> readFile(const std::string& path);
    // Writes beside the target and renames over it, so a reader sees the old
    // file or the new one and never half of one. The new file is flushed to
    // disk before the rename, its temporary name is created exclusively (a
    // planted file or link there is passed over), and a target that is a
    // symbolic link is written through to the file it names. A file that is
    // only a cache, whose loss or damage costs time and nothing else, may
    // skip the flushes (`lasting` false): they cost milliseconds a write.
    static bool writeFileAtomically(const std::string& path, const std::string& bytes, bool lasting = true);
    // open(2) for writing a file that must not exist yet, not even as a
    // link; -1 (errno set) otherwise.
    static int createExclusively(const std::string& path, unsigned mode = 0666);
    // Puts a whole new file at path, never replacing one: false when it could
    // not, with `taken` true when the name already held something.
    static bool writeNewFile(const std::string& path, const std::string& bytes, bool& taken);

private:
    std::vector<std::string> roots_;
    std::string writable_ = "./";
};

}  // namespace engine
