// The one call of the report window into the backtest.
#pragma once

#include <QString>
#include <variant>

#include "backtest/problem.h"
#include "report/report_model.h"

namespace report {

// The reading was stopped by the progress callback.
struct Cancelled {};

using ReportOutcome =
    std::variant<ReportModel, ReportError, Cancelled, ColumnQuestion, SheetQuestion>;

// Reads the history at `path` and scores it as mosuan-backtest does with no options but
// `chosen` (--column's and --sheet's values; empty to let the file tell). A workbook of several
// sheets, read with no sheet chosen, gives a question which; so does a history whose draw's
// column the file does not tell where its first lines offer some. Runs on any thread;
// `progress` is called on the same one, often. Needs the backtest's Chinese translation
// installed (InstallBacktestTranslation) for the words it shares with the command.
ReportOutcome RunBacktest(const QString& path, const ProgressCallback& progress,
                          const ReadChoices& chosen = {});

// "FILE:LINE: message" in Chinese as the window shows it: never naming a command-line option.
QString WindowProblem(const backtest::Problem& problem);

// Installs, once, the Chinese words of the backtest's table, verdict and chart, whatever the
// session's language: the report window is Chinese as the calculator is. GUI thread only.
void InstallBacktestTranslation();

}  // namespace report
