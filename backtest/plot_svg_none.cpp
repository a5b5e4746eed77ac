// A build without Qt SVG: charts are written as PNG only.
#include "backtest/plot_svg.h"

namespace backtest {

bool SvgDrawingBuiltIn() {
    return false;
}

std::optional<QByteArray> SvgDrawing(QSize, const std::function<void(QPainter&)>&) {
    return std::nullopt;
}

}  // namespace backtest
