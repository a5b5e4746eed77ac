#include "report/file_chooser.h"

#include <QFileDialog>
#include <QPointer>

#include "report/placement.h"

namespace report {
namespace {

FileChooser& Replacement() {
    static FileChooser chooser;
    return chooser;
}

}  // namespace

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    if (Replacement())
        return Replacement()(parent, request);
    // Made here rather than by QFileDialog's own functions, so that Qt's own dialog (where the
    // desktop has none of its own) is sized and placed to fit the calculator's screen.
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, request.caption, request.start, request.filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool save = request.mode == FileRequest::Mode::kSave;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (parent != nullptr)
        PlaceOver(*dialog, dialog->sizeHint(), *parent);
    const bool chosen = dialog->exec() == QDialog::Accepted;
    // The parent may have gone while the dialog was open, and the dialog with it.
    if (dialog.isNull())
        return {};
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    return chosen && !files.isEmpty() ? files.constFirst() : QString();
}

void SetFileChooser(FileChooser chooser) {
    Replacement() = std::move(chooser);
}

}  // namespace report
