// Tests of a hit count against its chance.
#pragma once

#include <cstdint>
#include <vector>

namespace backtest {

// The exact two-sided binomial p value of `hits` in `trials` at success probability `chance`:
// the total probability of every count no more likely than the one observed (the definition of
// R's binom.test). Summed in log space from the edges of both tails outwards, so it stays exact
// to rounding and takes a few thousand terms even for millions of trials.
double TwoSidedBinomialP(std::uint64_t hits, std::uint64_t trials, double chance);

// The natural logarithm of the same p value, finite where the p value itself underflows.
double LogTwoSidedBinomialP(std::uint64_t hits, std::uint64_t trials, double chance);

// The one-sided p value for more hits than chance gives: P(X >= hits).
double UpperBinomialP(std::uint64_t hits, std::uint64_t trials, double chance);
double LogUpperBinomialP(std::uint64_t hits, std::uint64_t trials, double chance);

// The one-sided p value for fewer hits than chance gives: P(X <= hits), as a logarithm.
double LogLowerBinomialP(std::uint64_t hits, std::uint64_t trials, double chance);

struct Interval {
    double low = 0;
    double high = 1;
};

// The Wilson score interval of a rate at 95 % confidence: unlike the plain normal interval it
// stays inside [0, 1] and keeps its coverage for rates near 0 or 1 and for few trials.
Interval WilsonInterval(std::uint64_t hits, std::uint64_t trials);

// Holm's step-down adjustment of a family of p values, in their given order: rejecting those
// with adjusted p below alpha keeps the chance of any false rejection below alpha. On natural
// logarithms of p values, for p values below the smallest double.
std::vector<double> LogHolmAdjusted(const std::vector<double>& logP);

}  // namespace backtest
