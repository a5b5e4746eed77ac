// A picture control: draws its picture at its own size from the top-left corner, clipped.
#pragma once

#include <QWidget>
#include <memory>

#include "platform/talign.h"
#include "platform/tgraphic.h"

class TImage : public QWidget {
    Q_OBJECT
  public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // Loads a bitmap or JPEG picture (told apart by its first bytes) from a file or resource.
    void setPictureFile(const QString& path);
    void setPicture(std::unique_ptr<TGraphic> picture);
    TGraphic* Picture() const { return picture_.get(); }

    // The same picture at twice the size, drawn instead of the picture where a logical pixel is
    // more than one device pixel. It is read only when first drawn there, so a window on a
    // screen of ratio 1 never reads nor decodes it.
    void setPictureFile2x(const QString& path);
    // Null until the control has been drawn at a ratio above 1 with a usable 2x picture.
    TGraphic* Picture2x() const { return picture2x_.get(); }

    void setAlign(TAlign align);
    TAlign Align() const { return align_; }
    // With alTop, the control takes its picture's height.
    void setAutoSize(bool on);
    bool AutoSize() const { return autoSize_; }
    // Takes the picture's size again where AutoSize says so, e.g. after the form has scaled the
    // control with the rest of its layout.
    void ApplyAutoSize();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The 2x picture for drawing at `ratio`, or null to draw the picture itself.
    TGraphic* SharpPicture(qreal ratio);

    std::unique_ptr<TGraphic> picture_;
    QString picture2xPath_;
    std::unique_ptr<TGraphic> picture2x_;
    bool picture2xRead_ = false;
    TAlign align_ = alNone;
    bool autoSize_ = false;
};
