// SVG drawing, where the build has Qt SVG (the Windows build may go without it).
#pragma once

#include <QByteArray>
#include <QPainter>
#include <QSize>
#include <functional>
#include <optional>

namespace backtest {

// The SVG document of what `paint` draws on a `size` canvas, or nothing in a build without SVG.
std::optional<QByteArray> SvgDrawing(QSize size, const std::function<void(QPainter&)>& paint);

}  // namespace backtest
