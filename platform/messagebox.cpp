#include "platform/messagebox.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "platform/tapplication.h"

namespace {

// The frame a window manager puts around `window`: nothing while it has none.
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// Qt's message box wraps at a width of its own choosing and centres over its parent; this one
// wraps the text at half the screen's width and centres its frame on the screen's work area.
// A window manager frames the box only once it is mapped, and its frame may differ from the
// owner's, so the box is placed again whenever the window manager reports a new frame.
class CentredMessageBox : public QMessageBox {
  public:
    explicit CentredMessageBox(QWidget* owner) : QMessageBox(owner), owner_(owner) {
        if (owner_ != nullptr) {
            owner_->installEventFilter(this);
        }
    }

  protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        switch (event->type()) {
            case QEvent::LayoutRequest:
                // Qt re-sizes the box on every layout request.
                if (isVisible()) {
                    Fit();
                    placed_ = false;
                    Centre();
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (isVisible()) {
                    Centre();
                }
                break;
            case QEvent::WindowStateChange:
                KeepOwnerWithBox();
                break;
            default:
                break;
        }
        return handled;
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        Fit();
        Centre();
    }

    // The window manager tells of a frame with these; Qt reads the frame anew afterwards.
    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override {
        if (type == "xcb_generic_event_t") {
            const auto* generic = static_cast<const xcb_generic_event_t*>(message);
            switch (generic->response_type & 0x7f) {
                case XCB_REPARENT_NOTIFY:
                case XCB_CONFIGURE_NOTIFY:
                case XCB_PROPERTY_NOTIFY:
                case XCB_MAP_NOTIFY:
                case XCB_EXPOSE:
                    QMetaObject::invokeMethod(
                        this, [this] { Centre(); }, Qt::QueuedConnection);
                    break;
                default:
                    break;
            }
        }
        return QMessageBox::nativeEvent(type, message, result);
    }

    // The owner stays disabled while the box is open: restoring the owner brings the box back.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ && isVisible() && isMinimized() &&
            (event->type() == QEvent::WindowStateChange ||
             event->type() == QEvent::WindowActivate) &&
            !owner_->isMinimized()) {
            showNormal();
            activateWindow();
        }
        return QMessageBox::eventFilter(watched, event);
    }

  private:
    // A minimised box must not leave its disabled owner on screen alone.
    void KeepOwnerWithBox() {
        if (isMinimized() && owner_ != nullptr && owner_->isVisible() && !owner_->isMinimized()) {
            owner_->showMinimized();
        }
    }

    void Fit() {
        QScreen* screen = QGuiApplication::primaryScreen();
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (screen == nullptr || layout() == nullptr || label == nullptr) {
            return;
        }
        label->setMaximumWidth(screen->availableGeometry().width() / 2);
        // Unwrapped, the label asks for its whole line, cut at its maximum width.
        label->setWordWrap(false);
        layout()->activate();
        const int width = layout()->totalMinimumSize().width();
        label->setWordWrap(true);
        layout()->activate();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, height);
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    // Places the box until it stands centred with the frame the window manager gave it; after
    // that the user may move it.
    void Centre() {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (placed_ || screen == nullptr) {
            return;
        }
        QMargins margins = FrameMargins(*this);
        const bool framed = !margins.isNull();
        // Where the owner has a frame, so will the box; until the window manager has framed the
        // box, its frame is taken to be like the owner's.
        const bool ownerFramed =
            owner_ != nullptr && owner_->isVisible() && !FrameMargins(*owner_).isNull();
        if (!framed && ownerFramed) {
            margins = FrameMargins(*owner_);
        }
        QRect frame(QPoint(), size().grownBy(margins));
        frame.moveCenter(screen->availableGeometry().center());
        if (frameGeometry().topLeft() != frame.topLeft()) {
            // Bounded, for a window manager that keeps refusing the place.
            if (moves_ < kMaxMoves) {
                ++moves_;
                // A move of a window places its frame's top-left corner.
                move(frame.topLeft());
            }
            return;
        }
        placed_ =
            windowHandle() != nullptr && windowHandle()->isExposed() && (framed || !ownerFramed);
    }

    static constexpr int kMaxMoves = 20;
    bool placed_ = false;
    int moves_ = 0;
    QPointer<QWidget> owner_;
};

}  // namespace

void ShowMessage(const QString& text) {
    const QPointer<QWidget> previous = QApplication::activeWindow();
    // The box belongs to the window it answers, so that a window manager keeps the two together.
    QWidget* owner = previous;
    if (owner == nullptr && Application != nullptr) {
        owner = Application->MainForm();
    }

    CentredMessageBox box(owner);
    box.setWindowTitle(Application != nullptr ? Application->Title()
                                              : QCoreApplication::applicationName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // Qt's own OK button, so its text comes from Qt's translation.
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (previous != nullptr) {
        previous->activateWindow();
    }
}
