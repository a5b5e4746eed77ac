#include "backtest/binomial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "backtest/portable_math.h"

namespace backtest {
namespace {

// Counts whose probabilities differ by less than this relative amount count as equally likely,
// so that rounding does not drop an outcome as likely as the observed one.
constexpr double kLogTolerance = 1e-7;

class Binomial {
  public:
    Binomial(std::uint64_t trials, double chance)
        : n_(static_cast<double>(trials)),
          trials_(trials),
          logChance_(Log(chance)),
          logMiss_(Log1p(-chance)),
          odds_(chance / (1 - chance)),
          logNFactorial_(LogFactorial(trials)) {}

    double LogPmf(std::uint64_t k) const {
        const double kk = static_cast<double>(k);
        return logNFactorial_ - LogFactorial(k) - LogFactorial(trials_ - k) + kk * logChance_ +
               (n_ - kk) * logMiss_;
    }

    // log of the sum of pmf(k) for k from `start` stepping by `step` (+1 or -1) to the end of its
    // side. Terms fall away from the mode, so the sum stops once they no longer change it.
    double LogTail(std::uint64_t start, int step) const {
        double term = 1;  // pmf(k) / pmf(start)
        double sum = 0;
        std::uint64_t k = start;
        while (true) {
            sum += term;
            if (term < sum * 1e-17)
                break;
            if (step > 0) {
                if (k == trials_)
                    break;
                term *= static_cast<double>(trials_ - k) / static_cast<double>(k + 1) * odds_;
                ++k;
            } else {
                if (k == 0)
                    break;
                term *= static_cast<double>(k) / static_cast<double>(trials_ - k + 1) / odds_;
                --k;
            }
        }
        return LogPmf(start) + Log(sum);
    }

    std::uint64_t Mode() const {
        return std::min(trials_,
                        static_cast<std::uint64_t>(std::floor((n_ + 1) * Exp(logChance_))));
    }

  private:
    double n_;
    std::uint64_t trials_;
    double logChance_;
    double logMiss_;
    double odds_;
    double logNFactorial_;
};

double LogAddExp(double a, double b) {
    if (std::isinf(a) && a < 0)
        return b;
    if (std::isinf(b) && b < 0)
        return a;
    const double high = std::max(a, b);
    return high + Log1p(Exp(std::min(a, b) - high));
}

}  // namespace

double TwoSidedBinomialP(std::uint64_t hits, std::uint64_t trials, double chance) {
    return std::min(1.0, Exp(LogTwoSidedBinomialP(hits, trials, chance)));
}

double LogTwoSidedBinomialP(std::uint64_t hits, std::uint64_t trials, double chance) {
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    if (trials == 0)
        return 0;
    if (chance <= 0)
        return hits == 0 ? 0 : minusInfinity;
    if (chance >= 1)
        return hits == trials ? 0 : minusInfinity;

    const Binomial b(trials, chance);
    const double limit = b.LogPmf(hits) + kLogTolerance;
    const std::uint64_t mode = b.Mode();

    // The pmf rises up to the mode and falls after it, so the counts no more likely than the
    // observed one are [0, low] and [high, trials]: each boundary is found by bisection.
    double logP = minusInfinity;
    if (mode > 0 && b.LogPmf(0) <= limit) {
        std::uint64_t in = 0;      // pmf(in) <= limit
        std::uint64_t out = mode;  // pmf(out) > limit, or the mode itself
        while (out - in > 1) {
            const std::uint64_t mid = in + (out - in) / 2;
            (b.LogPmf(mid) <= limit ? in : out) = mid;
        }
        logP = LogAddExp(logP, b.LogTail(in, -1));
    }
    if (b.LogPmf(trials) <= limit) {
        std::uint64_t in = trials;
        std::uint64_t out = mode;  // checked separately: the mode may itself be in
        if (b.LogPmf(mode) <= limit) {
            in = mode;
        } else {
            while (in - out > 1) {
                const std::uint64_t mid = out + (in - out) / 2;
                (b.LogPmf(mid) <= limit ? in : out) = mid;
            }
        }
        logP = LogAddExp(logP, b.LogTail(in, +1));
    }
    return std::min(0.0, logP);
}

double UpperBinomialP(std::uint64_t hits, std::uint64_t trials, double chance) {
    return std::min(1.0, Exp(LogUpperBinomialP(hits, trials, chance)));
}

double LogUpperBinomialP(std::uint64_t hits, std::uint64_t trials, double chance) {
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    if (hits == 0)
        return 0;
    if (hits > trials || chance <= 0)
        return minusInfinity;
    if (chance >= 1)
        return 0;
    // Summed from the mode's side outwards: from below the mode, the terms would grow.
    const Binomial b(trials, chance);
    if (hits > b.Mode())
        return std::min(0.0, b.LogTail(hits, +1));
    return Log1p(-std::min(1.0, Exp(b.LogTail(hits - 1, -1))));
}

double LogLowerBinomialP(std::uint64_t hits, std::uint64_t trials, double chance) {
    // The misses of the same trials, at the chance of a miss.
    return hits >= trials ? 0 : LogUpperBinomialP(trials - hits, trials, 1 - chance);
}

Interval WilsonInterval(std::uint64_t hits, std::uint64_t trials) {
    if (trials == 0)
        return {0, 1};
    constexpr double z = 1.959963984540054;  // the normal law's 97.5 % point
    const auto n = static_cast<double>(trials);
    const double rate = static_cast<double>(hits) / n;
    const double centre = (rate + z * z / (2 * n)) / (1 + z * z / n);
    const double half =
        z / (1 + z * z / n) * std::sqrt(rate * (1 - rate) / n + z * z / (4 * n * n));
    // The interval always holds the rate; at 0 or all hits rounding could leave it a hair outside.
    return {std::clamp(centre - half, 0.0, rate), std::clamp(centre + half, rate, 1.0)};
}

std::vector<double> LogHolmAdjusted(const std::vector<double>& logP) {
    std::vector<std::size_t> order(logP.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return logP[a] < logP[b]; });
    std::vector<double> adjusted(logP.size());
    double running = -std::numeric_limits<double>::infinity();
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const double scaled = Log(static_cast<double>(logP.size() - rank)) + logP[order[rank]];
        running = std::max(running, std::min(0.0, scaled));
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

}  // namespace backtest
