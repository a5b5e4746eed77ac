// The backtest as JSON for scripts: {"draws", "predictions", "kinds": {...}, "better_than_chance"}.
#pragma once

#include <string>

#include "backtest/scorer.h"

namespace backtest {

// Keys in a fixed order, numbers at full precision (the shortest text that reads back exactly).
std::string FormatJson(const Summary& summary);

}  // namespace backtest
