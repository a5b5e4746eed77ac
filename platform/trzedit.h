// A framed single-line edit: centred text, limited length, a flat frame that turns bold
// under the mouse or with the focus, and the whole text selected on keyboard focus.
#pragma once

#include <QLineEdit>
#include <string>

#include "platform/colors.h"
#include "platform/talign.h"
#include "platform/thover.h"

class TRzEdit : public THover<QLineEdit> {
    Q_OBJECT
  public:
    explicit TRzEdit(QWidget* parent = nullptr);

    // The text as 8-bit UTF-8 bytes, unchanged.
    std::string Text() const;

    void setTextAlignment(TAlignment alignment);
    // Background, with and without the focus.
    void setColor(TColor color);
    void setFrameVisible(bool on);
    void setFrameHotTrack(bool on);

    // True while the frame is drawn bold: the mouse is over the field or it has the focus.
    bool FrameBold() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    TColor color_ = clBtnFace;
    bool frameVisible_ = true;
    bool frameHotTrack_ = true;
};
