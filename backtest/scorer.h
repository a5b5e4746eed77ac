// Scores the rules over a history, one draw at a time: for every three consecutive draws, the
// prediction from the first two against the third, for each kind of prediction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "backtest/history_reader.h"
#include "backtest/kinds.h"
#include "backtest/rate_trace.h"

namespace backtest {

struct KindSummary {
    std::uint64_t hits = 0;
    std::uint64_t predictions = 0;
    double rate = 0;
    double chance = 0;    // mean over predictions of 1 - (1 - k/10)^3
    double expected = 0;  // chance times predictions
    double z = 0;
    double p = 1;      // exact two-sided binomial
    double holmP = 1;  // p adjusted by Holm's method over the five kinds
    std::uint64_t longestMissRun = 0;
    bool betterThanChance = false;  // holmP below kAlpha and more hits than expected
};

struct Summary {
    static constexpr double kAlpha = 0.05;
    std::uint64_t draws = 0;
    std::uint64_t predictions = 0;
    std::array<KindSummary, kKindCount> kinds;
};

class Scorer {
  public:
    // `tracePoints` bounds the running hit rates kept for a chart; 0 keeps none.
    explicit Scorer(std::size_t tracePoints = 0);

    void Add(const Draw& next);
    std::uint64_t Draws() const { return draws_; }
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
};

}  // namespace backtest
