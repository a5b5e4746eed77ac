#include "banker/banker.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_CalculateValid(benchmark::State& state) {
    for (auto _ : state) {
        banker::BankerResult r = banker::CalculateBankers("080", "043");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CalculateValid);

void BM_CalculateInvalid(benchmark::State& state) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(banker::CalculateBankers("080", "4a1"));
        } catch (const banker::InvalidDraw&) {
        }
    }
}
BENCHMARK(BM_CalculateInvalid);

void BM_AllDrawPairs(benchmark::State& state) {
    char draws[1000][4];
    for (int i = 0; i < 1000; ++i)
        std::snprintf(draws[i], sizeof draws[i], "%03d", i);
    for (auto _ : state) {
        unsigned checksum = 0;
        for (const auto& previous : draws) {
            for (const auto& current : draws) {
                const banker::BankerResult r = banker::CalculateBankers(previous, current);
                checksum += static_cast<unsigned>(r.Gold[0] + r.Silver[0]);
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_AllDrawPairs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
