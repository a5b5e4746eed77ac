/*
 * Runs the caller's painting against an in-memory SVG canvas and returns the finished bytes.
 */
#include <QBuffer>
#include <QSvgGenerator>

#include "backtest/plot_svg.h"

namespace backtest {

bool SvgDrawingBuiltIn() {
    return true;
}

std::optional<QByteArray> SvgDrawing(QSize size, const std::function<void(QPainter&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("mosuan-backtest"));
        // Declared after the generator, so destroyed first: that ends the painting and completes
        // the document before the buffer is read.
        QPainter painter(&svg);
        paint(painter);
    }
    return buffer.data();
}

}  // namespace backtest
