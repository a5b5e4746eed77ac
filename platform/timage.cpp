#include "platform/timage.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>

#include "platform/tbitmap.h"
#include "platform/tjpegimage.h"

namespace {

// Picks the picture class from the data's first bytes: "BM" for a Windows bitmap, FF D8 (start
// of image) for a JPEG. Anything else gives no picture.
std::unique_ptr<TGraphic> GraphicFromData(const QByteArray& data) {
    if (data.startsWith("BM")) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromData(data);
        return bitmap;
    }
    if (data.startsWith("\xFF\xD8")) {
        auto jpeg = std::make_unique<TJPEGImage>();
        jpeg->LoadFromData(data);
        return jpeg;
    }
    return nullptr;
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TImage::~TImage() = default;

void TImage::setPictureFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setPicture(nullptr);
        return;
    }
    setPicture(GraphicFromData(file.readAll()));
}

void TImage::setPicture(std::unique_ptr<TGraphic> picture) {
    picture_ = std::move(picture);
    ApplyAutoSize();
    update();
}

void TImage::setAlign(TAlign align) {
    align_ = align;
    ApplyAutoSize();
}

void TImage::setAutoSize(bool on) {
    autoSize_ = on;
    ApplyAutoSize();
}

void TImage::ApplyAutoSize() {
    if (!autoSize_ || !picture_ || picture_->Empty()) {
        return;
    }
    const QSize size = picture_->Size();
    switch (align_) {
        case alNone:
            resize(size);
            break;
        case alTop:
            // The width is the parent's, set by the form's docking.
            resize(width(), size.height());
            break;
        case alClient:
            // Both sides come from the form's docking.
            break;
    }
}

void TImage::paintEvent(QPaintEvent* event) {
    if (!picture_ || picture_->Empty()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(event->rect().intersected(rect()));
    picture_->Draw(painter, QPoint(0, 0));
}
