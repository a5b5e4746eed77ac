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
    std::unique_ptr<TGraphic> picture_;
    TAlign align_ = alNone;
    bool autoSize_ = false;
};
