#include "engine/core/services/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace engine {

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

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
