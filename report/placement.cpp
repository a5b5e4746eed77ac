#include "report/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "platform/frameextents.h"

namespace report {
namespace {

QRect Available(const QWidget& owner) {
    const QScreen* screen = ScreenOf(owner);
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// `rect` moved, not resized, to lie inside `area` (its top-left corner first, where it can't).
QRect Inside(QRect rect, QRect area) {
    rect.moveRight(std::min(rect.right(), area.right()));
    rect.moveBottom(std::min(rect.bottom(), area.bottom()));
    rect.moveLeft(std::max(rect.left(), area.left()));
    rect.moveTop(std::max(rect.top(), area.top()));
    return rect;
}

// The frame a window manager gives a window may differ from its owner's (a resizable window
// has a grip the calculator has not), and is known only once the window shows: so the window's
// own frame, as the window system has it, is checked for a while after it shows, and the window
// moved or shrunk back inside the available area when it stands out.
class KeepInside : public QObject {
  public:
    static constexpr int kCheckMs = 50;
    static constexpr int kChecks = 60;
    static constexpr const char* kName = "keepInside";

    KeepInside(QWidget& window, QRect available)
        : QObject(&window), window_(window), available_(available) {
        setObjectName(kName);
        timer_.setInterval(kCheckMs);
        connect(&timer_, &QTimer::timeout, this, &KeepInside::Check);
        timer_.start();
    }

  private:
    void Check() {
        if (++checks_ > kChecks) {
            deleteLater();
            return;
        }
        if (!window_.isVisible())
            return;
        const std::optional<QPoint> origin = ClientOrigin(window_);
        const std::optional<QMargins> extents = FrameExtents(window_);
        // Elsewhere Qt's own idea of the frame, right from the start.
        QRect frame = window_.frameGeometry();
        const QRect client = window_.geometry();
        QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
        if (origin) {
            // On X11: the X server's word, once the window manager has framed the window.
            if (!extents)
                return;
            margins = *extents;
            frame = QRect(*origin, window_.size()).marginsAdded(margins);
        }
        if (available_.contains(frame)) {
            if (++inside_ >= 3)
                deleteLater();
            return;
        }
        inside_ = 0;
        const QSize size = window_.size().boundedTo(available_.marginsRemoved(margins).size());
        const QRect target = Inside(QRect(frame.topLeft(), size.grownBy(margins)), available_);
        window_.resize(size);
        window_.move(target.topLeft());
    }

    QWidget& window_;
    const QRect available_;
    QTimer timer_;
    int checks_ = 0;
    int inside_ = 0;
};

void Apply(QWidget& window, QRect frame, QMargins margins, const QWidget& owner) {
    const QRect client = frame.marginsRemoved(margins);
    if (window.parentWidget() == nullptr)
        window.setScreen(ScreenOf(owner));
    window.resize(client.size());
    // A window's place is its frame's: the window manager puts the frame's corner there.
    window.move(frame.topLeft());
    delete window.findChild<QObject*>(QLatin1String(KeepInside::kName), Qt::FindDirectChildrenOnly);
    new KeepInside(window, Available(owner));
}

}  // namespace

QScreen* ScreenOf(const QWidget& owner) {
    QScreen* screen = owner.window()->screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QMargins FrameOf(const QWidget& owner) {
    const QWidget& window = *owner.window();
    if (const std::optional<QMargins> extents = FrameExtents(window))
        return *extents;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QRect RoomFor(const QWidget& owner) {
    return Available(owner).marginsRemoved(FrameOf(owner));
}

QRect FrameBeside(QRect ownerFrame, QSize size, QMargins frame, QRect available) {
    QRect placed(QPoint(), size.grownBy(frame));
    placed.moveTop(ownerFrame.top());
    placed.moveLeft(ownerFrame.right() + 1);
    if (placed.right() > available.right()) {
        placed.moveRight(ownerFrame.left() - 1);
        if (placed.left() < available.left())
            placed.moveCenter(ownerFrame.center());
    }
    return Inside(placed, available);
}

void PlaceBeside(QWidget& window, QSize preferred, const QWidget& owner) {
    const QMargins margins = FrameOf(owner);
    const QSize size = preferred.boundedTo(RoomFor(owner).size());
    Apply(window, FrameBeside(owner.window()->frameGeometry(), size, margins, Available(owner)),
          margins, owner);
}

void PlaceOver(QWidget& dialog, QSize preferred, const QWidget& owner) {
    const QMargins margins = FrameOf(owner);
    const QSize size = preferred.boundedTo(RoomFor(owner).size());
    QRect frame(QPoint(), size.grownBy(margins));
    frame.moveCenter(owner.window()->frameGeometry().center());
    Apply(dialog, Inside(frame, Available(owner)), margins, owner);
}

bool StillSettling(const QWidget& window) {
    return window.findChild<QObject*>(QLatin1String(KeepInside::kName),
                                      Qt::FindDirectChildrenOnly) != nullptr;
}

}  // namespace report
