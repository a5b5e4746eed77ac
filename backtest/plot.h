// The chart of a backtest: each kind's running hit rate over the history against its chance and
// the 95 % band around it, as an SVG or PNG file.
#pragma once

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <vector>

#include "backtest/rate_trace.h"
#include "backtest/scorer.h"

namespace backtest {

// An axis title in as few lines as fit `room` at `metrics`, never in a smaller font: broken only
// at a blank or (in Chinese, which has none) at a zero-width space the translation puts between
// words, never inside a word. A word wider than the room stands alone on its line.
QStringList WrapAxisTitle(const QString& title, const QFontMetrics& metrics, double room);

// Points kept per line of a chart, however long the history, and a chart's size unless asked.
inline constexpr std::size_t kPlotPoints = 2000;
inline constexpr QSize kPlotSize{960, 540};

// Whether `path` names a kind of file WritePlot can write (.png, or .svg where the build has Qt
// SVG).
bool IsPlotFileName(const QString& path);

// Paints the chart into `painter` over a `size` area from its origin, as WritePlot writes it.
void PaintPlot(QPainter& painter, QSize size, const std::vector<TracePoint>& trace,
               const Summary& summary);

// Writes the chart into `file`, open for writing, as SVG or PNG by the suffix of `path`; returns
// the message to stop with when it can't be written. Needs a QGuiApplication (for fonts), on any
// platform plugin: nothing is shown.
std::optional<QString> WritePlot(QFile& file, const QString& path, QSize size,
                                 const std::vector<TracePoint>& trace, const Summary& summary);

}  // namespace backtest
