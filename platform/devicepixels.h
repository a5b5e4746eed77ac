// Painting in whole device pixels. Where a logical pixel is 1.25 or 1.5 device pixels, a line one
// logical pixel wide covers one device pixel or two depending on where it falls, so the sides of
// a frame come out unequal; frames drawn through this are equally thick all round.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

class DevicePixels {
  public:
    // Switches `painter` to device pixels, with (0, 0) at the device pixel nearest to the top-left
    // corner of `logical`, until destroyed.
    DevicePixels(QPainter& painter, const QRect& logical);
    ~DevicePixels();
    DevicePixels(const DevicePixels&) = delete;
    DevicePixels& operator=(const DevicePixels&) = delete;

    // `logical` pixels as whole device pixels, at least one.
    int Pixels(int logical) const;
    // The logical rectangle in device pixels, each edge on the nearest pixel boundary.
    QRect Rect() const { return rect_; }

    // A band `thickness` device pixels wide along the inside of all four sides of `r`.
    void FillFrame(const QRect& r, int thickness, const QColor& color);
    // Dots of Pixels(1) square, one dot apart, along the inside of `r`, from its top-left corner.
    void DottedFrame(const QRect& r, const QColor& color);

  private:
    QPainter& painter_;
    qreal ratio_;
    QRect rect_;
};
