#include "report/chart_view.h"

#include <utility>

namespace report {

ChartView::ChartView(Painter paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (paint_)
        paint_(painter, size());
}

}  // namespace report
