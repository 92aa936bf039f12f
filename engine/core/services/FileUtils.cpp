#include "engine/core/services/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace engine {

FileStamp FileStamp::of(const struct ::stat& st) {
    const auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(std::vector<std::string> roots) {
    for (auto& r : roots)
        if (!r.empty() && r.back() != '/') r += '/';
    roots_ = std::move(roots);
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isFileExist(name) ? name : std::string();
    for (const auto& root : roots_) {
        std::string candidate = root + name;
        if (isFileExist(candidate)) return candidate;
    }
    return {};
}

void FileUtils::setWritablePath(std::string folder) {
    if (folder.empty()) folder = "./";
    if (folder.back() != '/') folder += '/';
    std::error_code ec;
    fs::create_directories(folder, ec);
    writable_ = std::move(folder);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

namespace {

// The file a write lands in: a symbolic link is written through to what it
// names (a store kept elsewhere and linked in stays the one that is updated).
fs::path landingPlace(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path target = fs::weakly_canonical(path, ec);
    return ec ? path : target;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int FileUtils::createExclusively(const std::string& path, unsigned mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes, bool lasting) {
    const fs::path target = landingPlace(path);
    // The replacement keeps the permissions of the file it replaces.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A name nobody holds, created by us alone: a file or link planted under
    // a guessable name is passed over, never written through.
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        fd = createExclusively(temp, replacing ? (old.st_mode & 07777) : 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    // On disk before it takes the name: a power cut after the rename must not
    // leave an empty store where the old one was.
    bool ok = writeAll(fd, bytes) && (!lasting || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!lasting) return true;
    // The rename itself is made to last too.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileUtils::writeNewFile(const std::string& path, const std::string& bytes, bool& taken) {
    taken = false;
    // Whole under a name of its own first, then linked in: link(2) fails
    // rather than replaces when the name was taken meanwhile.
    static std::atomic<unsigned> serial{0};
    const std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const int fd = createExclusively(temp, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    const bool placed = ok && ::link(temp.c_str(), path.c_str()) == 0;
    taken = !placed && ok && errno == EEXIST;
    ::unlink(temp.c_str());
    return placed;
}

}  // namespace engine
