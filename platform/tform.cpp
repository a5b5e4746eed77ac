#include "platform/tform.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>

#include "platform/tapplication.h"
#include "platform/tfont.h"
#include "platform/timage.h"
#include "platform/tlabel.h"

namespace {

constexpr Qt::WindowFlags kDialogFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent, kDialogFlags) {
    setAutoFillBackground(true);
    ApplyColors();
    ApplyFont();
}

TForm::~TForm() {
    // A layout that never finished loading still gives the desktop's font back.
    if (defaultFontBeforeLoading_) {
        QGuiApplication::setFont(*defaultFontBeforeLoading_);
    }
}

int TForm::MulDiv(int a, int numerator, int denominator) {
    if (denominator == 0) {
        return a;
    }
    long long product = static_cast<long long>(a) * numerator;
    long long divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const long long half = divisor / 2;
    const long long rounded =
        product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
    return static_cast<int>(rounded);
}

void TForm::setLeft(int left) {
    left_ = left;
    // On a top-level window this places the outer frame, caption bar included.
    move(left_, top_);
}

void TForm::setTop(int top) {
    top_ = top;
    move(left_, top_);
}

void TForm::setClientWidth(int width) {
    resize(width, height());
}

void TForm::setClientHeight(int height) {
    resize(width(), height);
}

void TForm::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TForm::setColor(TColor color) {
    color_ = color;
    ApplyColors();
}

void TForm::setFontName(const QString& name) {
    fontName_ = name;
    ApplyFont();
}

void TForm::setFontHeight(int height) {
    fontHeight_ = height;
    ApplyFont();
}

void TForm::setFontBold(bool bold) {
    fontBold_ = bold;
    ApplyFont();
}

void TForm::setFontColor(TColor color) {
    fontColor_ = color;
    ApplyColors();
}

void TForm::setTextHeight(int height) {
    textHeight_ = height;
}

void TForm::ApplyFont() {
    setFont(MakeFont(fontName_, fontHeight_, fontBold_));
}

void TForm::ApplyColors() {
    QPalette own = palette();
    own.setColor(QPalette::Window, ColorToQColor(color_));
    // The edits and the button take their text colour from the window font as well.
    const QColor text = ColorToQColor(fontColor_);
    own.setColor(QPalette::WindowText, text);
    own.setColor(QPalette::Text, text);
    own.setColor(QPalette::ButtonText, text);
    setPalette(own);
}

int TForm::MeasuredTextHeight() const {
    return QFontMetrics(font()).height();
}

void TForm::BeginLoading() {
    loading_ = true;
    if (!defaultFontBeforeLoading_) {
        defaultFontBeforeLoading_ = QGuiApplication::font();
        QGuiApplication::setFont(font());
    }
}

void TForm::Loaded() {
    if (defaultFontBeforeLoading_) {
        // Qt's own windows, the message box and the context menus, keep the desktop's font.
        QGuiApplication::setFont(*defaultFontBeforeLoading_);
        defaultFontBeforeLoading_.reset();
    }
    const int measured = MeasuredTextHeight();
    if (measured != textHeight_) {
        ScaleBy(measured, textHeight_);
        textHeight_ = measured;
    }
    DockAlignedChildren();
    loading_ = false;
    for (TLabel* label : findChildren<TLabel*>()) {
        label->Loaded();
    }
    setFixedSize(size());
}

void TForm::ScaleBy(int measured, int stored) {
    if (measured <= 0 || stored <= 0 || measured == stored) {
        return;
    }
    const QSize client(MulDiv(width(), measured, stored), MulDiv(height(), measured, stored));
    const bool fixed = minimumSize() == maximumSize();
    if (fixed) {
        setFixedSize(client);
    } else {
        resize(client);
    }

    fontHeight_ = MulDiv(fontHeight_, measured, stored);
    ApplyFont();

    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            continue;
        }
        // Edges rather than sizes are scaled, so controls that touch keep touching.
        const QRect r = child->geometry();
        const int left = MulDiv(r.x(), measured, stored);
        const int top = MulDiv(r.y(), measured, stored);
        const int right = MulDiv(r.x() + r.width(), measured, stored);
        const int bottom = MulDiv(r.y() + r.height(), measured, stored);
        child->setGeometry(left, top, right - left, bottom - top);
        // A picture sized to its picture stays so: the picture itself is not scaled.
        if (auto* image = qobject_cast<TImage*>(child)) {
            image->ApplyAutoSize();
        }

        // A child with a font of its own does not follow the window font.
        if (child->testAttribute(Qt::WA_SetFont)) {
            QFont font = child->font();
            if (font.pixelSize() > 0) {
                font.setPixelSize(MulDiv(font.pixelSize(), measured, stored));
            } else {
                font.setPointSizeF(font.pointSizeF() * measured / stored);
            }
            child->setFont(font);
        }
    }
    // A band that kept its picture's height leaves the rest to the client-aligned picture.
    DockAlignedChildren();
}

void TForm::DockAlignedChildren() {
    QList<TImage*> images = findChildren<TImage*>(Qt::FindDirectChildrenOnly);
    int top = 0;
    for (TImage* image : images) {
        if (image->Align() == alTop) {
            image->setGeometry(0, top, width(), image->height());
            top += image->height();
        }
    }
    for (TImage* image : images) {
        if (image->Align() == alClient) {
            image->setGeometry(0, top, width(), std::max(0, height() - top));
        }
    }
}

void TForm::FocusFirstControl() {
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) != 0) {
            // As if tabbed to: an edit selects its text.
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && focusWidget() == nullptr) {
        FocusFirstControl();
    }
    return handled;
}

void TForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) {
        // System colours are re-read from the desktop's new palette.
        ApplyColors();
    }
    QWidget::changeEvent(event);
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DockAlignedChildren();
}

void TForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    }
}
