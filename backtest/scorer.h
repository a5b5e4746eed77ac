// Scores the rules over a history, one draw at a time: for every three consecutive draws, the
// prediction from the first two against the third, for each kind of prediction.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

// A draw as scoring needs it: the place of its lifted digit sum in the prediction table, and
// its digits as a bit set (bit d for digit d): kDigitBits bits.
using DrawCode = std::uint16_t;
inline constexpr unsigned kDigitBits = 10;
inline constexpr unsigned kDigitMask = (1u << kDigitBits) - 1;

// The rules as a table small enough for the first-level cache. A prediction depends only on
// the lifted digit sums of its two draws (three lifted digits of 5 to 9: 13 sums), so the 169
// pairs of sums are worked out once, by the rules themselves, from one pair of draws each.
struct PredictionTable {
    static constexpr std::size_t kSums = 13;
    std::array<DrawCode, 1000> code{};  // of each draw, by its three digits as a number
    // Gold, silver and auxiliary digits as bit sets, by previous sum * kSums + current sum.
    std::array<std::array<std::uint16_t, 3>, kSums * kSums> sets{};
    // Each kind's chance in thousandths: the rules' four digits always differ (silver lies 2 to
    // 4 from gold, the auxiliary digits 1), so a kind holds the same number of digits for every
    // pair, and its chance is the same.
    std::array<std::uint64_t, kKindCount> chanceMilli{};
    // The kinds that hit (bit per kind), by which of gold, silver and auxiliary hit (bits 0-2).
    std::array<std::uint8_t, 8> kindHits{};
};

// Built from banker::CalculateBankers on first use.
const PredictionTable& Predictions();

// Which of gold, silver and auxiliary (bits 0-2) the prediction from `previous` and `current`
// finds in `drawn`.
inline unsigned HitOf(const PredictionTable& table, DrawCode previous, DrawCode current,
                      DrawCode drawn) {
    const auto& sets =
        table.sets[(previous >> kDigitBits) * PredictionTable::kSums + (current >> kDigitBits)];
    const unsigned digits = drawn & kDigitMask;
    return ((sets[0] & digits) != 0 ? 1u : 0u) | ((sets[1] & digits) != 0 ? 2u : 0u) |
           ((sets[2] & digits) != 0 ? 4u : 0u);
}

