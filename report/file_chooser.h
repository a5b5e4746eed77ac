// The file dialogs of the report: which history to read, where to save. One place, so that a
// test can answer them instead of a person.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace report {

struct FileRequest {
    enum class Mode { kOpen, kSave };
    Mode mode = Mode::kOpen;
    QString caption;
    QString start;  // the folder, or for a save the suggested file
    QString filter;
};

// The chosen file, or an empty text when the user cancelled.
using FileChooser = std::function<QString(QWidget* parent, const FileRequest& request)>;

QString ChooseFile(QWidget* parent, const FileRequest& request);

// Answers the dialogs with `chooser` instead of showing them; an empty one shows them again.
void SetFileChooser(FileChooser chooser);

}  // namespace report
