// The backtest as tables for people, in the language of the installed translation.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

#include "backtest/analysis.h"
#include "backtest/problem.h"

namespace backtest {

// A kind's name as people read it ("gold or silver"), translated.
QString KindLabel(std::size_t kind);

// How the history was read, the tables, and the verdict, each line ending in a newline.
QString FormatTable(const AnalysisResult& result);

// How the history was read: its column and its order, as one sentence, with notes on the lines
// left out, repeated or missing. `chosenInWindow`: a column the options name was chosen by the
// user in a window, not by --column.
QString ReadDescription(const HistoryRead& read, bool chosenInWindow = false);

// The cells of the two tables of kinds, headings first: the whole history, and its halves with
// the longest miss runs.
std::vector<QStringList> WholeTableRows(const Summary& summary);
std::vector<QStringList> HalvesTableRows(const Summary& summary);

// The smallest edge over its chance a kind's verdict finds 80 % of the time, as "+6.1 points".
QString DetectableEdgeText(const KindSummary& kind);

// The verdict and what it is worth, as a paragraph.
QString FormatVerdict(const Summary& summary);

// "FILE:LINE: message" in the language of the installed translation.
QString TranslatedProblem(const Problem& problem);

}  // namespace backtest
