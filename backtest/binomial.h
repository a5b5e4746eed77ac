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

// Holm's step-down adjustment of a family of p values, in their given order: rejecting those
// with adjusted p below alpha keeps the chance of any false rejection below alpha.
std::vector<double> HolmAdjusted(const std::vector<double>& p);

}  // namespace backtest
