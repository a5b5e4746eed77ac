#include "report/file_chooser.h"

#include <QFileDialog>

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
    if (request.mode == FileRequest::Mode::kOpen)
        return QFileDialog::getOpenFileName(parent, request.caption, request.start, request.filter);
    return QFileDialog::getSaveFileName(parent, request.caption, request.start, request.filter);
}

void SetFileChooser(FileChooser chooser) {
    Replacement() = std::move(chooser);
}

}  // namespace report
