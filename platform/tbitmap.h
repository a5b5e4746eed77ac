// A Windows bitmap picture, read with Qt's own BMP reader.
#pragma once

#include <QByteArray>
#include <QImage>

#include "platform/tgraphic.h"

class TBitmap final : public TGraphic {
  public:
    TBitmap() = default;
    // Reads the whole bitmap file; bad data leaves the picture empty.
    void LoadFromData(const QByteArray& data);

    bool Empty() const override;
    QSize Size() const override;
    void Draw(QPainter& painter, QPoint at) override;
    const QImage& Image() const { return image_; }

  private:
    QImage image_;
};
