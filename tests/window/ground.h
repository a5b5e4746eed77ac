// What the calculator's pictures show under its labels, and how well a text stands out from it.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// What the window should show with nothing on top: the banner's first columns over the
// background's top-left pixels, both decoded by Qt's own readers, unscaled, in a client area of
// `size` (the stored 399 x 301 unless the layout was scaled).
inline QImage ExpectedGround(QSize size = QSize(399, 301)) {
    QImage ground(size, QImage::Format_RGB32);
    ground.fill(Qt::black);
    QPainter painter(&ground);
    painter.drawImage(QPoint(0, 0), QImage(":/pictures/banner.bmp"));
    painter.drawImage(QPoint(0, 80), QImage(":/pictures/background.jpg", "JPG"));
    return ground;
}

inline bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours, 1 to 21.
inline double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
