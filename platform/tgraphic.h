// A picture that a TImage can hold and draw.
#pragma once

#include <QPoint>
#include <QSize>

class QPainter;

class TGraphic {
  public:
    virtual ~TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    // False when the data could not be read; an empty picture draws nothing.
    virtual bool Empty() const = 0;
    virtual QSize Size() const = 0;
    // Draws at the picture's own size with its top-left corner at `at`.
    virtual void Draw(QPainter& painter, QPoint at) = 0;

  protected:
    TGraphic() = default;
};
