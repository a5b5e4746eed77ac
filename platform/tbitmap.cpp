#include "platform/tbitmap.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>

namespace {

// Qt's reader stops quietly at the end of a short file and keeps whatever it had not written
// (and reads some run-length counts without checking they were there). Zeros after the file
// give it defined bytes to read instead, and how far it read tells whether it needed them.
constexpr qsizetype kPaddingBytes = 260;

// The information headers bitmaps are written with: OS/2 (12 and 64 bytes) and Windows (40, 52,
// 56, 108 and 124). Qt's reader takes any size and then reads the pixels from wherever its
// failed seek past the header left it.
bool KnownInfoHeader(const QByteArray& data) {
    constexpr qsizetype kFileHeader = 14;
    if (data.size() < kFileHeader + 4)
        return false;
    const auto byte = [&](qsizetype i) {
        return static_cast<quint32>(static_cast<quint8>(data[i]));
    };
    const quint32 size = byte(kFileHeader) | byte(kFileHeader + 1) << 8 |
                         byte(kFileHeader + 2) << 16 | byte(kFileHeader + 3) << 24;
    switch (size) {
        case 12:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}

}  // namespace

void TBitmap::LoadFromData(const QByteArray& data) {
    image_ = QImage();
    if (!KnownInfoHeader(data))
        return;
    QBuffer buffer;
    buffer.setData(data + QByteArray(kPaddingBytes, '\0'));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // Only Qt's own BMP reader is wanted; guessing would load every image plugin to ask it.
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();  // negative height: rows stored top-down
    // Qt reads into an image of the right size and format without allocating another, so the
    // pixels that runs of a compressed bitmap skip keep the zero they are given here.
    QImage image;
    if (!QImageIOHandler::allocateImage(QSize(size.width(), qAbs(size.height())),
                                        reader.imageFormat(), &image)) {
        return;
    }
    image.fill(0);
    if (!reader.read(&image) || buffer.pos() > data.size())
        return;
    // A palette may be shorter than the pixel values used with it: the missing colours are
    // black, so that every pixel has a colour.
    if (image.depth() <= 8) {
        const int used = image.colorCount();
        const int colours = 1 << image.depth();
        image.setColorCount(colours);
        for (int i = used; i < colours; ++i)
            image.setColor(i, qRgb(0, 0, 0));
    }
    image_ = std::move(image);
}

bool TBitmap::Empty() const {
    return image_.isNull();
}

QSize TBitmap::Size() const {
    return image_.size();
}

void TBitmap::Draw(QPainter& painter, QPoint at) {
    if (!image_.isNull()) {
        painter.drawImage(at, image_);
    }
}
