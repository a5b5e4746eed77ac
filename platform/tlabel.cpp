#include "platform/tlabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPalette>

#include "platform/tfont.h"
#include "platform/tform.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    // Plain text only, drawn from the very corner of the box, never wrapped.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    setContentsMargins(0, 0, 0, 0);
    setFrameShape(QFrame::NoFrame);
    setAlignment(ToQtAlignment(alignment_) | Qt::AlignTop);
    setTransparent(transparent_);
    setFontColor(fontColor_);
    ApplyFont();
}

void TLabel::setCaption(const QString& caption) {
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setText(text);
    ApplyAutoSize();
    NameByCaption();
    if (auto* captioned = qobject_cast<TLabel*>(buddy())) {
        captioned->NameByCaption();
    }
}

void TLabel::setCaptionLabel(TLabel* caption) {
    if (captionLabel_ != nullptr && captionLabel_->buddy() == this) {
        captionLabel_->setBuddy(nullptr);
    }
    captionLabel_ = caption;
    if (caption == nullptr) {
        // Read by its own text again, as Qt reads any label.
        setAccessibleName(QString());
        return;
    }
    // Qt reports a label's buddy as the control it labels, which gives the screen reader the
    // relation both ways; the captions have no mnemonic, so nothing else changes.
    caption->setBuddy(this);
    NameByCaption();
}

void TLabel::NameByCaption() {
    if (captionLabel_ != nullptr) {
        setAccessibleName(captionLabel_->text() + QLatin1Char(' ') + text());
    }
}

void TLabel::setAutoSize(bool on) {
    autoSize_ = on;
    ApplyAutoSize();
}

void TLabel::setTransparent(bool on) {
    transparent_ = on;
    // Opaque, the label fills its box with the background colour it inherits from its parent;
    // transparent, it fills nothing and the parent and the controls below show around the text.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(!on);
    update();
}

void TLabel::setTextAlignment(TAlignment alignment) {
    alignment_ = alignment;
    setAlignment(ToQtAlignment(alignment) | Qt::AlignTop);
}

void TLabel::setFontName(const QString& name) {
    fontName_ = name;
    ApplyFont();
}

void TLabel::setFontHeight(int height) {
    fontHeight_ = height;
    ApplyFont();
}

void TLabel::setFontBold(bool bold) {
    fontBold_ = bold;
    ApplyFont();
}

void TLabel::setFontColor(TColor color) {
    fontColor_ = color;
    // Only the text role is set here: the background roles stay inherited from the parent.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(color));
    setPalette(palette);
}

void TLabel::SyncFontColor() {
    // Setting the palette sends another PaletteChange, which then finds nothing to do.
    if (palette().color(QPalette::WindowText) != ColorToQColor(fontColor_)) {
        setFontColor(fontColor_);
    }
}

bool TLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    // A stored layout may give the geometry after the caption; the text size wins when the
    // label is first shown.
    if (event->type() == QEvent::Polish) {
        ApplyAutoSize();
    }
    // A system colour follows the desktop's new palette. A top-level label is told with this
    // event, which QWidget hands to event() only, not to changeEvent().
    if (event->type() == QEvent::ApplicationPaletteChange) {
        SyncFontColor();
    }
    return handled;
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // Covers fonts set from outside too, e.g. when the form scales its controls.
    if (event->type() == QEvent::FontChange) {
        ApplyAutoSize();
    }
    // A label inside a window is told of a new desktop palette only as a change of the palette
    // it inherits.
    if (event->type() == QEvent::PaletteChange) {
        SyncFontColor();
    }
}

void TLabel::ApplyFont() {
    setFont(MakeFont(fontName_, fontHeight_, fontBold_));
}

void TLabel::Loaded() {
    ApplyAutoSize();
}

void TLabel::ApplyAutoSize() {
    // Measuring the text loads the font, so a label of a form still being loaded waits for
    // its final font and caption.
    const auto* form = qobject_cast<const TForm*>(window());
    if (!autoSize_ || (form != nullptr && form->Loading())) {
        return;
    }
    // An empty caption still measures one line (of one blank), so the label keeps its height.
    const QString text = this->text().isEmpty() ? QStringLiteral(" ") : this->text();
    // resize() keeps the top-left corner where it is.
    resize(fontMetrics().size(0, text));
}
