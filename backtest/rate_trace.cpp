#include "backtest/rate_trace.h"

#include <algorithm>

namespace backtest {

RateTrace::RateTrace(std::size_t capacity)
    : capacity_(capacity == 0 ? 0 : std::max<std::size_t>(capacity, 2)) {
    points_.reserve(capacity_);
}

void RateTrace::Add(const TracePoint& now) {
    latest_ = now;
    if (capacity_ == 0 || now.predictions % spacing_ != 0)
        return;
    points_.push_back(now);
    if (points_.size() < capacity_)
        return;
    spacing_ *= 2;
    std::erase_if(points_, [&](const TracePoint& p) { return p.predictions % spacing_ != 0; });
}

std::vector<TracePoint> RateTrace::Points() const {
    std::vector<TracePoint> all = points_;
    if (latest_.predictions > 0 && (all.empty() || all.back().predictions != latest_.predictions))
        all.push_back(latest_);
    return all;
}

}  // namespace backtest
