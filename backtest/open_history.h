// The one way a history is opened and analysed, for the command and the report window alike:
// a text file, or an Excel workbook (.xlsx), told apart by its first bytes.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "backtest/analysis.h"
#include "backtest/column_preview.h"

namespace backtest {

// The history at `path` ("-" for standard input) opened and analysed: any name the system can
// spell, named in messages as the command names it, its size passed on to `progress`. Of a
// workbook, the sheet options.sheet names is read (the first when it names none).
AnalysisResult AnalysePath(const QString& path, const AnalysisOptions& options,
                           const ProgressCallback& progress = {});

// The names of the sheets of the workbook at `path`; nothing when it is no workbook, or when it
// cannot be read (AnalysePath then says why).
std::optional<std::vector<std::string>> WorkbookSheets(const QString& path);

// The columns of the history at `path` (of a workbook, its sheet `sheet`) with their first
// values, as PreviewColumns gives them; none when it cannot be read.
std::vector<ColumnSamples> PreviewPath(const QString& path, const std::string& sheet = {});

}  // namespace backtest
