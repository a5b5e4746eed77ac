// A JPEG picture decoded with libjpeg: the header when loaded, the pixels at first paint.
#pragma once

#include <QByteArray>
#include <QImage>

#include "platform/tgraphic.h"

class TJPEGImage final : public TGraphic {
  public:
    // Larger pictures are refused before any pixel memory is allocated.
    static constexpr long long kMaxPixels = 16LL * 1024 * 1024;

    TJPEGImage() = default;
    // Keeps the data and reads its header; a header that cannot be read leaves the picture empty.
    void LoadFromData(const QByteArray& data);

    bool Empty() const override;
    QSize Size() const override;
    // Decodes on the first call only; a scan that fails to decode empties the picture.
    void Draw(QPainter& painter, QPoint at) override;

    // Decodes now if not done yet; returns the 24-bit pixels, or a null image on failure.
    const QImage& Decoded();
    // How many full decodes this picture has run: the pixels are decoded once and kept.
    int DecodeCount() const { return decodeCount_; }

  private:
    QByteArray data_;
    QSize size_;
    QImage pixels_;
    bool failed_ = false;
    int decodeCount_ = 0;
};
