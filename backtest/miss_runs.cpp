#include "backtest/miss_runs.h"

#include <cmath>
#include <vector>

#include "backtest/portable_math.h"

namespace backtest {

double NoMissRunOf(std::uint64_t length, std::uint64_t trials, double chance) {
    if (length == 0)
        return trials == 0 ? 1 : 0;
    if (length > trials)
        return 1;
    // q[t] = P(no such run in the first t predictions). The first run of `length` misses ends
    // at t when the predictions before its start had none, the one just before it hit (or it
    // starts the history), and its `length` predictions missed:
    //   q[t] = q[t-1] - chance * miss^length * q[t-length-1],  q[length] = 1 - miss^length.
    // `window` holds q[t-length-1] .. q[t-1], its oldest at `oldest`.
    const double allMiss = PowInt(1 - chance, length);
    std::vector<double> window(length + 1, 1.0);
    window[length] = 1 - allMiss;
    std::size_t oldest = 0;
    double previous = window[length];
    // Soon q falls by the same ratio at every step (the recursion's largest root): once that
    // ratio holds still over a whole window, the rest of the way is a power of it.
    double ratioBefore = 0;
    std::uint64_t untilCheck = length + 1;
    for (std::uint64_t t = length + 1; t <= trials; ++t) {
        const double q = previous - chance * allMiss * window[oldest];
        if (q <= 0)
            return 0;
        window[oldest] = q;
        oldest = oldest + 1 == window.size() ? 0 : oldest + 1;
        if (--untilCheck == 0) {
            untilCheck = length + 1;
            const double ratio = q / previous;
            if (t > 8 * (length + 1) && std::abs(ratio - ratioBefore) <= 1e-14 * ratio)
                return q * PowInt(ratio, trials - t);
            ratioBefore = ratio;
        }
        previous = q;
    }
    return previous;
}

MissRunReference LongestMissRunReference(std::uint64_t trials, double chance) {
    MissRunReference r;
    if (trials == 0 || chance >= 1)
        return r;
    if (chance <= 0)
        return {static_cast<double>(trials), trials, trials};
    bool lowFound = false;
    // P(longest >= L) = 1 - P(no run of L); E[longest] is their sum over L >= 1.
    for (std::uint64_t length = 1; length <= trials; ++length) {
        const double none = NoMissRunOf(length, trials, chance);  // P(longest < length)
        if (!lowFound && none >= 0.025) {
            r.low = length - 1;
            lowFound = true;
        }
        if (none >= 0.975 && r.high == 0)
            r.high = length - 1;
        const double atLeast = 1 - none;
        r.expected += atLeast;
        // Past the bulk each further length is about (1 - chance) times as likely; the rest of
        // the sum is then a geometric tail, added at once.
        if (r.high != 0 && atLeast < 1e-10) {
            r.expected += atLeast * (1 - chance) / chance;
            break;
        }
    }
    if (r.high == 0)
        r.high = trials;
    return r;
}

}  // namespace backtest
