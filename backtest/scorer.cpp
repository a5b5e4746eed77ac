#include "backtest/scorer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "backtest/portable_math.h"
#include "backtest/power.h"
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

std::uint32_t Index(const Draw& d) {
    return static_cast<std::uint32_t>((d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0'));
}

// A random draw's three digits are independent and uniform, so k distinct digits are all absent
// with probability (1 - k/10)^3. In thousandths this is exact: 1000 - (10 - k)^3.
std::uint64_t ChanceMilli(DigitSet set) {
    const auto missing = static_cast<std::uint64_t>(10 - std::popcount(set));
    return 1000 - missing * missing * missing;
}

// A half's rate, its two-sided p and the one-sided ones each way.
void TestHalf(HalfSummary& h) {
    if (h.predictions == 0)
        return;
    const auto n = static_cast<double>(h.predictions);
    const double chance = h.expected / n;
    h.rate = static_cast<double>(h.hits) / n;
    h.logP = LogTwoSidedBinomialP(h.hits, h.predictions, chance);
    h.p = std::min(1.0, Exp(h.logP));
    h.logPAbove = LogUpperBinomialP(h.hits, h.predictions, chance);
    h.pAbove = std::min(1.0, Exp(h.logPAbove));
    h.logPBelow = LogLowerBinomialP(h.hits, h.predictions, chance);
    h.pBelow = std::min(1.0, Exp(h.logPBelow));
}

}  // namespace

Predictor::Sets Predictor::Predict(const Draw& previous, const Draw& current) {
    if (cache_.empty())
        cache_.assign(1'000'000, 0);
    std::uint32_t& packed = cache_[Index(previous) * 1000 + Index(current)];
    if (packed == 0) {
        const banker::BankerResult r =
            banker::CalculateBankers(DrawText(previous), DrawText(current));
        packed = Digits(r.Gold) | Digits(r.Silver) << 10 | Digits(r.Auxiliary) << 20 | 1u << 30;
    }
    const DigitSet gold = packed & 0x3ffu;
    const DigitSet silver = packed >> 10 & 0x3ffu;
    const DigitSet auxiliary = packed >> 20 & 0x3ffu;
    Sets sets{};
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindInfo& kind = kKinds[i];
        sets[i] = static_cast<std::uint16_t>((kind.gold ? gold : 0) | (kind.silver ? silver : 0) |
                                             (kind.auxiliary ? auxiliary : 0));
    }
    return sets;
}

Scorer::Scorer(std::size_t tracePoints, Predictor* predictor)
    : trace_(tracePoints), predictor_(predictor != nullptr ? predictor : &own_) {}

