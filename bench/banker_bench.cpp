/*
 * Times CalculateBankers on a valid pair, an invalid one and all million pairs of draws. The
 * global operator new is replaced to count allocations; the first two benchmarks read the counter
 * before their loop and report the growth per call.
 */
#include "banker/banker.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Counts heap allocations, so the figures show whether a call allocates at all.
std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    // Relaxed is enough: only the total matters, and no other data depends on its order.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new must not, so a size of 0 asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// Memory comes from malloc above, so both forms of delete must give it back with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void ReportAllocations(benchmark::State& state, long long before) {
    // kAvgIterations divides by the iterations: 12 allocations in 4 of them show as 3.
    state.counters["allocs/call"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_CalculateValid(benchmark::State& state) {
    const long long before = allocations.load();
    for (auto _ : state) {
        banker::BankerResult r = banker::CalculateBankers("080", "043");
        benchmark::DoNotOptimize(r);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_CalculateValid);

void BM_CalculateInvalid(benchmark::State& state) {
    const long long before = allocations.load();
    for (auto _ : state) {
        try {
            // The first draw is lifted before the 'a' throws, so the time covers that work, the
            // throw and the catch.
            benchmark::DoNotOptimize(banker::CalculateBankers("080", "4a1"));
        } catch (const banker::InvalidDraw&) {
        }
    }
    ReportAllocations(state, before);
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
                // Using both results keeps the compiler from dropping the calls.
                checksum += static_cast<unsigned>(r.Gold[0] + r.Silver[0]);
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
    // Each iteration covers a million pairs, so the item rate is pairs per second.
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_AllDrawPairs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
