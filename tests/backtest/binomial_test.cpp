// The exact binomial test and Holm's adjustment against sums done by hand and by brute force.
#include "backtest/binomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using backtest::TwoSidedBinomialP;

// Every outcome's probability, by repeated products in long double: no logarithms, no lgamma.
double BruteForceP(int n, int x, double c) {
    std::vector<long double> pmf(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) {
        long double v = 1;
        for (int i = 0; i < k; ++i)
            v = v * (n - i) / (i + 1) * c;
        for (int i = 0; i < n - k; ++i)
            v *= 1 - c;
        pmf[static_cast<std::size_t>(k)] = v;
    }
    long double sum = 0;
    for (const long double v : pmf) {
        if (v <= pmf[static_cast<std::size_t>(x)] * (1 + 1e-7L))
            sum += v;
    }
    return static_cast<double>(sum);
}

TEST(TwoSidedBinomialP, HandComputedCases) {
    // Ten fair coins, eight heads: outcomes 0, 1, 2, 8, 9, 10.
    EXPECT_NEAR(TwoSidedBinomialP(8, 10, 0.5), (1 + 10 + 45) * 2 / 1024.0, 1e-14);
    // Two predictions at 0.271, one hit: P(1) = 0.395118, P(2) = 0.073441, P(0) = 0.531441.
    EXPECT_NEAR(TwoSidedBinomialP(1, 2, 0.271), 0.395118 + 0.073441, 1e-12);
    EXPECT_DOUBLE_EQ(TwoSidedBinomialP(0, 2, 0.271), 1.0);  // the most likely outcome
    // Five at 0.271, no hit: P(0) = 0.729^5 and the less likely 3, 4 and 5 hits.
    const double q = 0.729, c = 0.271;
    EXPECT_NEAR(
        TwoSidedBinomialP(0, 5, c),
        std::pow(q, 5) + 10 * std::pow(c, 3) * q * q + 5 * std::pow(c, 4) * q + std::pow(c, 5),
        1e-12);
}

TEST(TwoSidedBinomialP, AgreesWithBruteForceForEveryOutcome) {
    for (const int n : {1, 2, 3, 7, 20, 61, 150}) {
        for (const double c : {0.271, 0.488, 0.784, 0.5}) {
            for (int x = 0; x <= n; ++x) {
                const double expected = BruteForceP(n, x, c);
                EXPECT_NEAR(TwoSidedBinomialP(static_cast<std::uint64_t>(x),
                                              static_cast<std::uint64_t>(n), c),
                            expected, 1e-9 * expected + 1e-300)
                    << x << " of " << n << " at " << c;
            }
        }
    }
}

TEST(TwoSidedBinomialP, SymmetricInHitsAndMisses) {
    for (const std::uint64_t x : {0u, 3u, 250u, 271u, 300u, 1000u})
        EXPECT_NEAR(TwoSidedBinomialP(x, 1000, 0.271), TwoSidedBinomialP(1000 - x, 1000, 0.729),
                    1e-12);
}

