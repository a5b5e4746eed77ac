// The backtest as JSON for scripts, exactly as `mosuan-backtest --json` prints it:
// {"draws", "predictions", "kinds": {...}, "better_than_chance", "file", "column", "order", ...}.
#pragma once

#include <string>

#include "backtest/analysis.h"

namespace backtest {

// Keys in a fixed order, numbers at full precision (the shortest text that reads back exactly).
// A p value below the smallest double is null, beside its log10 that every p value has.
std::string FormatJson(const AnalysisResult& result);

}  // namespace backtest
