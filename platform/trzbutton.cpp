#include "platform/trzbutton.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/devicepixels.h"

namespace {

// Frame and hot-track band, in logical pixels; the focus dots sit one pixel inside the band.
constexpr int kFrameWidth = 1;
constexpr int kBandWidth = 2;

QColor Blend(const QColor& a, const QColor& b, int percentOfA) {
    const auto mix = [percentOfA](int x, int y) {
        return (x * percentOfA + y * (100 - percentOfA) + 50) / 100;
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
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

    const QColor textColor =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    {
        // Frame, band and focus dots in whole device pixels, so all four sides match.
        DevicePixels pixels(painter, all);
        const int frameWidth = pixels.Pixels(kFrameWidth);
        const int bandWidth = pixels.Pixels(kBandWidth);
        const QRect outer = pixels.Rect();
        pixels.FillFrame(outer, frameWidth, ColorToQColor(cl3DDkShadow));
        const QRect inner = outer.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
        if (hotTrack_ && (hovered_ || hasFocus())) {
            const QColor band =
                hovered_ ? HotTrackColor() : Blend(ColorToQColor(clHighlight), face, 50);
            pixels.FillFrame(inner, bandWidth, band);
        }
        if (hasFocus()) {
            const int inset = bandWidth + pixels.Pixels(1);
            pixels.DottedFrame(inner.adjusted(inset, inset, -inset, -inset), textColor);
        }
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
