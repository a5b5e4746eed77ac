#include "platform/messagebox.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <optional>

#include "platform/frameextents.h"
#include "platform/tapplication.h"

namespace {

// Qt's message box wraps at a width of its own choosing and centres over its parent; this one
// wraps the text at half the screen's width and centres its frame on the screen's work area.
// A window manager frames the box only once it is mapped, and Qt learns of that frame late, so
// the box is placed from the frame the window manager states and placed again until the X server
// has it there; the user may move it afterwards. It belongs to its owner, the window it answers,
// so that a window manager keeps the two together.
class CentredMessageBox : public QMessageBox {
  public:
    CentredMessageBox(QWidget* owner, QScreen* screen)
        : QMessageBox(owner), owner_(owner), screen_(screen) {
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
                    Place();
                }
                break;
            case QEvent::Move:
                // Without the X server's word on the frame, Qt's own is followed.
                if (!OnX11()) {
                    Place();
                }
                break;
            case QEvent::Resize:
                // A new size needs a new place, wherever the old one was.
                placed_ = false;
                Place();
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
        Place();
    }

    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override {
        switch (ReadNativeEvent(type, message)) {
            case NativeNews::kMapped:
                mapped_ = true;
                Place();
                break;
            case NativeNews::kPropertyChanged:
                // Among them the frame's extents, once the window manager has framed the box.
            case NativeNews::kConfigured:
                // The window system has moved or framed the box: check where it stands.
                QMetaObject::invokeMethod(
                    this, [this] { Place(); }, Qt::QueuedConnection);
                break;
            case NativeNews::kNothing:
                break;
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

    // The screen the box is centred on: the one it was given while that is there, else the
    // primary one.
    QScreen* Screen() const {
        return screen_ != nullptr ? screen_.data() : QGuiApplication::primaryScreen();
    }

    void Fit() {
        const QScreen* screen = Screen();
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

    // The box's frame: what the window manager says it is (`own`); before it has framed the
    // box, like the owner's frame; with no window manager on X11, none; elsewhere, what Qt knows.
    QMargins Frame(const std::optional<QMargins>& own) const {
        if (own) {
            return *own;
        }
        if (owner_ != nullptr && owner_->isVisible()) {
            if (const std::optional<QMargins> owners = FrameExtents(*owner_)) {
                return *owners;
            }
        }
        if (OnX11()) {
            return {};
        }
        const QRect frame = frameGeometry();
        const QRect client = geometry();
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    }

    // Asks for the place where the frame is centred. On X11 the client area's corner is given,
    // with the frame's extents as the window manager states them, which needs nothing of what
    // Qt knows of the frame yet; once the box is on screen, where the X server has put it is
    // checked, and it is asked again (a bounded number of times) until the box stands there
    // framed. From then on the user may move it. Elsewhere the box is moved until Qt shows its
    // frame there.
    void Place() {
        const QScreen* screen = Screen();
        if (screen == nullptr || !isVisible()) {
            return;
        }
        const std::optional<QMargins> extents = FrameExtents(*this);
        const QMargins margins = Frame(extents);
        QRect frame(QPoint(), size().grownBy(margins));
        frame.moveCenter(screen->availableGeometry().center());
        if (!OnX11()) {
            if (frameGeometry().topLeft() != frame.topLeft()) {
                move(frame.topLeft());
            }
            return;
        }
        if (placed_) {
            return;
        }
        const QPoint client = frame.topLeft() + QPoint(margins.left(), margins.top());
        if (requested_ != client) {
            requested_ = client;
            // The client area's geometry, unlike move(), is sent as it is.
            setGeometry(QRect(client, size()));
            return;
        }
        const std::optional<QPoint> actual = mapped_ ? ClientOrigin(*this) : std::nullopt;
        if (!actual) {
            return;
        }
        // At a fractional scale a device pixel's rounding is no misplacement.
        if ((*actual - client).manhattanLength() <= 1) {
            // Framed where a window manager frames it; with none, as it stands.
            placed_ = extents.has_value() || !OwnerFramed();
        } else if (corrections_ < kMaxCorrections) {
            ++corrections_;
            // Straight to the window: Qt's widget may think it is there already.
            if (QWindow* window = windowHandle()) {
                window->setGeometry(QRect(client, size()));
            }
        }
    }

    bool OwnerFramed() const {
        return owner_ != nullptr && owner_->isVisible() && FrameExtents(*owner_).has_value();
    }

    static bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    static constexpr int kMaxCorrections = 10;
    QPointer<QWidget> owner_;
    QPointer<QScreen> screen_;
    std::optional<QPoint> requested_;
    bool mapped_ = false;
    bool placed_ = false;
    int corrections_ = 0;
};

}  // namespace

void ShowMessage(const QString& text, QScreen* screen) {
    const QPointer<QWidget> previous = QApplication::activeWindow();
    // The box belongs to the window it answers, so that a window manager keeps the two together.
    QWidget* owner = previous;
    if (owner == nullptr && Application != nullptr) {
        owner = Application->MainForm();
    }

    if (Application != nullptr) {
        // Qt's button text comes from Qt's translation, read when the first box opens.
        Application->UseQtTexts();
    }
    CentredMessageBox box(owner, screen);
    box.setWindowTitle(Application != nullptr ? Application->Title()
                                              : QCoreApplication::applicationName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // Qt's own OK button, so its text comes from Qt's translation.
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // A plain box: the style's pictures on standard buttons are left off.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (previous != nullptr) {
        previous->activateWindow();
    }
}
