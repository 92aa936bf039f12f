#pragma once
// A folder of a test's own: made fresh under the system's temporary folder
// with a name no other run can have (mkdtemp), and removed when it goes.
// Two suites running at once on one machine never see each other's files.
#include <stdlib.h>

#include <cctype>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchDir {
public:
    explicit ScratchDir(const std::string& label) {
        std::string name = "clinic-";
        for (char c : label) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::string& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};
