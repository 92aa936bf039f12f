// Fuzzes the settings store's reader with whatever a damaged, foreign or
// hand-edited file may hold. Besides crashes and sanitizer reports, it stops
// on a broken promise:
//   - whatever was read is kept: after the game's next write the store reads
//     back with every key and value it had, and the new one;
//   - the game's own file is never damaged: read back, it is not set aside;
//   - a damaged file is set aside before anything overwrites it, byte for
//     byte as it was found.
// Needs: clang with libFuzzer, AddressSanitizer and UBSan (fuzz/run.sh).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/services/FileUtils.h"
#include "engine/core/services/Settings.h"
#include "engine/core/base/Trace.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "settings fuzzer: broken promise: %s\n", promise);
    std::abort();
}

void require(bool ok, const char* promise) {
    if (!ok) broken(promise);
}

// A folder of this run's own, removed at exit.
struct Scratch {
    Scratch() {
        // Every input is a few small writes and renames: in memory where the system has a place for it.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "clinic-settings-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) broken("a scratch folder can be made");
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> out;
    const Settings& s = Settings::instance();
    for (const auto& key : s.keys())
        out[key] = s.getString(key, "\x01no string") + "|" + (s.getBool(key, false) ? "t" : "f") +
                   (s.getBool(key, true) ? "t" : "f");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    static bool quiet = [] {
        setenv("CLINIC_QUIET_LOG", "1", 1);
        return true;
    }();
    (void)quiet;
    const fs::path file = scratch.path / "settings.txt", aside = scratch.path / "settings.txt.damaged";
    std::error_code ec;
    fs::remove(aside, ec);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string said;
    engine::Trace::setSink([&](const std::string&, const engine::TraceFields& fields) {
        for (const auto& [k, v] : fields)
            if (k == "text") said += std::get<std::string>(v) + "\n";
    });
    engine::resetLogOnce();
    Settings& settings = Settings::instance();
    settings.open(file.string());
    const auto before = snapshot();
    if (fs::exists(aside)) {
        const auto copy = engine::FileUtils::readFile(aside.string());
        require(copy && *copy == bytes, "a damaged file is set aside as it was found");
    }

    settings.setBool("fuzz probe", true);
    said.clear();
    engine::resetLogOnce();
    settings.open(file.string());
    require(said.empty(), "the game's own file reads back without a word");
    auto after = snapshot();
    require(after.erase("fuzz probe") == 1, "the new key is kept");
    auto expected = before;
    expected.erase("fuzz probe");
    require(after == expected, "every key and value read is kept by the next write");
    engine::Trace::setSink(nullptr);
    return 0;
}
