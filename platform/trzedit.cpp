#include "platform/trzedit.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPalette>

#include "platform/devicepixels.h"

namespace {

// Keeps the text clear of the bold frame.
constexpr int kTextMargin = 2;

}  // namespace

TRzEdit::TRzEdit(QWidget* parent) : THover(parent) {
    // The desktop theme's frame would fight the flat look, so the frame and the background are
    // painted here instead; the style's own panel fill is made see-through.
    setFrame(false);
    setTextMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
    QPalette own = palette();
    own.setColor(QPalette::Base, Qt::transparent);
    setPalette(own);
}

std::string TRzEdit::Text() const {
    const QByteArray bytes = text().toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void TRzEdit::setTextAlignment(TAlignment alignment) {
    setAlignment(ToQtAlignment(alignment) | Qt::AlignVCenter);
}

void TRzEdit::setColor(TColor color) {
    color_ = color;
    update();
}

void TRzEdit::setFrameVisible(bool on) {
    frameVisible_ = on;
    update();
}

void TRzEdit::setFrameHotTrack(bool on) {
    frameHotTrack_ = on;
    update();
}

bool TRzEdit::FrameBold() const {
    return frameHotTrack_ && (hovered_ || hasFocus());
}

void TRzEdit::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        // Resolved at paint time so a system colour follows the desktop's palette.
        painter.fillRect(rect(), ColorToQColor(color_));
    }
    QLineEdit::paintEvent(event);
    if (!frameVisible_) {
        return;
    }
    QPainter painter(this);
    DevicePixels pixels(painter, rect());
    pixels.FillFrame(pixels.Rect(), pixels.Pixels(FrameBold() ? 2 : 1), ColorToQColor(clBtnShadow));
}

void TRzEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
        case Qt::MouseFocusReason:
            // The click places the cursor.
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            // Coming back to the window keeps whatever the user had selected.
            break;
        default:
            selectAll();
            break;
    }
    update();
}

void TRzEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    update();
}
