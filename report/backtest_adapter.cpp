#include "report/backtest_adapter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

#include "backtest/history_reader.h"
#include "backtest/plot.h"
#include "backtest/quoted_line.h"
#include "backtest/report_json.h"
#include "backtest/report_table.h"
#include "backtest/scorer.h"

namespace report {
namespace {

// As many points per line of the chart as the command draws.
constexpr std::size_t kPlotPoints = 2000;
constexpr qint64 kPiece = 64 * 1024;

ReportError LineError(const QString& name, const backtest::LineError& error) {
    const QString quoted = QString::fromStdString(backtest::QuoteLine(error.text));
    if (error.kind == backtest::LineError::Kind::kTooLong)
        return {QStringLiteral("%1 第 %2 行超过 %3 字节，无法读取：\n%4")
                    .arg(name)
                    .arg(error.line)
                    .arg(backtest::HistoryReader::kMaxLineBytes)
                    .arg(quoted)};
    return {QStringLiteral("%1 第 %2 行没有三位数的开奖号码：\n%3")
                .arg(name)
                .arg(error.line)
                .arg(quoted)};
}

ReportModel Model(const QString& name, const backtest::Summary& summary,
                  std::vector<backtest::TracePoint> trace) {
    ReportModel model;
    model.fileName = name;
    model.howRead = QStringLiteral(
                        "开奖号码：每行末尾的三位数字（或末尾三个一位数字段）；顺序：按文件顺序，"
                        "最早的一期在前；%1 期开奖，%2 次预测。")
                        .arg(summary.draws)
                        .arg(summary.predictions);
    const std::vector<QStringList> rows = backtest::TableRows(summary);
    model.headings = rows.front();
    model.rows = QList<QStringList>(rows.begin() + 1, rows.end());
    model.verdict = backtest::FormatVerdict(summary);
    model.caveat = QStringLiteral(
        "公平的随机开奖也会偶尔让某一类预测显得“更准”；一份开奖历史证明不了规则有效，"
        "数字仅供娱乐。");
    model.text = QStringLiteral("文件：%1\n%2\n\n").arg(name, model.howRead) +
                 backtest::FormatTable(summary) + model.caveat + QLatin1Char('\n');
    model.json = backtest::FormatJson(summary);
    const auto shared = std::make_shared<const std::vector<backtest::TracePoint>>(std::move(trace));
    model.paintChart = [shared, summary](QPainter& painter, QSize size) {
        backtest::PaintPlot(painter, size, *shared, summary);
    };
    model.writeChart = [shared, summary](QFile& file, const QString& path, QSize size) {
        return backtest::WritePlot(file, path, size, *shared, summary);
    };
    return model;
}

}  // namespace

ReportOutcome RunBacktest(const QString& path, const ProgressCallback& progress) {
    const QString name = QFileInfo(path).fileName();
    // QFile, not the command's stdio: it opens any file name the system spells, Windows' too.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReportError{QStringLiteral("无法打开 %1：%2").arg(name, file.errorString())};

    backtest::Scorer scorer(kPlotPoints);
    backtest::HistoryReader reader([&](const backtest::Draw& draw) { scorer.Add(draw); });
    const qint64 size = file.size();
    qint64 done = 0;
    std::vector<char> buffer(static_cast<std::size_t>(kPiece));
    while (true) {
        const qint64 got = file.read(buffer.data(), kPiece);
        if (got < 0)
            return ReportError{QStringLiteral("无法读取 %1：%2").arg(name, file.errorString())};
        if (got == 0)
            break;
        if (!reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return LineError(name, *reader.Error());
        done += got;
        if (progress &&
            !progress(size > 0 ? static_cast<double>(done) / static_cast<double>(size) : 0))
            return Cancelled{};
    }
    if (!reader.Finish())
        return LineError(name, *reader.Error());
    if (scorer.Draws() < 3)
        return ReportError{
            QStringLiteral("%1 只有 %2 期开奖，回测至少需要三期。").arg(name).arg(scorer.Draws())};
    return Model(name, scorer.Summarise(), scorer.Trace().Points());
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
