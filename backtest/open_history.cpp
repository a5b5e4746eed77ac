/*
 * Opens a history by its path and passes it on for analysis, telling a workbook from text by the
 * file's first bytes rather than its name. A workbook's chosen sheet is read as rows of text;
 * anything else is read as an open stream. Listing the sheets and previewing the columns make the
 * same choice, but give nullopt or an empty vector on failure where the analysis returns the
 * problem.
 */
#include "backtest/open_history.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "backtest/workbook.h"
#include "platform/user_files.h"

namespace backtest {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Whether the file at `path` is a workbook, from its first bytes; a pipe or a device is not.
bool IsWorkbook(const QString& path) {
    // Bytes read from a pipe here would be lost to the reader that opens it next.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    return StartsAsZip(std::string_view(start.constData(), static_cast<std::size_t>(start.size())));
}

AnalysisResult Failed(const std::string& name, Problem problem) {
    AnalysisResult result;
    result.read.name = name;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

AnalysisResult AnalysePath(const QString& path, const AnalysisOptions& options,
                           const ProgressCallback& progress) {
    const std::string name =
        path == QLatin1String("-") ? "(standard input)" : FileNameForMessages(path);
    // "-" is ruled out first, so a file of that name is reached only as "./-".
    if (path != QLatin1String("-") && IsWorkbook(path)) {
        Workbook book;
        if (std::optional<Problem> problem = book.Open(path, name))
            return Failed(name, std::move(*problem));
        Problem problem;
        const std::optional<std::size_t> sheet = book.FindSheet(options.sheet, problem);
        if (!sheet)
            return Failed(name, std::move(problem));
        const std::unique_ptr<TextSource> rows = book.Rows(*sheet);
        return AnalyseText(*rows, name, options, progress);
    }
    // A workbook piped to standard input gets here too, since its bytes are not probed.
    if (!options.sheet.empty())
        return Failed(name, Problem{ProblemKind::kSheetOfText, name, 0, {}});
    if (path == QLatin1String("-"))
        return AnalyseOpenFile(stdin, name, options, progress);
    // When opening fails the pointer is null, and unique_ptr then never calls fclose.
    const File file(OpenForReading(path), &std::fclose);
    if (file == nullptr)
        return CannotOpen(name, errno);
    const QFileInfo info(path);
    // A pipe or device has no length to give, so 0 is passed.
    return AnalyseOpenFile(file.get(), name, options, progress,
                           info.isFile() ? static_cast<std::uint64_t>(info.size()) : 0);
}

std::optional<std::vector<std::string>> WorkbookSheets(const QString& path) {
    if (!IsWorkbook(path))
        return std::nullopt;
    Workbook book;
    // The problem is dropped: nullopt covers both a file that is no workbook and one that won't
    // open.
    if (book.Open(path, FileNameForMessages(path)))
        return std::nullopt;
    return book.Sheets();
}

std::vector<ColumnSamples> PreviewPath(const QString& path, const std::string& sheet) {
    if (IsWorkbook(path)) {
        Workbook book;
        Problem problem;
        if (book.Open(path, FileNameForMessages(path)))
            return {};
        const std::optional<std::size_t> index = book.FindSheet(sheet, problem);
        if (!index)
            return {};
        std::string text(kPreviewBytes, '\0');
        std::optional<Problem> failed;
        text.resize(book.Rows(*index)->Read(text.data(), text.size(), failed));
        // A full buffer counts as cut short, even when the rows end exactly at kPreviewBytes.
        return PreviewText(text, text.size() < kPreviewBytes);
    }
    const File file(OpenForReading(path), &std::fclose);
    if (file == nullptr)
        return {};
    return PreviewColumns(file.get());
}

}  // namespace backtest
