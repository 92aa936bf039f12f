// The soak's memory: a thousand scene switches with work pending at each
// (a level's advert unanswered and a tool held, the photo's capture still
// being written), the resident memory and the live objects sampled on the
// level map at 0, 100, 500 and 1000 switches. Run by hand:
//   ./build/bench/soak_bench
// The figure to hold is rss_growth_mb, the memory gained from the 100th
// switch to the 1000th (the first hundred fill the caches).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Soak.h"

namespace {

void BM_ThousandSwitches(benchmark::State& state) {
    for (auto _ : state) {
        Soak soak;
        std::string why;
        double rssAt100 = 0;
        auto sample = [&](const char* at) {
            const double mb = static_cast<double>(Soak::residentBytes()) / (1024.0 * 1024.0);
            const LiveCounts c = soak.count();
            state.counters[std::string("rss_mb_") + at] = mb;
            state.counters[std::string("nodes_") + at] = static_cast<double>(c.nodes);
            std::fprintf(stderr, "soak: %4zu switches: %.1f MB resident; %s\n", soak.switches(), mb,
                         describe(c).c_str());
            return mb;
        };
        sample("0");
        for (std::size_t next : {100u, 500u, 1000u}) {
            while (soak.switches() < next) {
                if (!soak.round(why)) {
                    state.SkipWithError(why.c_str());
                    return;
                }
            }
            const double mb = sample(std::to_string(next).c_str());
            if (next == 100) rssAt100 = mb;
            if (next == 1000) state.counters["rss_growth_mb"] = mb - rssAt100;
        }
    }
}
BENCHMARK(BM_ThousandSwitches)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