void Scorer::Add(const Draw& next) {
    ++draws_;
    if (previous_ && current_) {
        const Predictor::Sets predicted = predictor_->Predict(*previous_, *current_);
        const DigitSet drawn = Digits(DrawText(next));
        ++totals_.predictions;
        for (std::size_t i = 0; i < kKindCount; ++i) {
            Tally& t = tallies_[i];
            const std::uint64_t chance = ChanceMilli(predicted[i]);
            ++t.predictions;
            t.chanceMilli += chance;
            t.varianceMicro += chance * (1000 - chance);
            if ((predicted[i] & drawn) != 0) {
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
    std::vector<double> logP;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const Tally& t = tallies_[i];
        KindSummary& k = s.kinds[i];
        k.hits = t.hits;
        k.predictions = t.predictions;
        k.longestMissRun = t.longestMissRun;
        k.rateInterval = WilsonInterval(t.hits, t.predictions);
        if (t.predictions > 0) {
            const auto n = static_cast<double>(t.predictions);
            k.rate = static_cast<double>(t.hits) / n;
            k.chance = static_cast<double>(t.chanceMilli) / (1000 * n);
            k.expected = static_cast<double>(t.chanceMilli) / 1000;
            const double variance = static_cast<double>(t.varianceMicro) / 1e6;
            k.z =
                variance > 0 ? (static_cast<double>(t.hits) - k.expected) / std::sqrt(variance) : 0;
            // The four digits of a prediction are always four different digits, so k, and with
            // it the chance, is the same for every prediction of a kind (1, 1, 2, 2 and 4
            // digits): the hits follow a plain binomial law, and this p is exact.
            k.logP = LogTwoSidedBinomialP(t.hits, t.predictions, k.chance);
            k.p = std::min(1.0, Exp(k.logP));
        }
        logP.push_back(k.logP);
    }
    const std::vector<double> logHolm = LogHolmAdjusted(logP);
    for (std::size_t i = 0; i < kKindCount; ++i) {
        s.kinds[i].logHolmP = logHolm[i];
        s.kinds[i].holmP = std::min(1.0, Exp(logHolm[i]));
    }
    return s;
}

Summary::Verdict Summary::Outcome() const {
    if (std::ranges::any_of(kinds, [](const KindSummary& k) { return k.worseThanChance; }))
        return Verdict::kDataProblem;
    if (std::ranges::any_of(kinds, [](const KindSummary& k) { return k.betterThanChance; }))
        return Verdict::kBetterThanChance;
    return TooShort() ? Verdict::kTooShortToTell : Verdict::kLikeChance;
}

bool Summary::TooShort() const {
    return std::ranges::any_of(kinds,
                               [](const KindSummary& k) { return k.sizeableEdgePower < kPower; });
}

void JudgeHalves(std::array<KindSummary, kKindCount>& kinds) {
    std::vector<double> logP;
    for (KindSummary& k : kinds) {
        TestHalf(k.earlier);
        TestHalf(k.later);
        logP.push_back(k.earlier.logP);
    }
    const std::vector<double> logHolm = LogHolmAdjusted(logP);
    std::size_t above = 0;
    std::size_t below = 0;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = kinds[i];
        k.earlier.logHolmP = logHolm[i];
        k.earlier.holmP = std::min(1.0, Exp(logHolm[i]));
        const bool stands = k.earlier.predictions > 0 && k.earlier.holmP < Summary::kAlpha;
        const auto hits = static_cast<double>(k.earlier.hits);
        k.found = stands && hits > k.earlier.expected;
        k.foundBelow = stands && hits < k.earlier.expected;
        above += k.found ? 1 : 0;
        below += k.foundBelow ? 1 : 0;
    }
    for (KindSummary& k : kinds) {
        k.betterThanChance = k.found && k.later.predictions > 0 &&
                             k.later.pAbove < Summary::kAlpha / static_cast<double>(above);
        k.worseThanChance = k.foundBelow && k.later.predictions > 0 &&
                            k.later.pBelow < Summary::kAlpha / static_cast<double>(below);
    }
    // What the two tests find when this kind alone is off chance: Holm's first step on the
    // earlier half, and on the later half the one kind found. Kinds of the same chance share it.
    const SplitHalfTests tests{kinds.front().earlier.predictions, kinds.front().later.predictions,
                               Summary::kAlpha / static_cast<double>(kKindCount), Summary::kAlpha};
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = kinds[i];
        const auto same = std::find_if(kinds.begin(), kinds.begin() + static_cast<long>(i),
                                       [&](const KindSummary& o) { return o.chance == k.chance; });
        if (same != kinds.begin() + static_cast<long>(i)) {
            k.sizeableEdgePower = same->sizeableEdgePower;
            k.detectableEdge = same->detectableEdge;
        } else if (k.predictions > 0) {
            k.sizeableEdgePower = k.chance + Summary::kSizeableEdge <= 1
                                      ? SplitHalfPower(tests, k.chance, Summary::kSizeableEdge)
                                      : 0;
            k.detectableEdge = DetectableEdge(tests, k.chance, Summary::kPower);
        }
    }
}

Summary ScoreRange(const std::vector<Draw>& draws, std::size_t firstTarget, std::size_t endTarget,
                   Predictor& predictor) {
    Scorer scorer(0, &predictor);
    if (endTarget > firstTarget && firstTarget >= 2) {
        for (std::size_t i = firstTarget - 2; i < endTarget; ++i)
            scorer.Add(draws[i]);
    }
    return scorer.Summarise();
}

Summary ScoreHistory(const std::vector<Draw>& draws, Predictor& predictor, std::size_t tracePoints,
                     std::vector<TracePoint>* trace) {
    return *ScoreHistory(draws, predictor, tracePoints, trace, {});
}

std::optional<Summary> ScoreHistory(const std::vector<Draw>& draws, Predictor& predictor,
                                    std::size_t tracePoints, std::vector<TracePoint>* trace,
                                    const std::function<bool(std::uint64_t scored)>& keepGoing) {
    const auto cancelled = [&](std::size_t i) {
        return keepGoing && i % kScoreCheckEvery == 0 && !keepGoing(i);
    };
    // Predictions 0 .. P-1 score the draws 2 .. P+1; the earlier half is the first P / 2. The
    // scorer's totals at the middle are that half, and the later half what comes after them.
    const std::size_t predictions = draws.size() >= 2 ? draws.size() - 2 : 0;
    const std::size_t middle = 2 + predictions / 2;
    Scorer scorer(tracePoints, &predictor);
    for (std::size_t i = 0; i < draws.size() && i < middle; ++i) {
        if (cancelled(i))
            return std::nullopt;
        scorer.Add(draws[i]);
    }
    const Summary earlier = scorer.Summarise();
    for (std::size_t i = middle; i < draws.size(); ++i) {
        if (cancelled(i))
            return std::nullopt;
        scorer.Add(draws[i]);
    }
    Summary s = scorer.Summarise();
    if (trace != nullptr)
        *trace = scorer.Trace().Points();
    if (s.predictions == 0)
        return s;
    s.earlierPredictions = earlier.predictions;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        KindSummary& k = s.kinds[i];
        const KindSummary& e = earlier.kinds[i];
        k.earlier = {.hits = e.hits, .predictions = e.predictions, .expected = e.expected};
        k.later = {.hits = k.hits - e.hits,
                   .predictions = k.predictions - e.predictions,
                   .expected = k.expected - e.expected};
    }
    JudgeHalves(s.kinds);
    return s;
}

}  // namespace backtest