inline DrawCode CodeOf(const PredictionTable& table, const Draw& d) {
    return table
        .code[static_cast<std::size_t>((d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0'))];
}

inline DrawCode CodeOf(const Draw& d) {
    return CodeOf(Predictions(), d);
}

// A kind's counts tested against its chance: rate, interval, expected, z and exact p.
KindSummary Tested(std::uint64_t hits, std::uint64_t predictions, std::uint64_t chanceMilli);

// Each kind's z for the draws in this order, as Scorer::Summarise gives it: the hits alone,
// which is what a shuffle needs.
std::array<double, kKindCount> ZOf(const std::vector<DrawCode>& draws);

class Scorer {
  public:
    // `tracePoints` bounds the running hit rates kept for a chart; 0 keeps none.
    explicit Scorer(std::size_t tracePoints = 0);

    void Add(const Draw& next) { AddCode(CodeOf(next)); }
    // Which of gold, silver and auxiliary hit (bits 0-2) when the draw completes a prediction,
    // else -1.
    int AddCode(DrawCode next) {
        int hit = -1;
        if (seen_ >= 2) {
            hit = static_cast<int>(HitOf(*table_, previous_, current_, next));
            AddHit(static_cast<unsigned>(hit));
        } else {
            ++seen_;
        }
        previous_ = current_;
        current_ = next;
        return hit;
    }
    // Counts a prediction whose hits are known already (bits 0-2, as AddCode returns them).
    void AddHit(unsigned hit) { Count(hit & 7u); }
    // The same for many predictions, one a byte, in a loop that keeps the runs in registers.
    void AddHits(std::span<const std::uint8_t> hits);
    // The same for `count` predictions whose hits are the half bytes of `words`, sixteen a word,
    // the first lowest, a few steps a word; only with no trace kept (a point may fall inside).
    void AddHitNibbles(std::span<const std::uint64_t> words, std::uint64_t count);
    // Each kind's hits so far.
    std::array<std::uint64_t, kKindCount> Hits() const;
    // The counts and tests of the whole history; the verdict needs the halves (HistoryScore).
    Summary Summarise() const;
    // The running totals kept for the chart, and the last.
    std::vector<TracePoint> Trace() const;

  private:
    using MissRuns = std::array<std::uint64_t, kKindCount>;
    void Count(unsigned hit) { Count(hit, missRun_, longestMissRun_); }
    // One prediction, its miss runs counted in `run` and `longest`: the members, or a loop's own
    // copies of them, which the compiler can keep in registers.
    void Count(unsigned hit, MissRuns& run, MissRuns& longest) {
        ++predictions_;
        ++byHit_[hit];
        const unsigned kinds = table_->kindHits[hit];
        // Without branches: hits fall as chance has them, which no branch predictor foresees.
        for (std::size_t i = 0; i < kKindCount; ++i) {
            const std::uint64_t kindHit = kinds >> i & 1u;
            run[i] = (run[i] + 1) * (1 - kindHit);
            longest[i] = std::max(longest[i], run[i]);
        }
        if (trace_.Wants(predictions_))
            trace_.Add(Totals());
    }
    TracePoint Totals() const;

    const PredictionTable* table_;
    std::uint64_t seen_ = 0;  // draws, up to 2
    DrawCode previous_ = 0;
    DrawCode current_ = 0;
    std::uint64_t predictions_ = 0;
    std::array<std::uint64_t, 8> byHit_{};  // predictions by which of the three hit
    std::array<std::uint64_t, kKindCount> missRun_{};
    std::array<std::uint64_t, kKindCount> longestMissRun_{};
    RateTrace trace_;
};

struct YearSummary {
    int year = 0;
    Summary summary;  // the predictions whose scored draw lies in that year; no verdict
};

// A history scored once, fed oldest first: the whole history's counts and, for the verdict's
// halves, which of gold, silver and auxiliary hit at each prediction (half a byte each); with
// years given, the counts of each year of the scored draws.
class HistoryScore {
  public:
    explicit HistoryScore(std::size_t tracePoints = 0) : tracePoints_(tracePoints) {}

    // `year` of the draw, or 0 when years are not asked for.
    void Add(DrawCode draw, int year = 0) {
        if (++draws_ > 2)
            Record(HitOf(*table_, previous_, current_, draw), year);
        previous_ = current_;
        current_ = draw;
    }
    // Add for many draws with no years, in a loop that keeps the last two in registers.
    void AddRun(std::span<const DrawCode> draws);
    // Add for a history fed newest first, each draw older than the ones before it: with the
    // last two fed it makes the prediction that the first of them scores, in that one's year.
    // Fed so throughout, it gives what feeding the same draws oldest first gives.
    void AddNewestFirst(DrawCode draw, int year = 0) {
        newestFirst_ = true;
        if (++draws_ > 2)
            Record(HitOf(*table_, draw, current_, previous_), previousYear_);
        previous_ = current_;
        previousYear_ = currentYear_;
        current_ = draw;
        currentYear_ = year;
    }
    // AddNewestFirst for many draws with no years.
    void AddRunNewestFirst(std::span<const DrawCode> draws);
    std::uint64_t Draws() const { return draws_; }
    // The whole history, its halves and the verdict: the hit bits counted oldest first.
    Summary Finish();
    // The running totals for the chart; after Finish.
    std::vector<TracePoint> Trace() const { return scorer_.Trace(); }
    std::vector<YearSummary> Years() const;

  private:
    // Hit bits in words of sixteen predictions, half a byte each, the first lowest.
    static constexpr std::size_t kBlock = 1 << 13;  // words per block: 64 KiB
    static constexpr std::uint64_t kPerWord = 16;
    static constexpr std::uint64_t kPerBlock = kPerWord * kBlock;
    void Record(unsigned hit, int year) {
        const std::uint64_t at = predictions_++;
        const auto block = static_cast<std::size_t>(at / kPerBlock);
        if (block == hits_.size())
            AddBlock();
        hits_[block][at / kPerWord % kBlock] |= std::uint64_t{hit} << (at % kPerWord * 4);
        if (year != 0)
            CountYear(hit, year);
    }
    template <bool kNewestFirst>
    void AddRunOf(std::span<const DrawCode> draws);
    void AddBlock();
    void CountYear(unsigned hit, int year);
    void PutOldestFirst();
    struct YearCount {
        int year;
        std::uint64_t predictions = 0;
        std::array<std::uint64_t, kKindCount> hits{};
    };

    std::size_t tracePoints_;
    const PredictionTable* table_ = &Predictions();
    Scorer scorer_;  // filled by Finish
    std::uint64_t draws_ = 0;
    DrawCode previous_ = 0;  // the last two draws
    DrawCode current_ = 0;
    // Fed newest first: the years of those two, and the hit bits and years in the order fed
    // until Finish turns them round.
    int previousYear_ = 0;
    int currentYear_ = 0;
    bool newestFirst_ = false;
    std::uint64_t predictions_ = 0;
    // Blocks rather than one array: growing never copies, and the peak stays the size.
    std::vector<std::unique_ptr<std::uint64_t[]>> hits_;
    std::vector<YearCount> years_;
};

// The whole history scored, its halves and the verdict, for draws already in memory (the tests
// and the simulation); `trace`, when given, receives up to `tracePoints` running totals.
Summary ScoreHistory(const std::vector<Draw>& draws, std::size_t tracePoints = 0,
                     std::vector<TracePoint>* trace = nullptr);

}  // namespace backtest
