#include "backtest/power.h"

#include <algorithm>
#include <cmath>

#include "backtest/binomial.h"
#include "backtest/portable_math.h"

namespace backtest {
namespace {

// The first count in [low, high] where `passes` holds, for a `passes` false below some count and
// true from it on; high + 1 when it never holds.
template <class Passes>
std::uint64_t FirstPassing(std::uint64_t low, std::uint64_t high, Passes passes) {
    std::uint64_t end = high + 1;
    while (low < end) {
        const std::uint64_t mid = low + (end - low) / 2;
        if (passes(mid))
            end = mid;
        else
            low = mid + 1;
    }
    return end;
}

// P(X >= count) for X ~ Binomial(trials, chance), 0 for a count past the trials.
double AtLeast(std::uint64_t count, std::uint64_t trials, double chance) {
    return count > trials ? 0 : UpperBinomialP(count, trials, std::min(chance, 1.0));
}

}  // namespace

std::uint64_t TwoSidedCriticalAbove(std::uint64_t trials, double chance, double alpha) {
    // From the first count above the expected one, which is at or past the mode, the two-sided p
    // only falls.
    const auto above =
        static_cast<std::uint64_t>(std::floor(static_cast<double>(trials) * chance)) + 1;
    const double logAlpha = Log(alpha);
    return FirstPassing(above, trials, [&](std::uint64_t k) {
        return LogTwoSidedBinomialP(k, trials, chance) < logAlpha;
    });
}

std::uint64_t UpperCritical(std::uint64_t trials, double chance, double alpha) {
    const double logAlpha = Log(alpha);
    return FirstPassing(0, trials, [&](std::uint64_t k) {
        return LogUpperBinomialP(k, trials, chance) < logAlpha;
    });
}

double SplitHalfPower(const SplitHalfTests& tests, double chance, double edge) {
    const double rate = chance + edge;
    return AtLeast(TwoSidedCriticalAbove(tests.earlier, chance, tests.earlierAlpha), tests.earlier,
                   rate) *
           AtLeast(UpperCritical(tests.later, chance, tests.laterAlpha), tests.later, rate);
}

std::optional<double> DetectableEdge(const SplitHalfTests& tests, double chance, double power) {
    const std::uint64_t earlier = TwoSidedCriticalAbove(tests.earlier, chance, tests.earlierAlpha);
    const std::uint64_t later = UpperCritical(tests.later, chance, tests.laterAlpha);
    if (tests.earlier == 0 || tests.later == 0 || earlier > tests.earlier || later > tests.later)
        return std::nullopt;
    const auto found = [&](double edge) {
        const double rate = chance + edge;
        return AtLeast(earlier, tests.earlier, rate) * AtLeast(later, tests.later, rate) >= power;
    };
    // The power rises with the edge, to 1 where every prediction hits.
    double low = 0;
    double high = 1 - chance;
    while (high - low > 1e-6) {
        const double mid = (low + high) / 2;
        (found(mid) ? high : low) = mid;
    }
    return high;
}

}  // namespace backtest