// A million predictions, against every outcome's probability summed in long double.
TEST(TwoSidedBinomialP, StableForAMillionPredictions) {
    const std::uint64_t n = 1'000'000;
    const long double c = 0.271L;
    std::vector<long double> pmf(n + 1);
    const long double lnN = std::lgamma(static_cast<long double>(n) + 1);
    for (std::uint64_t k = 0; k <= n; ++k) {
        const auto kk = static_cast<long double>(k);
        pmf[k] = std::exp(lnN - std::lgamma(kk + 1) - std::lgamma(n - kk + 1) + kk * std::log(c) +
                          (n - kk) * std::log1p(-c));
    }
    const double sigma = std::sqrt(n * 0.271 * 0.729);
    for (const double z : {0.0, -1.0, 2.0, -4.0, 8.0, 30.0}) {
        const auto x = static_cast<std::uint64_t>(std::llround(271'000 + z * sigma));
        long double expected = 0;
        for (const long double v : pmf) {
            if (v <= pmf[x] * (1 + 1e-7L))
                expected += v;
        }
        EXPECT_NEAR(TwoSidedBinomialP(x, n, 0.271) / static_cast<double>(expected), 1.0, 1e-6)
            << "z = " << z;
    }
    EXPECT_EQ(TwoSidedBinomialP(n, n, 0.271), 0.0);  // 0.271^1000000 is below every double
    EXPECT_EQ(TwoSidedBinomialP(0, n, 0.271), 0.0);
}

// Holm's adjustment as the verdict makes it, on logarithms, read back as p values.
std::vector<double> HolmAdjusted(const std::vector<double>& p) {
    std::vector<double> logP;
    for (const double v : p)
        logP.push_back(std::log(v));
    std::vector<double> adjusted;
    for (const double v : backtest::LogHolmAdjusted(logP))
        adjusted.push_back(std::exp(v));
    return adjusted;
}

void ExpectNear(const std::vector<double>& adjusted, const std::vector<double>& expected) {
    ASSERT_EQ(adjusted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(adjusted[i], expected[i], 1e-14) << i;
}

TEST(HolmAdjusted, StepsDownAndStaysMonotone) {
    // Sorted 0.005, 0.01, 0.03, 0.04, 0.5 times 5, 4, 3, 2, 1; each at least the one before.
    ExpectNear(HolmAdjusted({0.01, 0.04, 0.03, 0.005, 0.5}), {0.04, 0.09, 0.09, 0.025, 0.5});
    ExpectNear(HolmAdjusted({0.3, 0.9}), {0.6, 0.9});
}

// Adjusted values above 1 are cut to 1: 0.6 x 2 and 0.7 x 1 would both exceed it.
TEST(HolmAdjusted, NeverAboveOne) {
    ExpectNear(HolmAdjusted({0.6, 0.7}), {1.0, 1.0});
    // 0.02 x 3, then 0.3 x 2 = 0.6, and 0.4 x 1 lifted to the 0.6 before it.
    ExpectNear(HolmAdjusted({0.4, 0.02, 0.3}), {0.6, 0.06, 0.6});
}

TEST(LogHolmAdjusted, ReachesBelowDoubles) {
    const std::vector<double> tiny = backtest::LogHolmAdjusted({-2000.0, -1.0});
    EXPECT_NEAR(tiny[0], -2000.0 + std::log(2.0), 1e-9);
    EXPECT_EQ(tiny[1], -1.0);  // e^-1 times 1, above the one before it
}

// A p value below the smallest double keeps its logarithm: all 1000 of 1000 at 0.271 has
// probability 0.271^1000, and nothing less likely lies in the other tail.
TEST(LogTwoSidedBinomialP, FiniteWhereThePValueUnderflows) {
    EXPECT_EQ(TwoSidedBinomialP(1000, 1000, 0.271), 0.0);
    EXPECT_NEAR(backtest::LogTwoSidedBinomialP(1000, 1000, 0.271), 1000 * std::log(0.271), 1e-6);
    EXPECT_NEAR(std::exp(backtest::LogTwoSidedBinomialP(8, 10, 0.5)), 112 / 1024.0, 1e-14);
}

TEST(UpperBinomialP, AgreesWithSumsOfEveryOutcome) {
    for (const int n : {1, 5, 40, 300}) {
        for (const double c : {0.271, 0.488, 0.784}) {
            for (int x = 0; x <= n; ++x) {
                long double sum = 0;
                for (int k = x; k <= n; ++k) {
                    long double v = 1;
                    for (int i = 0; i < k; ++i)
                        v = v * (n - i) / (i + 1) * c;
                    for (int i = 0; i < n - k; ++i)
                        v *= 1 - c;
                    sum += v;
                }
                EXPECT_NEAR(backtest::UpperBinomialP(static_cast<std::uint64_t>(x),
                                                     static_cast<std::uint64_t>(n), c),
                            static_cast<double>(sum), 1e-12 + 1e-9 * static_cast<double>(sum))
                    << x << " of " << n << " at " << c;
            }
        }
    }
}

// Textbook values of the Wilson interval (z = 1.96): 0 of 10 and 5 of 10, and 279 of 998 worked
// from the formula by hand.
TEST(WilsonInterval, KnownValues) {
    const backtest::Interval none = backtest::WilsonInterval(0, 10);
    EXPECT_DOUBLE_EQ(none.low, 0.0);
    EXPECT_NEAR(none.high, 0.2775, 5e-5);
    const backtest::Interval half = backtest::WilsonInterval(5, 10);
    EXPECT_NEAR(half.low, 0.2366, 5e-5);
    EXPECT_NEAR(half.high, 0.7634, 5e-5);
    const backtest::Interval sample = backtest::WilsonInterval(279, 998);
    EXPECT_NEAR(sample.low, 0.2526, 5e-5);
    EXPECT_NEAR(sample.high, 0.3082, 5e-5);
    const backtest::Interval all = backtest::WilsonInterval(10, 10);
    EXPECT_NEAR(all.low, 0.7225, 5e-5);
    EXPECT_DOUBLE_EQ(all.high, 1.0);
}

// The interval holds the observed rate for every count, and ends exactly at 0 for no hits and at
// 1 for all hits: rounding once left 0 of 7 with a lower end of 3e-17, above the rate itself.
TEST(WilsonInterval, AlwaysHoldsTheRate) {
    for (std::uint64_t trials = 1; trials <= 300; ++trials) {
        for (std::uint64_t hits = 0; hits <= trials; ++hits) {
            const backtest::Interval i = backtest::WilsonInterval(hits, trials);
            const double rate = static_cast<double>(hits) / static_cast<double>(trials);
            ASSERT_LE(i.low, rate) << hits << " of " << trials;
            ASSERT_GE(i.high, rate) << hits << " of " << trials;
        }
        ASSERT_EQ(backtest::WilsonInterval(0, trials).low, 0.0) << trials;
        ASSERT_EQ(backtest::WilsonInterval(trials, trials).high, 1.0) << trials;
    }
}

}  // namespace
