#include "platform/tform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

#include "platform/frameextents.h"
#include "platform/tapplication.h"
#include "platform/tfont.h"
#include "platform/timage.h"
#include "platform/tlabel.h"

namespace {

// The fixed-size hint gives the window Windows' thin dialog frame, without the resizing border
// and its resize cursors; other systems ignore it.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Qt reads a plain top-level widget as a pane inside some window ("filler" to a screen reader);
// a form is a window of the application itself.
QAccessibleInterface* FormAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (className == QLatin1String("TForm") && widget != nullptr && widget->isWindow()) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent, kDialogFlags) {
    static const bool accessibleAsWindow = (QAccessible::installFactory(FormAccessible), true);
    Q_UNUSED(accessibleAsWindow);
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

QPoint TForm::NearestPlaceInside(const QRect& frame, const QRect& area) {
    const auto nearest = [](int start, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {nearest(frame.x(), frame.width(), area.x(), area.width()),
            nearest(frame.y(), frame.height(), area.y(), area.height())};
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

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only where it opens: afterwards the window stands where the user puts it.
    if (!opening_) {
        opening_ = pos();
        KeepOnScreen();
    }
}

bool TForm::nativeEvent(const QByteArray& type, void* message, qintptr* result) {
    if (!frameKnown_ && opening_ &&
        ReadNativeEvent(type, message) == NativeNews::kPropertyChanged) {
        // Perhaps the frame's extents: checked once Qt has taken the event in too.
        QMetaObject::invokeMethod(
            this, [this] { KeepOnScreen(); }, Qt::QueuedConnection);
    }
    return QWidget::nativeEvent(type, message, result);
}

void TForm::KeepOnScreen() {
    if (frameKnown_ || !opening_) {
        return;
    }
    // An X11 window manager states the frame when it has framed the window, after it is shown;
    // until then the frame is taken as none, and the place is checked again when it comes.
    QMargins frame;
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (const std::optional<QMargins> extents = FrameExtents(*this)) {
        frame = *extents;
        frameKnown_ = true;
    } else if (!onX11) {
        const QRect outer = frameGeometry();
        const QRect client = geometry();
        frame = QMargins(client.left() - outer.left(), client.top() - outer.top(),
                         outer.right() - client.right(), outer.bottom() - client.bottom());
        frameKnown_ = true;
    }
    QScreen* screen = QGuiApplication::screenAt(*opening_);
    if (screen == nullptr) {
        screen = this->screen();
    }
    if (screen == nullptr) {
        return;
    }
    QRect area = screen->availableGeometry();
    // At a fractional scale the screen's size in logical pixels is rounded, up as often as down:
    // its last logical pixel may lie partly past its edge.
    if (const qreal ratio = screen->devicePixelRatio(); ratio != std::floor(ratio)) {
        area.adjust(0, 0, -1, -1);
    }
    const QRect outer(*opening_, size().grownBy(frame));
    const QPoint place = NearestPlaceInside(outer, area);
    if (place == *opening_) {
        return;
    }
    if (onX11 && frameKnown_) {
        // The client area's corner, which X11 takes as it is: what Qt makes of a frame's corner
        // depends on whether it has caught up with the frame yet.
        setGeometry(QRect(place + QPoint(frame.left(), frame.top()), size()));
    } else if (asked_ != place) {
        // Asked once: where no frame is ever stated, the window is not to be held there.
        asked_ = place;
        move(place);
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    }
}
