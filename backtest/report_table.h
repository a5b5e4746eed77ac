// The backtest as a table for people, in the language of the installed translation.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

#include "backtest/scorer.h"

namespace backtest {

// A kind's name as people read it ("gold or silver"), translated.
QString KindLabel(std::size_t kind);

// The table's cells: the column headings, then one row per kind.
std::vector<QStringList> TableRows(const Summary& summary);

// The heading, one row per kind and the verdict, each line ending in a newline.
QString FormatTable(const Summary& summary);

// One sentence: which kinds, if any, did better than chance after Holm's correction.
QString FormatVerdict(const Summary& summary);

}  // namespace backtest
