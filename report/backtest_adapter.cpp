#include "report/backtest_adapter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backtest/analysis.h"
#include "backtest/open_history.h"
#include "backtest/plot.h"
#include "backtest/plot_svg.h"
#include "backtest/report_json.h"
#include "backtest/report_table.h"
#include "platform/user_files.h"

namespace report {
namespace {

ReportModel::Table Table(const QString& name, const std::vector<QStringList>& rows) {
    return {name, rows.front(), QList<QStringList>(rows.begin() + 1, rows.end())};
}

ReportModel Model(const QString& fileName, backtest::AnalysisResult result) {
    const backtest::Summary& summary = result.summary;
    ReportModel model;
    model.fileName = fileName;
    model.howRead =
        QStringLiteral("%1 期开奖，%2 次预测。").arg(summary.draws).arg(summary.predictions) +
        backtest::ReadDescription(result.read);
    model.tables = {
        Table(QStringLiteral("各类预测的命中情况"), backtest::WholeTableRows(summary)),
        Table(QStringLiteral("前后两半与最长连空"), backtest::HalvesTableRows(summary))};
    // The verdict's first sentence, then what it is worth.
    const QString verdict = backtest::FormatVerdict(summary);
    qsizetype end = verdict.indexOf(QStringLiteral("。"));
    if (end < 0)
        end = verdict.indexOf(QStringLiteral(". "));
    model.verdict = end < 0 ? verdict : verdict.left(end + 1);
    model.caveat = end < 0 ? QString() : verdict.mid(end + 1).trimmed();
    model.text = QStringLiteral("文件：%1\n").arg(fileName) + backtest::FormatTable(result);
    model.json = backtest::FormatJson(result);
    const auto shared = std::make_shared<const backtest::AnalysisResult>(std::move(result));
    model.paintChart = [shared](QPainter& painter, QSize size) {
        backtest::PaintPlot(painter, size, shared->trace, shared->summary);
    };
    model.writeChart = [shared](QFile& file, const QString& path, QSize size) {
        return backtest::WritePlot(file, path, size, shared->trace, shared->summary);
    };
    model.chartAsSvg = backtest::SvgDrawingBuiltIn();
    return model;
}

}  // namespace

ReportOutcome RunBacktest(const QString& path, const ProgressCallback& progress) {
    backtest::AnalysisOptions options;
    options.tracePoints = backtest::kPlotPoints;
    // Opened and named as the command does, so that the JSON is the same.
    const backtest::AnalysisResult result =
        backtest::AnalysePath(path, options, [&progress](const backtest::Progress& p) {
            // Reading, which scores a history that runs oldest first as it goes, fills the bar to
            // kRead; one that runs newest first is scored after it is read, for the rest.
            constexpr double kRead = 0.9;
            const double part =
                p.total > 0 ? static_cast<double>(p.done) / static_cast<double>(p.total) : 0;
            const double done = p.stage == backtest::Progress::Stage::kScoring
                                    ? kRead + (1 - kRead) * part
                                    : kRead * part;
            return !progress || progress(done);
        });
    switch (result.status) {
        case backtest::AnalysisResult::Status::kDone:
            // A report nobody waits for any more is not made.
            if (progress && !progress(1))
                return Cancelled{};
            return Model(QFileInfo(path).fileName(), result);
        case backtest::AnalysisResult::Status::kCancelled:
            return Cancelled{};
        case backtest::AnalysisResult::Status::kFailed:
            break;
    }
    return ReportError{result.problem ? backtest::TranslatedProblem(*result.problem)
                                      : QStringLiteral("%1：无法回测").arg(path)};
}

void InstallBacktestTranslation() {
    static QTranslator* installed = nullptr;
    if (installed != nullptr)
        return;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/report-i18n/mosuan-backtest_zh_CN.qm")) &&
        QCoreApplication::installTranslator(translator.get()))
        installed = translator.release();
}

}  // namespace report
