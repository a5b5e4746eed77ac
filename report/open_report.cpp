#include "report/open_report.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include "platform/tapplication.h"
#include "report/backtest_adapter.h"
#include "report/file_chooser.h"
#include "report/report_window.h"

namespace report {
namespace {

// The open reports by their file; a closed one's entry turns null.
QHash<QString, QPointer<ReportWindow>>& OpenWindows() {
    static QHash<QString, QPointer<ReportWindow>> windows;
    return windows;
}

// One name per file, however it was reached.
QString FileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The report and its dialogs speak Chinese, Qt's own words (the file dialogs' buttons, the
// overwrite question) with them, however the user came: read before any of them is built.
void UseChineseTexts() {
    if (Application != nullptr)
        Application->UseQtTexts();
    InstallBacktestTranslation();
}

}  // namespace

ReportWindow* OpenReport(const QString& path, QWidget* owner) {
    const QString key = FileKey(path);
    if (ReportWindow* open = OpenWindows().value(key)) {
        open->Raise();
        return open;
    }
    UseChineseTexts();
    auto* window = new ReportWindow(path, owner);
    OpenWindows().removeIf([](const auto& entry) { return entry.value().isNull(); });
    OpenWindows().insert(key, window);
    return window;
}

ReportWindow* ChooseAndOpenReport(QWidget* owner) {
    static QString lastFolder = QDir::homePath();
    UseChineseTexts();
    const QString path =
        ChooseFile(owner, {FileRequest::Mode::kOpen, QStringLiteral("回测开奖历史"), lastFolder,
                           QStringLiteral("开奖历史 (*.txt *.csv);;所有文件 (*)")});
    if (path.isEmpty())
        return nullptr;
    lastFolder = QFileInfo(path).absolutePath();
    return OpenReport(path, owner);
}

}  // namespace report
