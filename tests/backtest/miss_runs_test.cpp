// The longest miss run's law against every sequence of hits and misses, and its range.
#include "backtest/miss_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// P(longest run of misses == L) for every L, by listing all 2^n sequences.
std::vector<double> BruteForceLaw(int n, double chance) {
    std::vector<double> law(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::uint32_t bits = 0; bits < (1u << n); ++bits) {
        double probability = 1;
        int run = 0;
        int longest = 0;
        for (int i = 0; i < n; ++i) {
            const bool hit = (bits >> i & 1u) != 0;
            probability *= hit ? chance : 1 - chance;
            run = hit ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        law[static_cast<std::size_t>(longest)] += probability;
    }
    return law;
}

TEST(MissRuns, LawAgreesWithEverySequence) {
    for (const int n : {1, 2, 5, 12, 16}) {
        for (const double c : {0.271, 0.488, 0.784}) {
            const std::vector<double> law = BruteForceLaw(n, c);
            double below = 0;  // P(longest < L)
            double expected = 0;
            for (int length = 0; length <= n + 1; ++length) {
                EXPECT_NEAR(backtest::NoMissRunOf(static_cast<std::uint64_t>(length),
                                                  static_cast<std::uint64_t>(n), c),
                            below, 1e-12)
                    << "run " << length << " in " << n << " at " << c;
                if (length <= n) {
                    below += law[static_cast<std::size_t>(length)];
                    expected += length * law[static_cast<std::size_t>(length)];
                }
            }
            EXPECT_NEAR(
                backtest::LongestMissRunReference(static_cast<std::uint64_t>(n), c).expected,
                expected, 1e-9)
                << n << " at " << c;
        }
    }
}

// For the sample's 998 predictions at 27.1 %, against a seeded simulation of 20,000 histories:
// the mean within its noise, and about 2.5 % of them outside the range on each side.
TEST(MissRuns, RangeHoldsNinetyFivePercentOfSimulatedHistories) {
    const std::uint64_t n = 998;
    const double c = 0.271;
    const backtest::MissRunReference r = backtest::LongestMissRunReference(n, c);
    std::mt19937_64 random(20240101);
    std::bernoulli_distribution hit(c);
    const int histories = 20000;
    double sum = 0;
    int below = 0;
    int above = 0;
    for (int h = 0; h < histories; ++h) {
        std::uint64_t run = 0;
        std::uint64_t longest = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            run = hit(random) ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        sum += static_cast<double>(longest);
        below += longest < r.low ? 1 : 0;
        above += longest > r.high ? 1 : 0;
    }
    EXPECT_NEAR(sum / histories, r.expected, 0.1);
    EXPECT_LE(below, histories * 0.025 * 1.2);
    EXPECT_LE(above, histories * 0.025 * 1.2);
    EXPECT_GE(below + above, histories * 0.05 * 0.5);
    EXPECT_LT(r.low, 20u);  // the sample's longest gold run, 20, is ordinary
    EXPECT_GT(r.high, 20u);
}

TEST(MissRuns, EdgeCases) {
    EXPECT_EQ(backtest::LongestMissRunReference(0, 0.271).high, 0u);
    const backtest::MissRunReference never = backtest::LongestMissRunReference(50, 0.0);
    EXPECT_EQ(never.low, 50u);
    EXPECT_EQ(never.high, 50u);
    const backtest::MissRunReference always = backtest::LongestMissRunReference(50, 1.0);
    EXPECT_EQ(always.high, 0u);
    EXPECT_EQ(always.expected, 0.0);
}

}  // namespace
