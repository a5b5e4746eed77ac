// A push button with a flat hot-tracking look. Its clicked() signal is the OnClick event:
// a left click released over it, Enter while it has the focus, or Space when released.
#pragma once

#include <QPushButton>
#include <QSize>

#include "platform/colors.h"
#include "platform/thover.h"

class TRzButton : public THover<QPushButton> {
    Q_OBJECT
  public:
    static constexpr QSize kDefaultSize{75, 25};
    static QColor HotTrackColor() { return QColor(240, 155, 20); }

    explicit TRzButton(QWidget* parent = nullptr);

    // The caption is shown as it stands: an ampersand makes no accelerator key.
    void setCaption(const QString& caption);
    QString Caption() const { return caption_; }
    void setHotTrack(bool on);
    bool HotTrack() const { return hotTrack_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString caption_;
    bool hotTrack_ = false;
};
