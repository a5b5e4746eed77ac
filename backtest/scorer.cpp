#include "backtest/scorer.h"

#include <bit>
#include <cmath>
#include <vector>

#include "backtest/binomial.h"
#include "banker/banker.h"

namespace backtest {
namespace {

using DigitSet = unsigned;  // bit d set for digit d

DigitSet Digits(std::string_view text) {
    DigitSet set = 0;
    for (char c : text)
        set |= 1u << (c - '0');
    return set;
}

// A random draw's three digits are independent and uniform, so k distinct digits are all absent
// with probability (1 - k/10)^3. In thousandths this is exact: 1000 - (10 - k)^3.
std::uint64_t ChanceMilli(DigitSet set) {
    const auto missing = static_cast<std::uint64_t>(10 - std::popcount(set));
    return 1000 - missing * missing * missing;
}

}  // namespace

Scorer::Scorer(std::size_t tracePoints) : trace_(tracePoints) {}

void Scorer::Add(const Draw& next) {
    ++draws_;
    if (previous_ && current_) {
        const banker::BankerResult r =
            banker::CalculateBankers(DrawText(*previous_), DrawText(*current_));
        const DigitSet gold = Digits(r.Gold);
        const DigitSet silver = Digits(r.Silver);
        const DigitSet auxiliary = Digits(r.Auxiliary);
        const DigitSet drawn = Digits(DrawText(next));
        ++totals_.predictions;
        for (std::size_t i = 0; i < kKindCount; ++i) {
            const KindInfo& kind = kKinds[i];
            const DigitSet predicted = (kind.gold ? gold : 0) | (kind.silver ? silver : 0) |
                                       (kind.auxiliary ? auxiliary : 0);
            Tally& t = tallies_[i];
            const std::uint64_t chance = ChanceMilli(predicted);
            ++t.predictions;
            t.chanceMilli += chance;
            t.varianceMicro += chance * (1000 - chance);
            if ((predicted & drawn) != 0) {
                ++t.hits;
                t.missRun = 0;
            } else if (++t.missRun > t.longestMissRun) {
                t.longestMissRun = t.missRun;
            }
            totals_.hits[i] = t.hits;
        }
        trace_.Add(totals_);
    }
    previous_ = current_;
    current_ = next;
}

Summary Scorer::Summarise() const {
    Summary s;
    s.draws = draws_;
    s.predictions = totals_.predictions;
    std::vector<double> p;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const Tally& t = tallies_[i];
        KindSummary& k = s.kinds[i];
        k.hits = t.hits;
        k.predictions = t.predictions;
        k.longestMissRun = t.longestMissRun;
        if (t.predictions > 0) {
            const auto n = static_cast<double>(t.predictions);
            k.rate = static_cast<double>(t.hits) / n;
            k.chance = static_cast<double>(t.chanceMilli) / (1000 * n);
            k.expected = static_cast<double>(t.chanceMilli) / 1000;
            k.z = (static_cast<double>(t.hits) - k.expected) /
                  std::sqrt(static_cast<double>(t.varianceMicro) / 1e6);
            // The four digits of a prediction are always four different digits, so k, and with
            // it the chance, is the same for every prediction of a kind (1, 1, 2, 2 and 4
            // digits): the hits follow a plain binomial law, and this p is exact.
            k.p = TwoSidedBinomialP(t.hits, t.predictions, k.chance);
        }
        p.push_back(k.p);
    }
    const std::vector<double> holm = HolmAdjusted(p);
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = s.kinds[i];
        k.holmP = holm[i];
        const bool significant = k.holmP < Summary::kAlpha;
        const bool aboveExpected = static_cast<double>(k.hits) > k.expected;
        k.betterThanChance = k.predictions > 0 && significant && aboveExpected;
    }
    return s;
}

}  // namespace backtest
