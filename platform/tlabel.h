// A text label: its caption in its own font and colour, optionally auto-sized and transparent.
#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/colors.h"
#include "platform/talign.h"

class TLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TLabel(QWidget* parent = nullptr);

    // Line breaks in the caption give several lines ("\r\n" counts as one break). With AutoSize
    // the label then fits its text, keeping its left (and top) edge. Use this, not setText, so
    // that AutoSize follows.
    void setCaption(const QString& caption);
    QString Caption() const { return text(); }

    void setAutoSize(bool on);
    bool AutoSize() const { return autoSize_; }
    // A transparent label paints only its characters.
    void setTransparent(bool on);
    bool Transparent() const { return transparent_; }
    // Horizontal place of the text in its box; the text is always at the top.
    void setTextAlignment(TAlignment alignment);
    TAlignment TextAlignment() const { return alignment_; }

    // `caption` names this label for a screen reader, which then reads the caption's text before
    // this label's own ("金胆 0" rather than a bare "0"), and is reported as the label that labels
    // this one. The name follows either text when it changes.
    void setCaptionLabel(TLabel* caption);

    void setFontName(const QString& name);
    void setFontHeight(int height);
    void setFontBold(bool bold);
    void setFontColor(TColor color);
    TColor FontColor() const { return fontColor_; }

    // Called by the form when its layout is loaded: fits the text, if AutoSize says so.
    void Loaded();

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void ApplyFont();
    void ApplyAutoSize();
    void SyncFontColor();
    void NameByCaption();

    bool autoSize_ = true;
    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    TColor fontColor_ = clWindowText;
    QString fontName_ = QStringLiteral("MS Sans Serif");
    int fontHeight_ = -11;
    bool fontBold_ = false;
    QPointer<TLabel> captionLabel_;
};
