#include "platform/tbitmap.h"

#include <QPainter>

void TBitmap::LoadFromData(const QByteArray& data) {
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data, "BMP")) {
        image = QImage();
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
