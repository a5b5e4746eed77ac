// What a history of a given length can find: the chance that the split-half verdict finds a kind
// whose true hit rate lies some edge above its chance, and the smallest edge it finds with a
// given chance. Exact binomial sums throughout, no normal approximation.
#pragma once

#include <cstdint>
#include <optional>

namespace backtest {

// The two tests a kind must pass, as the verdict makes them when it alone has an edge: the
// earlier half's two-sided p below `earlierAlpha` (Holm's first step: alpha over the kinds) with
// more hits than expected, then the later half's one-sided p below `laterAlpha` (alpha over the
// one kind found).
struct SplitHalfTests {
    std::uint64_t earlier = 0;  // predictions in each half
    std::uint64_t later = 0;
    double earlierAlpha = 0;
    double laterAlpha = 0;
};

// The smallest hit count above trials * chance whose two-sided p is below alpha; trials + 1 when
// no count is.
std::uint64_t TwoSidedCriticalAbove(std::uint64_t trials, double chance, double alpha);
// The smallest hit count whose P(X >= count) is below alpha; trials + 1 when no count is.
std::uint64_t UpperCritical(std::uint64_t trials, double chance, double alpha);

// The chance that both tests pass when each prediction hits with probability chance + edge.
double SplitHalfPower(const SplitHalfTests& tests, double chance, double edge);

// The smallest edge over `chance` that both tests find with probability at least `power`, to
// within 1e-6; nothing when even hitting every time would not be found.
std::optional<double> DetectableEdge(const SplitHalfTests& tests, double chance, double power);

}  // namespace backtest
