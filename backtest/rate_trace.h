// The running hit count of every kind, kept at a bounded number of points however long the
// history: when the points fill up, every other one is dropped and the spacing doubles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backtest/kinds.h"

namespace backtest {

struct TracePoint {
    std::uint64_t predictions = 0;
    std::array<std::uint64_t, kKindCount> hits{};
};

class RateTrace {
  public:
    // Keeps at most `capacity` points (at least 2) plus the last one; 0 keeps none.
    explicit RateTrace(std::size_t capacity);

    // Whether a point at this many predictions is kept: the caller makes one only then.
    bool Wants(std::uint64_t predictions) const {
        return capacity_ != 0 && (predictions & (spacing_ - 1)) == 0;  // spacing: a power of 2
    }
    void Add(const TracePoint& now);
    // The kept points and then `latest`, the totals now, in order of predictions.
    std::vector<TracePoint> Points(const TracePoint& latest) const;

  private:
    std::size_t capacity_;
    std::uint64_t spacing_ = 1;
    std::vector<TracePoint> points_;
};

}  // namespace backtest
