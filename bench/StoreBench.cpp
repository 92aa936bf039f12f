// What keeping a family's files safe costs: a setting changed on the
// engine's thread (the write itself is the store's writer thread's), the
// whole write of a large store, and the resource pack's check at start-up,
// cold (every picture inflated) and warm (remembered by content).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/services/Settings.h"
#include "tools/PackCheck.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "clinic-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
        Settings::instance().open("");
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A store of about `megabytes` MB: many kept texts besides the two switches.
void writeStore(const fs::path& file, int megabytes) {
    std::ofstream out(file, std::ios::binary);
    out << "clinic-day settings 1\nisMuteOnOff\tb:false\nisSoundMute\tb:false\n";
    const std::string value(1000, 'x');
    for (long i = 0; i < megabytes * 1000L; ++i) out << "text" << i << "\ts:" << value << "\n";
}

// Arg: the store's size in MB. Timed: the change as the engine's thread sees
// it (untilOnDisk false), or the change and its whole merged write (true).
void BM_SettingChanged(benchmark::State& state, bool untilOnDisk) {
    Scratch scratch;
    const fs::path file = scratch.path / "settings.txt";
    writeStore(file, static_cast<int>(state.range(0)));
    Settings::instance().open(file.string());
    bool on = false;
    for (auto _ : state) {
        Settings::instance().setBool("isSoundMute", on = !on);
        if (!untilOnDisk) state.PauseTiming();
        Settings::instance().flush();
        if (!untilOnDisk) state.ResumeTiming();
    }
}

void BM_PackCheck(benchmark::State& state, bool remembered) {
    Scratch scratch;
    const std::string memo = (scratch.path / "pack-checked.txt").string();
    // The memo a first start leaves, made untimed.
    if (remembered) runner::checkPack(CLINIC_BENCH_RESOURCES, memo);
    for (auto _ : state) {
        if (!remembered) {
            state.PauseTiming();
            fs::remove(memo);
            state.ResumeTiming();
        }
        const auto check = runner::checkPack(CLINIC_BENCH_RESOURCES, memo);
        if (!check.problems.empty()) state.SkipWithError(check.problems.front().c_str());
        state.counters["files_read"] = static_cast<double>(check.read);
    }
}

}  // namespace

// Each change is written in full between timings: a fixed count keeps the
// untimed writes from running for ever while microseconds are measured.
BENCHMARK_CAPTURE(BM_SettingChanged, on_the_engine_thread, false)
    ->Arg(0)->Arg(47)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingChanged, until_on_disk, true)
    ->Arg(0)->Arg(47)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackCheck, cold, false)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackCheck, remembered, true)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
