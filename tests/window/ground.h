// What the calculator's pictures show under its labels, and how well a text stands out from it.
#pragma once

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

// A JPEG file decoded by libjpeg at its defaults, as Qt's JPEG plug-in decodes it; the plug-in
// itself is not in every Qt (the Windows build's has none), and the window's own decoder is
// what is being checked.
inline QImage DecodedJpeg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    QImage image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                 QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// What the window should show with nothing on top: the banner's first columns over the
// background's top-left pixels, decoded by Qt's reader and by libjpeg, unscaled, in a client area
// of `size` (the stored 399 x 301 unless the layout was scaled).
inline QImage ExpectedGround(QSize size = QSize(399, 301)) {
    QImage ground(size, QImage::Format_RGB32);
    ground.fill(Qt::black);
    QPainter painter(&ground);
    painter.drawImage(QPoint(0, 0), QImage(":/pictures/banner.bmp"));
    painter.drawImage(QPoint(0, 80), DecodedJpeg(":/pictures/background.jpg"));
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
