// One pixel of a grabbed picture, for comparing with a colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Colours compared by name: a grabbed pixel and a palette colour are stored differently.
inline QString Pixel(const QImage& picture, int x, int y) {
    return QColor(picture.pixel(x, y)).name();
}
