#include "window/report_entry.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "report/open_report.h"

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
}

bool ReportEntry::eventFilter(QObject* watched, QEvent* event) {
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
            for (const QString& file : files)
                report::OpenReport(file, &form_);
            return true;
        }
        case QEvent::ContextMenu: {
            // It comes here from the pictures and labels, which have no menu of their own; from
            // the button only by the keyboard's menu key, since a click on it is no click on the
            // background.
            auto* request = static_cast<QContextMenuEvent*>(event);
            const QWidget* under = form_.childAt(request->pos());
            if (request->reason() == QContextMenuEvent::Mouse && under != nullptr &&
                under->focusPolicy() != Qt::NoFocus)
                return false;
            QMenu menu(&form_);
            const QAction* open = menu.addAction(kMenuText);
            const QPointer<QWidget> form(&form_);
            if (menu.exec(request->globalPos()) == open && form)
                report::ChooseAndOpenReport(&form_);
            return true;
        }
        default:
            return false;
    }
}
