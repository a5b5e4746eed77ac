#include "platform/messagebox.h"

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

// Qt's message box wraps at a width of its own choosing and centres over its parent; this one
// wraps the text at half the screen's width and stands in the middle of the screen.
class CentredMessageBox : public QMessageBox {
  public:
    CentredMessageBox() = default;

  protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        // Qt re-sizes the box on every layout request.
        if (event->type() == QEvent::LayoutRequest && isVisible()) {
            FitAndCentre();
        }
        return handled;
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        FitAndCentre();
    }

  private:
    void FitAndCentre() {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr || layout() == nullptr) {
            return;
        }
        const QRect available = screen->availableGeometry();
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label != nullptr) {
            label->setMaximumWidth(available.width() / 2);
            // Unwrapped, the label asks for its whole line, cut at its maximum width.
            label->setWordWrap(false);
            layout()->activate();
            const int width = layout()->totalMinimumSize().width();
            label->setWordWrap(true);
            layout()->activate();
            const int height = layout()->hasHeightForWidth()
                                   ? layout()->totalHeightForWidth(width)
                                   : layout()->totalMinimumSize().height();
            setFixedSize(width, height);
            QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        }
        QRect frame = frameGeometry();
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
};

}  // namespace

void ShowMessage(const QString& text) {
    const QPointer<QWidget> previous = QApplication::activeWindow();

    CentredMessageBox box;
    // A child of the calling window, so that a Wayland compositor, which decides where windows
    // go, places it over that window and not somewhere of its own.
    QWidget* owner = previous != nullptr ? previous->window() : nullptr;
    if (owner == nullptr && Application != nullptr) {
        owner = Application->MainForm();
    }
    if (owner != nullptr && owner->windowHandle() != nullptr) {
        box.winId();
        box.windowHandle()->setTransientParent(owner->windowHandle());
    }
    box.setWindowTitle(Application != nullptr ? Application->Title()
                                              : QCoreApplication::applicationName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (previous != nullptr) {
        previous->activateWindow();
    }
}
