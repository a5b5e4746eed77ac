#include "platform/trzbutton.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// Frame, hot-track band, gap: the focus rectangle sits inside all three.
constexpr int kFrameWidth = 1;
constexpr int kBandWidth = 2;
constexpr int kFocusInset = kFrameWidth + kBandWidth + 1;

QColor Blend(const QColor& a, const QColor& b, int percentOfA) {
    const auto mix = [percentOfA](int x, int y) {
        return (x * percentOfA + y * (100 - percentOfA) + 50) / 100;
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// Every other pixel, starting at the top-left corner, in the caption's colour.
void DrawDottedRect(QPainter& painter, const QRect& r, const QColor& color) {
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    painter.setPen(color);
    for (int x = r.left(); x <= r.right(); x += 2) {
        painter.drawPoint(x, r.top());
        painter.drawPoint(x, r.bottom());
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        painter.drawPoint(r.left(), y);
        painter.drawPoint(r.right(), y);
    }
}

}  // namespace

TRzButton::TRzButton(QWidget* parent) : THover(parent) {
    resize(kDefaultSize);
    // Enter must not reach some other button through the dialog default mechanism.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void TRzButton::setCaption(const QString& caption) {
    caption_ = caption;
    // A doubled ampersand is shown as one and makes no mnemonic.
    QString escaped = caption;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    setText(escaped);
    update();
}

void TRzButton::setHotTrack(bool on) {
    hotTrack_ = on;
    update();
}

void TRzButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor face = ColorToQColor(clBtnFace);
    const bool pressed = isDown();
    const QRect all = rect();

    painter.fillRect(all, pressed ? face.darker(115) : face);

    painter.setPen(ColorToQColor(cl3DDkShadow));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(all.adjusted(0, 0, -1, -1));

    if (hotTrack_ && (hovered_ || hasFocus())) {
        const QColor band =
            hovered_ ? HotTrackColor() : Blend(ColorToQColor(clHighlight), face, 50);
        const QRect inner = all.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
        painter.fillRect(inner.left(), inner.top(), inner.width(), kBandWidth, band);
        painter.fillRect(inner.left(), inner.bottom() - kBandWidth + 1, inner.width(), kBandWidth,
                         band);
        painter.fillRect(inner.left(), inner.top(), kBandWidth, inner.height(), band);
        painter.fillRect(inner.right() - kBandWidth + 1, inner.top(), kBandWidth, inner.height(),
                         band);
    }

    const QColor textColor =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    if (hasFocus()) {
        DrawDottedRect(painter,
                       all.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1),
                       textColor);
    }

    painter.setFont(font());
    painter.setPen(textColor);
    const QRect textRect = pressed ? all.translated(1, 1) : all;
    // No mnemonic flag: an ampersand in the caption is drawn as it stands.
    painter.drawText(textRect, Qt::AlignCenter, caption_);
}

void TRzButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
