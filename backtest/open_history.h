// The one way a history is opened and analysed, for the command and the report window alike.
#pragma once

#include <QString>

#include "backtest/analysis.h"

namespace backtest {

// The history at `path` ("-" for standard input) opened and analysed: any name the system can
// spell, named in messages as the command names it, its size passed on to `progress`.
AnalysisResult AnalysePath(const QString& path, const AnalysisOptions& options,
                           const ProgressCallback& progress = {});

}  // namespace backtest
