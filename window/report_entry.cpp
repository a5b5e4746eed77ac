#include "window/report_entry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QUrl>

#include "report/open_report.h"
#include "report/report_window.h"

const QString ReportEntry::kMenuText = QStringLiteral("回测开奖历史…");

namespace {

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

}  // namespace

ReportEntry::ReportEntry(QWidget& form) : QObject(&form), form_(form) {
    form_.setAcceptDrops(true);
    form_.installEventFilter(this);
    // The fields' own editing menu gains the entry.
    for (QLineEdit* field : form_.findChildren<QLineEdit*>())
        field->installEventFilter(this);
    // Shift+F10, the context-menu key of keyboards without a menu key, as on Windows.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &form_);
    connect(menuKey, &QShortcut::activated, this, &ReportEntry::OpenMenuOfFocus);
}

void ReportEntry::OpenNext() {
    if (current_ || waiting_.isEmpty())
        return;
    current_ = report::OpenReport(waiting_.takeFirst(), &form_);
    // Once it is closed (or a file that can't be read has had its message), the next one.
    connect(current_, &QObject::destroyed, this, &ReportEntry::OpenNext, Qt::QueuedConnection);
}

void ReportEntry::OpenMenuOfFocus() {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() != &form_)
        focused = &form_;
    // Where the menu key would open it: at the text cursor of a field, else mid-control.
    const QRect cursor = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint at = cursor.isValid() ? cursor.center() : focused->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QApplication::sendEvent(focused, &request);
}

bool ReportEntry::ShowMenu(QMenu& menu, QPoint at) {
    const QAction* open = menu.addAction(kMenuText);
    const QPointer<QWidget> form(&form_);
    if (menu.exec(at) == open && form)
        report::ChooseAndOpenReport(&form_);
    return true;
}

bool ReportEntry::eventFilter(QObject* watched, QEvent* event) {
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() != QEvent::ContextMenu)
            return false;
        // Shown and left as the field shows its own: without waiting for it to close.
        QMenu* menu = field->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        const QAction* open = menu->addAction(kMenuText);
        connect(
            open, &QAction::triggered, this, [this] { report::ChooseAndOpenReport(&form_); },
            Qt::QueuedConnection);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (watched != &form_)
        return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->acceptProposedAction();
            // One report at a time, in the order dropped: a storm of windows helps nobody.
            for (const QString& file : files) {
                if (!waiting_.contains(file))
                    waiting_ << file;
            }
            OpenNext();
            return true;
        }
        case QEvent::ContextMenu: {
            // It comes here from the pictures and labels, which have no menu of their own, and
            // from the button by the keyboard (the menu key, Shift+F10), since a click on it is
            // no click on the background.
            auto* request = static_cast<QContextMenuEvent*>(event);
            const QWidget* under = form_.childAt(request->pos());
            if (request->reason() == QContextMenuEvent::Mouse && under != nullptr &&
                under->focusPolicy() != Qt::NoFocus)
                return false;
            QMenu menu(&form_);
            return ShowMenu(menu, request->globalPos());
        }
        default:
            return false;
    }
}
