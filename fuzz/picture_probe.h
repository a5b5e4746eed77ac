// What the picture targets do with a picture that loaded: draw it as the window would, and read
// every byte of its pixels from instrumented code, so a buffer smaller than the picture's size
// says shows up as an AddressSanitizer report.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/tgraphic.h"

namespace fuzz {

inline void DrawOnSmallCanvas(TGraphic& picture) {
    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(0);
    QPainter painter(&canvas);
    picture.Draw(painter, QPoint(-1, -1));
}

// Sum of every pixel byte; the caller keeps the sum so none of the reads is optimised away.
inline std::uint32_t ReadEveryPixelByte(const QImage& image) {
    const auto rowBytes =
        (static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.depth()) + 7) / 8;
    std::uint32_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (std::size_t x = 0; x < rowBytes; ++x)
            sum += row[x];
    }
    return sum;
}

// Same size, format, colours and pixel bytes. QImage's own == looks palette entries up by pixel
// value without a bounds check and compares rows with their padding, so it is not used here.
inline bool SamePicture(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable())
        return false;
    const auto rowBytes =
        (static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.depth()) + 7) / 8;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    }
    return true;
}

}  // namespace fuzz
