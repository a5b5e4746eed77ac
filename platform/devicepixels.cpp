/*
 * Construction saves the painter's state and swaps its world transform for one whose unit is a
 * device pixel; the frame methods then fill whole-number rectangles in it, and destruction
 * restores the painter. Because save and restore form a stack, objects sharing a painter must end
 * in reverse order.
 */
#include "platform/devicepixels.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

DevicePixels::DevicePixels(QPainter& painter, const QRect& logical)
    : painter_(painter), ratio_(painter.device()->devicePixelRatioF()) {
    painter_.save();
    // The device transform includes the ratio and where the widget lies in its window.
    const QTransform toDevice = painter_.deviceTransform();
    const QPointF topLeft = toDevice.map(QPointF(logical.topLeft()));
    // Maps the corner just past the last pixel, as QRect's own bottomRight() lies one short. At
    // ratio 1.25, x 1 and width 3 give edges 1.25 and 5, rounded to 1 and 5: four device pixels, 0
    // to 3.
    const QPointF bottomRight =
        toDevice.map(QPointF(logical.topLeft() + QPoint(logical.width(), logical.height())));
    const QPoint origin(qRound(topLeft.x()), qRound(topLeft.y()));
    rect_ = QRect(QPoint(0, 0), QPoint(qRound(bottomRight.x()) - origin.x() - 1,
                                       qRound(bottomRight.y()) - origin.y() - 1));
    // Device pixel p of this system lands on device pixel origin + p.
    QTransform toPixels = painter_.worldTransform();
    toPixels.translate(logical.x(), logical.y());
    toPixels.scale(1.0 / ratio_, 1.0 / ratio_);
    // Units are device pixels by now, so this shifts by the rounding alone, -0.25 in that example;
    // without it fills would straddle pixels.
    toPixels.translate(origin.x() - topLeft.x(), origin.y() - topLeft.y());
    painter_.setWorldTransform(toPixels);
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

DevicePixels::~DevicePixels() {
    painter_.restore();
}

int DevicePixels::Pixels(int logical) const {
    return std::max(1, static_cast<int>(std::lround(logical * ratio_)));
}

void DevicePixels::FillFrame(const QRect& r, int thickness, const QColor& color) {
    // Capped at the shorter side, so a thick band fills `r` without spilling out.
    const int t = std::min({thickness, r.width(), r.height()});
    if (t <= 0) {
        return;
    }
    painter_.fillRect(QRect(r.left(), r.top(), r.width(), t), color);
    painter_.fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), color);
    painter_.fillRect(QRect(r.left(), r.top(), t, r.height()), color);
    painter_.fillRect(QRect(r.right() - t + 1, r.top(), t, r.height()), color);
}

void DevicePixels::DottedFrame(const QRect& r, const QColor& color) {
    const int dot = Pixels(1);
    if (r.width() < dot || r.height() < dot) {
        return;
    }
    // A dot that would cross the right edge is dropped: width 7 with dot 2 gives dots at 0 and 4.
    for (int x = r.left(); x + dot - 1 <= r.right(); x += 2 * dot) {
        painter_.fillRect(QRect(x, r.top(), dot, dot), color);
        painter_.fillRect(QRect(x, r.bottom() - dot + 1, dot, dot), color);
    }
    for (int y = r.top(); y + dot - 1 <= r.bottom(); y += 2 * dot) {
        painter_.fillRect(QRect(r.left(), y, dot, dot), color);
        painter_.fillRect(QRect(r.right() - dot + 1, y, dot, dot), color);
    }
}
