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

std::unique_ptr<TGraphic> GraphicFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    return GraphicFromData(file.readAll());
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TImage::~TImage() = default;

void TImage::setPictureFile(const QString& path) {
    setPicture(GraphicFromFile(path));
}

void TImage::setPictureFile2x(const QString& path) {
    picture2xPath_ = path;
    picture2x_.reset();
    picture2xRead_ = false;
    update();
}

void TImage::setPicture(std::unique_ptr<TGraphic> picture) {
    picture_ = std::move(picture);
    // The 2x picture is checked against this one when next needed.
    picture2x_.reset();
    picture2xRead_ = false;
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
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (TGraphic* sharp = SharpPicture(ratio)) {
        // At ratio 2 this is a plain copy of the 2x pixels; in between they are scaled down.
        painter.save();
        painter.scale(0.5, 0.5);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !qFuzzyCompare(ratio, 2.0));
        sharp->Draw(painter, QPoint(0, 0));
        painter.restore();
        if (!sharp->Empty()) {
            return;
        }
        // Its pixels failed to decode: the picture itself takes its place, now and from now on.
        picture2x_.reset();
    }
    picture_->Draw(painter, QPoint(0, 0));
}

TGraphic* TImage::SharpPicture(qreal ratio) {
    if (ratio <= 1.0 || picture2xPath_.isEmpty()) {
        return nullptr;
    }
    if (!picture2xRead_) {
        picture2xRead_ = true;
        picture2x_ = GraphicFromFile(picture2xPath_);
        // A 2x picture that does not match the picture would shift or crop what is shown.
        if (picture2x_ != nullptr &&
            (picture2x_->Empty() || picture2x_->Size() != picture_->Size() * 2)) {
            picture2x_.reset();
        }
    }
    return picture2x_.get();
}
