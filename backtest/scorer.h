// Scores the rules over a history, one draw at a time: for every three consecutive draws, the
// prediction from the first two against the third, for each kind of prediction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "backtest/binomial.h"
#include "backtest/history_reader.h"
#include "backtest/kinds.h"
#include "backtest/miss_runs.h"
#include "backtest/rate_trace.h"

namespace backtest {

// One half of the history in the verdict's split-half check.
struct HalfSummary {
    std::uint64_t hits = 0;
    std::uint64_t predictions = 0;
    double rate = 0;
    double expected = 0;
    double p = 1;       // exact two-sided binomial
    double holmP = 1;   // the earlier half: p adjusted by Holm's method over the kinds
    double pAbove = 1;  // the later half: one-sided, for more hits than chance gives
    double pBelow = 1;  // the later half: one-sided, for fewer hits than chance gives
    double logP = 0;    // natural logarithms of the four, finite where they underflow
    double logHolmP = 0;
    double logPAbove = 0;
    double logPBelow = 0;
};

struct KindSummary {
    std::uint64_t hits = 0;
    std::uint64_t predictions = 0;
    double rate = 0;
    Interval rateInterval;  // Wilson, 95 %
    double chance = 0;      // mean over predictions of 1 - (1 - k/10)^3
    double expected = 0;    // chance times predictions
    double z = 0;
    double p = 1;         // exact two-sided binomial
    double logP = 0;      // its natural logarithm, finite where p underflows
    double holmP = 1;     // p adjusted by Holm's method over the kinds
    double logHolmP = 0;  // its natural logarithm
    std::uint64_t longestMissRun = 0;
    MissRunReference missRunReference;  // what chance alone makes of it; set by the analysis
    HalfSummary earlier;
    HalfSummary later;
    bool found = false;             // the earlier half: Holm p below alpha, more hits than expected
    bool betterThanChance = false;  // found, and confirmed on the later half alone
    // The same two steps the other way: fewer hits than a fair draw record can give.
    bool foundBelow = false;
    bool worseThanChance = false;
    // What the verdict could find in a history this long, with this kind alone off chance: the
    // chance of finding an edge of Summary::kSizeableEdge, and the smallest edge it finds with
    // Summary::kPower (none when even hitting every time would not be found).
    double sizeableEdgePower = 0;
    std::optional<double> detectableEdge;
};

struct Summary {
    static constexpr double kAlpha = 0.05;
    // The share of fair histories that get a "better than chance" verdict at most: the earlier
    // half finds some kind with probability at most alpha (Holm), and the later half, independent
    // of it, confirms any of those with probability at most alpha (Bonferroni over them).
    static constexpr double kFalseVerdictBound = 0.0025;  // kAlpha squared
    // A history is long enough to say "no" when it finds an edge this large (5 percentage points
    // over a kind's chance) with at least this chance, for every kind.
    static constexpr double kSizeableEdge = 0.05;
    static constexpr double kPower = 0.8;
    std::uint64_t draws = 0;
    std::uint64_t predictions = 0;
    std::uint64_t earlierPredictions = 0;  // the first half of the predictions, by their order
    std::array<KindSummary, kKindCount> kinds;

    // Some kind would miss an edge of kSizeableEdge more often than 1 - kPower.
    bool TooShort() const;

    enum class Verdict {
        kDataProblem,       // some kind hit less often than chance in both halves: not what a
                            // fair draw record does, whatever the rules
        kBetterThanChance,  // some kind did better in both halves, and none worse
        kTooShortToTell,    // no kind did better, but the history would miss a sizeable edge
        kLikeChance,        // no kind did better, in a history long enough to say so
    };
    Verdict Outcome() const;
};

// The verdict from the counts of the halves in each kind's `earlier` and `later` (hits,
// predictions, expected): the earlier half's exact two-sided tests, Holm-corrected over the
// kinds, find a kind above or below its chance; the later half alone confirms it in the same
// direction, one-sided, Bonferroni-corrected over the kinds found in that direction. Also what a
// history of these halves could find (sizeableEdgePower, detectableEdge).
void JudgeHalves(std::array<KindSummary, kKindCount>& kinds);

// The digits each kind predicts from two draws, as bit sets (bit d for digit d). Each of the
// million pairs of draws is worked out once and then remembered: a shuffle test scores the same
// pairs many times.
class Predictor {
  public:
    using Sets = std::array<std::uint16_t, kKindCount>;
    Sets Predict(const Draw& previous, const Draw& current);

  private:
    std::vector<std::uint32_t> cache_;  // gold | silver << 10 | auxiliary << 20 | 1 << 30
};

class Scorer {
  public:
    // `tracePoints` bounds the running hit rates kept for a chart; 0 keeps none. A `predictor`
    // shared between scorers saves working the rules out again.
    explicit Scorer(std::size_t tracePoints = 0, Predictor* predictor = nullptr);

    void Add(const Draw& next);
    std::uint64_t Draws() const { return draws_; }
    // The counts and tests of the whole history; the verdict needs the halves (ScoreHistory).
    Summary Summarise() const;
    const RateTrace& Trace() const { return trace_; }

  private:
    struct Tally {
        std::uint64_t hits = 0;
        std::uint64_t predictions = 0;
        // Sums of each prediction's chance times 1000 and of its variance times 10^6: integers,
        // so that a chance of 0.271 comes out as exactly that.
        std::uint64_t chanceMilli = 0;
        std::uint64_t varianceMicro = 0;
        std::uint64_t missRun = 0;
        std::uint64_t longestMissRun = 0;
    };

    std::uint64_t draws_ = 0;
    std::optional<Draw> previous_;
    std::optional<Draw> current_;
    std::array<Tally, kKindCount> tallies_;
    TracePoint totals_;
    RateTrace trace_;
    Predictor own_;
    Predictor* predictor_;
};

// The whole history scored, its halves scored apart, and the verdict: a kind did better than
// chance when the earlier half of the predictions finds it (Holm over the kinds, more hits than
// expected) and the later half alone confirms it in the same direction. `trace`, when given,
// receives the running totals at up to `tracePoints` points.
Summary ScoreHistory(const std::vector<Draw>& draws, Predictor& predictor,
                     std::size_t tracePoints = 0, std::vector<TracePoint>* trace = nullptr);
// The same, asking `keepGoing` with the number of draws scored so far before every
// kScoreCheckEvery draws; nothing when it answers false, so that a long history's scoring can be
// cancelled.
inline constexpr std::size_t kScoreCheckEvery = 1 << 16;
std::optional<Summary> ScoreHistory(const std::vector<Draw>& draws, Predictor& predictor,
                                    std::size_t tracePoints, std::vector<TracePoint>* trace,
                                    const std::function<bool(std::uint64_t scored)>& keepGoing);

// Scores the predictions whose third draw lies in [firstTarget, endTarget), for the halves and
// for years: the two draws before each come from wherever they lie.
Summary ScoreRange(const std::vector<Draw>& draws, std::size_t firstTarget, std::size_t endTarget,
                   Predictor& predictor);

}  // namespace backtest
