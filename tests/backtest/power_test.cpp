// What a history of a given length can find, against sums of the binomial law written out here
// term by term.
#include "backtest/power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "backtest/scorer.h"

namespace {

// The probabilities of 0 .. n hits.
std::vector<double> Pmf(std::uint64_t n, double p) {
    std::vector<double> pmf(n + 1);
    for (std::uint64_t k = 0; k <= n; ++k) {
        const auto kk = static_cast<double>(k);
        const auto nn = static_cast<double>(n);
        pmf[k] = std::exp(std::lgamma(nn + 1) - std::lgamma(kk + 1) - std::lgamma(nn - kk + 1) +
                          kk * std::log(p) + (nn - kk) * std::log1p(-p));
    }
    return pmf;
}

double AtLeast(const std::vector<double>& pmf, std::uint64_t k) {
    double sum = 0;
    for (std::uint64_t j = k; j < pmf.size(); ++j)
        sum += pmf[j];
    return sum;
}

// By the definitions, scanning every count: the earlier half's first count above the mean with
// two-sided p below alpha, and the later half's first with P(X >= k) below alpha.
std::uint64_t TwoSidedCritical(std::uint64_t n, double p, double alpha) {
    const std::vector<double> pmf = Pmf(n, p);
    for (auto k = static_cast<std::uint64_t>(std::floor(static_cast<double>(n) * p)) + 1; k <= n;
         ++k) {
        double twoSided = 0;
        for (const double q : pmf)
            twoSided += q <= pmf[k] * (1 + 1e-7) ? q : 0;
        if (twoSided < alpha)
            return k;
    }
    return n + 1;
}

std::uint64_t OneSidedCritical(std::uint64_t n, double p, double alpha) {
    const std::vector<double> pmf = Pmf(n, p);
    for (std::uint64_t k = 0; k <= n; ++k) {
        if (AtLeast(pmf, k) < alpha)
            return k;
    }
    return n + 1;
}

double Power(std::uint64_t earlier, std::uint64_t later, double chance, double edge) {
    const double alpha = backtest::Summary::kAlpha;
    return AtLeast(Pmf(earlier, chance + edge), TwoSidedCritical(earlier, chance, alpha / 5)) *
           AtLeast(Pmf(later, chance + edge), OneSidedCritical(later, chance, alpha));
}

struct Length {
    std::uint64_t draws;
    double chance;
};

class PowerAtLength : public testing::TestWithParam<Length> {};

// 1,100 draws find a 5-point edge of gold only about 4 times in 10; 5,000 draws nearly always.
TEST_P(PowerAtLength, MatchesTheBinomialSums) {
    const std::uint64_t predictions = GetParam().draws - 2;
    const double chance = GetParam().chance;
    const backtest::SplitHalfTests tests{predictions / 2, predictions - predictions / 2,
                                         backtest::Summary::kAlpha / 5, backtest::Summary::kAlpha};
    EXPECT_EQ(backtest::TwoSidedCriticalAbove(tests.earlier, chance, tests.earlierAlpha),
              TwoSidedCritical(tests.earlier, chance, tests.earlierAlpha));
    EXPECT_EQ(backtest::UpperCritical(tests.later, chance, tests.laterAlpha),
              OneSidedCritical(tests.later, chance, tests.laterAlpha));
    const double power = Power(tests.earlier, tests.later, chance, 0.05);
    EXPECT_NEAR(backtest::SplitHalfPower(tests, chance, 0.05), power, 1e-9);
    // The edge found 80 % of the time: just found so often, and a hair less found less often.
    const std::optional<double> edge = backtest::DetectableEdge(tests, chance, 0.8);
    ASSERT_TRUE(edge);
    EXPECT_GE(Power(tests.earlier, tests.later, chance, *edge), 0.8);
    EXPECT_LT(Power(tests.earlier, tests.later, chance, *edge - 1e-5), 0.8);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PowerAtLength,
                         testing::Values(Length{1100, 0.271}, Length{5000, 0.488}));

TEST(Power, OnePredictionFindsNothing) {
    const backtest::SplitHalfTests tests{0, 1, 0.01, 0.05};
    EXPECT_EQ(backtest::SplitHalfPower(tests, 0.271, 0.05), 0);
    EXPECT_FALSE(backtest::DetectableEdge(tests, 0.271, 0.8));
}

}  // namespace
