// What chance alone makes of the longest run of misses: in `trials` independent predictions
// that each hit with probability `chance`, as a fair lottery scores any rule.
#pragma once

#include <cstdint>

namespace backtest {

struct MissRunReference {
    double expected = 0;     // the longest run's expected length
    std::uint64_t low = 0;   // 2.5 % of histories have a shorter longest run
    std::uint64_t high = 0;  // 2.5 % have a longer one
};

// P(no run of `length` misses or more in `trials` predictions), exact up to rounding.
double NoMissRunOf(std::uint64_t length, std::uint64_t trials, double chance);

// From the exact law of the longest run, one O(trials) pass per run length.
MissRunReference LongestMissRunReference(std::uint64_t trials, double chance);

}  // namespace backtest
