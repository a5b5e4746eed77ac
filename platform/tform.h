// A dialog-style top-level window built from a stored layout: fixed client size, a close box
// only, opened at its stored position (or the nearest place wholly on the screen), and docking of
// alTop / alClient picture controls.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>

#include "platform/colors.h"

class TForm : public QWidget {
    Q_OBJECT
  public:
    // The layouts are stored for a window font whose text height is this many pixels.
    static constexpr int kDesignTextHeight = 13;

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Outer top-left corner on the screen. The window opens there when it fits on the screen;
    // where it does not (a scaled desktop on a small screen), it opens the least distance away
    // that puts it wholly inside the screen's available area.
    void setLeft(int left);
    void setTop(int top);
    void setClientWidth(int width);
    void setClientHeight(int height);
    void setCaption(const QString& caption);
    void setColor(TColor color);
    // The window font, which the edits and buttons inherit.
    void setFontName(const QString& name);
    void setFontHeight(int height);
    void setFontBold(bool bold);
    void setFontColor(TColor color);
    void setTextHeight(int height);

    // Finishes loading the layout: scales it when the window font's measured text height
    // differs from the stored one, docks the aligned children, fits the labels that fit their
    // text and fixes the size.
    void Loaded();
    // From BeginLoading until Loaded the stored layout is being read: a label that fits its text
    // measures it once, when its font and caption are complete, not after every property.
    bool Loading() const { return loading_; }
    // Scales the client size and every child's geometry and font by measured / stored; a
    // picture control with AutoSize keeps its picture's size, and the docking is redone.
    void ScaleBy(int measured, int stored);
    // The text height of the window font on this system.
    int MeasuredTextHeight() const;

    // a * numerator / denominator rounded to the nearest integer, halves away from zero;
    // `a` when the denominator is zero.
    static int MulDiv(int a, int numerator, int denominator);
    // The top-left corner nearest to `frame`'s that puts it wholly inside `area`; where it is
    // larger than the area, its top-left corner at the area's, so the caption bar stays in reach.
    static QPoint NearestPlaceInside(const QRect& frame, const QRect& area);

  protected:
    // While the layout loads, Qt's default font is the window font: an edit lays out its empty
    // text in the default font while it is constructed, before the window font reaches it, and
    // would otherwise load the desktop's face and its fallbacks, which nothing here shows.
    void BeginLoading();
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override;

  private:
    void ApplyFont();
    void ApplyColors();
    void DockAlignedChildren();
    void FocusFirstControl();
    void KeepOnScreen();

    int left_ = 0;
    int top_ = 0;
    TColor color_ = clBtnFace;
    QString fontName_ = QStringLiteral("MS Sans Serif");
    int fontHeight_ = -11;
    bool fontBold_ = false;
    TColor fontColor_ = clWindowText;
    int textHeight_ = kDesignTextHeight;
    bool loading_ = false;
    std::optional<QFont> defaultFontBeforeLoading_;
    // Where the window was first asked to open, once it has been shown; the frame around it
    // is known at once, or (with an X11 window manager) once the manager has framed it.
    std::optional<QPoint> opening_;
    std::optional<QPoint> asked_;
    bool frameKnown_ = false;
};
