/*
 * Chooses the stream, standard input or a named file, and hands it to AnalyseOpenFile; a failed
 * open becomes a result too.
 */
#include "backtest/open_history.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/user_files.h"

namespace backtest {

AnalysisResult AnalysePath(const QString& path, const AnalysisOptions& options,
                           const ProgressCallback& progress) {
    // This stream is borrowed, so it stays open afterwards.
    if (path == QLatin1String("-"))
        return AnalyseOpenFile(stdin, "(standard input)", options, progress);
    const std::string name = FileNameForMessages(path);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(path), &std::fclose);
    // Any call between the open and this read could overwrite errno, so the name is built
    // beforehand.
    if (file == nullptr)
        return CannotOpen(name, errno);
    const QFileInfo info(path);
    // A pipe or device has no length to measure, so 0 goes instead.
    return AnalyseOpenFile(file.get(), name, options, progress,
                           info.isFile() ? static_cast<std::uint64_t>(info.size()) : 0);
}

}  // namespace backtest
