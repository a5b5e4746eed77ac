#include "report/chart_view.h"

#include <QAccessibleWidget>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <utility>

namespace report {
namespace {

// The chart is a chart to a screen reader, not a blank area: Qt gives a plain widget no role.
QAccessibleInterface* ChartAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String(ChartView::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    return nullptr;
}

}  // namespace

ChartView::ChartView(Painter paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
    static const bool factory = (QAccessible::installFactory(&ChartAccessible), true);
    (void)factory;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Reached by Tab, so that a screen reader reads its text as the focus comes.
    setFocusPolicy(Qt::StrongFocus);
}

void ChartView::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (paint_)
        paint_(painter, size());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace report
