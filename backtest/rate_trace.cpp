/*
 * Thins a growing series of hit counts so that it stays evenly spaced within a fixed capacity.
 */
#include "backtest/rate_trace.h"

#include <algorithm>

namespace backtest {

RateTrace::RateTrace(std::size_t capacity)
    : capacity_(capacity == 0 ? 0 : std::max<std::size_t>(capacity, 2)) {
    points_.reserve(capacity_);
}

void RateTrace::Add(const TracePoint& now) {
    if (!Wants(now.predictions))
        return;
    points_.push_back(now);
    if (points_.size() < capacity_)
        return;
    // With capacity 4, points at 1, 2, 3 and 4 leave 2 and 4, and the spacing becomes 2.
    spacing_ *= 2;
    std::erase_if(points_, [&](const TracePoint& p) { return p.predictions % spacing_ != 0; });
}

std::vector<TracePoint> RateTrace::Points(const TracePoint& latest) const {
    std::vector<TracePoint> all = points_;
    // Skips `latest` when it is already the last point kept.
    if (capacity_ != 0 && latest.predictions > 0 &&
        (all.empty() || all.back().predictions != latest.predictions))
        all.push_back(latest);
    return all;
}

}  // namespace backtest
