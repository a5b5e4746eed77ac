// SVG drawing, where the build has Qt SVG (the Windows build may go without it).
#pragma once

#include <QByteArray>
#include <QPainter>
#include <QSize>
#include <functional>
#include <optional>

namespace backtest {

// Whether this build draws SVG at all: where it doesn't, charts are offered as PNG only.
bool SvgDrawingBuiltIn();

// The SVG document of what `paint` draws on a `size` canvas, or nothing in a build without SVG.
std::optional<QByteArray> SvgDrawing(QSize size, const std::function<void(QPainter&)>& paint);

}  // namespace backtest
