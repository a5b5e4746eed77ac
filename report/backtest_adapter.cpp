/*
 * Scores a history file and turns the result into what the report window can show: a finished
 * model, an error, a cancellation or a question. RunBacktest asks about the sheet before the
 * analysis starts; afterwards Model packs a finished result, while a problem becomes a column
 * question or a message from WindowProblem. A choice passed in skips its question, so an answer is
 * given by calling RunBacktest again with it. The only state kept between calls is the translator.
 */
#include "report/backtest_adapter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backtest/analysis.h"
#include "backtest/column_preview.h"
#include "backtest/open_history.h"
#include "backtest/plot.h"
#include "backtest/plot_svg.h"
#include "backtest/report_json.h"
#include "backtest/report_table.h"
#include "platform/user_files.h"

namespace report {
namespace {

// The first row becomes the header and the others the body. `rows` must hold at least that header:
// front() and begin() + 1 are undefined on an empty vector.
ReportModel::Table Table(const QString& name, const std::vector<QStringList>& rows) {
    return {name, rows.front(), QList<QStringList>(rows.begin() + 1, rows.end())};
}

ReportModel Model(const QString& fileName, backtest::AnalysisResult result) {
    // A reference into `result`, so whatever reads either of them must come before the move
    // further down.
    const backtest::Summary& summary = result.summary;
    ReportModel model;
    model.fileName = fileName;
    model.howRead =
        QStringLiteral("%1 期开奖，%2 次预测。").arg(summary.draws).arg(summary.predictions) +
        backtest::ReadDescription(result.read, /*chosenInWindow=*/true);
    model.tables = {
        Table(QStringLiteral("各类预测的命中情况"), backtest::WholeTableRows(summary)),
        Table(QStringLiteral("前后两半与最长连空"), backtest::HalvesTableRows(summary))};
    // The verdict's first sentence, then what it is worth.
    const QString verdict = backtest::FormatVerdict(summary);
    // Splits after the first Chinese full stop or, without one, after the first period with a
    // space behind it, which keeps a decimal such as 0.5 whole. In "A. B c" the index is 1:
    // left(2) gives "A." and mid(2), trimmed, gives "B c". With neither stop the whole text is the
    // verdict and the caveat is empty.
    qsizetype end = verdict.indexOf(QStringLiteral("。"));
    if (end < 0)
        end = verdict.indexOf(QStringLiteral(". "));
    model.verdict = end < 0 ? verdict : verdict.left(end + 1);
    model.caveat = end < 0 ? QString() : verdict.mid(end + 1).trimmed();
    model.text = QStringLiteral("文件：%1\n").arg(fileName) + backtest::FormatTable(result);
    model.json = backtest::FormatJson(result);
    // Both closures share this one const result, which lives until the last of them is gone;
    // copying the model does not copy the trace.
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

// The window's own words for the problems whose command-line message names an option.
const char* WindowTemplate(backtest::ProblemKind kind) {
    using backtest::ProblemKind;
    switch (kind) {
        case ProblemKind::kAmbiguousDraw:
            return "不止一列可能是开奖号码：第 %1 列；请选定一列";
        case ProblemKind::kAmbiguousHeader:
            return "表头把不止一列称为开奖号码：第 %1 列；请选定一列";
        case ProblemKind::kTooManyDigits:
            return "不止三个一位数的字段可能是开奖号码：第 %1 列；请选定开奖号码所在的三列";
        case ProblemKind::kOutOfOrderOldest:
            return "顺序不对：%1 排在 %2 之后，而前面各行是从旧到新排列的；请把文件按期号或日期"
                   "排好顺序再打开";
        case ProblemKind::kOutOfOrderNewest:
            return "顺序不对：%1 排在 %2 之后，而前面各行是从新到旧排列的；请把文件按期号或日期"
                   "排好顺序再打开";
        case ProblemKind::kNoDateForYear:
            return "按年份统计需要每一行都有日期，而这一行没有";
        case ProblemKind::kColumnNeedsHeader:
            return "所选的列 %1 要靠表头才能找到，但文件没有表头";
        case ProblemKind::kBadColumnOption:
            return "所选的列不对：%1；请选一列，或开奖号码每列一位时的三列";
        case ProblemKind::kNoSuchColumn:
            return "没有 %1 这一列；文件的列是 %2";
        case ProblemKind::kSheetOfText:
            return "这个文件是文本，不是有工作表的 Excel 工作簿";
        // Null makes WindowProblem use the message shared with the command.
        default:
            return nullptr;
    }
}

// Each column that may hold the draw, with its first values.
QList<ColumnQuestion::Offer> ColumnOffers(const QString& path, const QString& sheet) {
    const std::vector<backtest::ColumnSamples> columns =
        backtest::PreviewPath(path, sheet.toStdString());
    QList<ColumnQuestion::Offer> offers;
    for (const std::string& option : backtest::DrawColumnOptions(columns)) {
        QStringList numbers, names;
        // values[r] collects sample r of each column in the option. For "2,3,4" with samples 1,4
        // and 0,7 and 5,2 it holds {1,0,5} and {4,7,2}, and the label reads 第 2、3、4 列：105、472…
        std::vector<QStringList> values;
        for (const QString& number : QString::fromStdString(option).split(QLatin1Char(','))) {
            // Options count columns from 1, the vector from 0. Text that is no number parses as 0,
            // wraps to a huge index and makes at() throw.
            const backtest::ColumnSamples& c = columns.at(number.toULongLong() - 1);
            numbers << number;
            if (!c.name.empty())
                names << QString::fromStdString(c.name);
            for (std::size_t row = 0; row < c.samples.size(); ++row) {
                // Columns may differ in their number of samples. `row` rises by one, so at most
                // one row is missing here.
                if (values.size() <= row)
                    values.emplace_back();
                values[row] << QString::fromStdString(c.samples[row]);
            }
        }
        QStringList shown;
        for (const QStringList& row : values)
            shown << row.join(QString());
        QString label = QStringLiteral("第 %1 列").arg(numbers.join(QStringLiteral("、")));
        if (!names.isEmpty())
            label += QStringLiteral("（%1）").arg(names.join(QLatin1Char(' ')));
        label += QStringLiteral("：%1…").arg(shown.join(QStringLiteral("、")));
        offers.push_back({QString::fromStdString(option), label});
    }
    return offers;
}

// Each sheet by its name, with its first rows as the reader sees them.
QList<SheetQuestion::Offer> SheetOffers(const QString& path,
                                        const std::vector<std::string>& sheets) {
    QList<SheetQuestion::Offer> offers;
    for (const std::string& sheet : sheets) {
        QStringList rows;
        const std::vector<backtest::ColumnSamples> columns = backtest::PreviewPath(path, sheet);
        // Empty cells are skipped, and a row with no filled cell is left out, so the label gets no
        // stray separators.
        for (std::size_t row = 0; row < 2; ++row) {
            QStringList cells;
            for (const backtest::ColumnSamples& c : columns) {
                if (row < c.samples.size() && !c.samples[row].empty())
                    cells << QString::fromStdString(c.samples[row]);
            }
            if (!cells.isEmpty())
                rows << cells.join(QLatin1Char(' '));
        }
        // A sheet of one line (a note, a title) shows that line, which the preview took for a
        // header: it is not empty.
        if (rows.isEmpty()) {
            QStringList names;
            for (const backtest::ColumnSamples& c : columns) {
                if (!c.name.empty())
                    names << QString::fromStdString(c.name);
            }
            if (!names.isEmpty())
                rows << names.join(QLatin1Char(' '));
        }
        const QString name = QString::fromStdString(sheet);
        // The two-argument arg() fills both places in one pass, so a %2 inside a sheet's name
        // stays as it is. Sheet S with rows "a b" and "c d" gives S：a b；c d…
        offers.push_back({name, rows.isEmpty() ? QStringLiteral("%1（空）").arg(name)
                                               : QStringLiteral("%1：%2…").arg(
                                                     name, rows.join(QStringLiteral("；")))});
    }
    return offers;
}

// The problems that naming a column can settle; RunBacktest turns no others into a ColumnQuestion.
bool AsksForAColumn(backtest::ProblemKind kind) {
    return kind == backtest::ProblemKind::kAmbiguousDraw ||
           kind == backtest::ProblemKind::kAmbiguousHeader ||
           kind == backtest::ProblemKind::kTooManyDigits;
}

}  // namespace

QString WindowProblem(const backtest::Problem& read) {
    // The file as the system writes paths (backslashes on Windows), as every message of the
    // window names it.
    backtest::Problem problem = read;
    problem.file = QDir::toNativeSeparators(QString::fromStdString(read.file)).toStdString();
    const char* own = WindowTemplate(problem.kind);
    if (own == nullptr)
        return backtest::TranslatedProblem(problem);
    QString where = QString::fromStdString(problem.file);
    if (problem.line > 0)
        where += QLatin1Char(':') + QString::number(problem.line);
    return where + QStringLiteral(": ") +
           QString::fromStdString(backtest::FillTemplate(own, problem.args));
}

ReportOutcome RunBacktest(const QString& path, const ProgressCallback& progress,
                          const ReadChoices& chosen) {
    if (chosen.sheet.isEmpty()) {
        // A single sheet, or a file for which no list comes back, needs no question and goes on
        // with an empty sheet name.
        if (const auto sheets = backtest::WorkbookSheets(path); sheets && sheets->size() > 1)
            return SheetQuestion{QStringLiteral("%1 是有 %2 张工作表的 Excel 工作簿。")
                                     .arg(QFileInfo(path).fileName())
                                     .arg(sheets->size()),
                                 SheetOffers(path, *sheets)};
    }
    backtest::AnalysisOptions options;
    options.tracePoints = backtest::kPlotPoints;
    options.column = chosen.column.toStdString();
    options.sheet = chosen.sheet.toStdString();
    // Opened and named as the command does, so that the JSON is the same.
    const backtest::AnalysisResult result =
        backtest::AnalysePath(path, options, [&progress](const backtest::Progress& p) {
            // The history is scored as it is read, whichever way it runs: the bar follows the
            // bytes read.
            const double done =
                p.total > 0 ? static_cast<double>(p.done) / static_cast<double>(p.total) : 0;
            // Returning false stops the reading; an empty callback counts as consent. 512 of 2048
            // bytes reports 0.25, and a total of 0 reports 0 instead of dividing by it.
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
    if (!result.problem)
        return ReportError{QStringLiteral("%1：无法回测").arg(QDir::toNativeSeparators(path))};
    // Asked only while no column is chosen: if a chosen one still ends in such a problem, the user
    // gets the message, not the same question again. Without offers there is nothing to pick, so
    // that case falls through to the error too.
    if (AsksForAColumn(result.problem->kind) && chosen.column.isEmpty()) {
        ColumnQuestion question{WindowProblem(*result.problem), ColumnOffers(path, chosen.sheet)};
        if (!question.offers.isEmpty())
            return question;
    }
    return ReportError{WindowProblem(*result.problem)};
}

void InstallBacktestTranslation() {
    // Set only on success, so a failed load or install is tried again at the next call.
    static QTranslator* installed = nullptr;
    if (installed != nullptr)
        return;
    // The unique_ptr frees the translator on failure. On success release() leaves it to its
    // parent, the application object, because installTranslator takes no ownership.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/report-i18n/mosuan-backtest_zh_CN.qm")) &&
        QCoreApplication::installTranslator(translator.get()))
        installed = translator.release();
}

}  // namespace report
