// mosuan-backtest: how the banker rules fared over a draw history, against plain chance.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/analysis.h"
#include "backtest/open_history.h"
#include "backtest/plot.h"
#include "backtest/plot_svg.h"
#include "backtest/problem.h"
#include "backtest/report_json.h"
#include "backtest/report_table.h"
#include "platform/console.h"
#include "platform/documentation.h"
#include "platform/headless.h"
#include "platform/qt_translations.h"
#include "platform/running_mark.h"
#include "platform/user_files.h"

namespace {

// The translation context of the command line's words.
class Cli {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// Exit status for bad input or a bad command line; nothing is printed on standard output then.
constexpr int kBadInput = 2;
// Each shuffle scores the whole history again.
constexpr std::uint64_t kMaxShuffles = 1'000'000;

void Print(std::FILE* stream, const QByteArray& text) {
    WriteText(stream, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

int Fail(const QString& message) {
    Print(stderr, message.toUtf8() + '\n');
    return kBadInput;
}

int UsageError(const QString& message) {
    return Fail(QStringLiteral("mosuan-backtest: %1\n%2")
                    .arg(message, Cli::tr("Try 'mosuan-backtest --help' for more.")));
}

void InstallTranslations(QCoreApplication& app) {
    auto* own = new QTranslator(&app);
    if (own->load(QLocale(), QStringLiteral("mosuan-backtest"), QStringLiteral("_"),
                  QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(own);
    // Qt's own words of --help and of its parser's errors ("Usage:", "Unknown option").
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), QtTranslationsFolder()))
        QCoreApplication::installTranslator(qt);
}

std::optional<QSize> ParseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
    if (size.width() < 200 || size.height() < 150 || size.width() > 10000 || size.height() > 10000)
        return std::nullopt;
    return size;
}

}  // namespace

QtMessageHandler previousHandler = nullptr;

// What the platform plug-ins say about their set-up, which concerns no chart: that
// XDG_RUNTIME_DIR is unset (the offscreen platform does not need it), and on Windows that the
// DPI awareness is already chosen (the executable's manifest chose it).
void WithoutPlatformNotes(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
         message.startsWith(QLatin1String("SetProcessDpiAwarenessContext("))))
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

// A whole number from `low` to `high`, as an option's value.
std::optional<std::uint64_t> ParseCount(const QString& text, std::uint64_t low,
                                        std::uint64_t high) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

namespace {

// Why the chart can't be written: in our own words where the reason is plain (no such folder,
// a folder of that name), as a history that can't be opened is told; else Qt's.
QString CannotWrite(const QString& path, const QFile& chart) {
    const QFileInfo info(path);
    const char* own = info.isDir()                   ? backtest::OwnSystemReason(EISDIR)
                      : !info.absoluteDir().exists() ? backtest::OwnSystemReason(ENOENT)
                                                     : nullptr;
    const QString reason =
        own != nullptr ? QCoreApplication::translate("Problem", own) : chart.errorString();
    return path + QStringLiteral(": ") + Cli::tr("cannot write: %1").arg(reason);
}

}  // namespace

int main(int argc, char** argv) {
    MarkRunning();
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mosuan-backtest"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOSUAN_VERSION));
    InstallTranslations(*app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        Cli::tr("Scores the banker rules over a draw history: for every three consecutive draws, "
                "the prediction from the first two against the third, for each kind of "
                "prediction, beside the chance that a random draw gives.") +
        QLatin1String("\n\n") +
        (ManualPagesInstalled()
             ? Cli::tr("Exit status: 0 when the report was printed; 2 when the command line is "
                       "wrong or the history can't be read, with one message on standard error "
                       "and nothing on standard output. More in the manual: man mosuan-backtest")
             : Cli::tr("Exit status: 0 when the report was printed; 2 when the command line is "
                       "wrong or the history can't be read, with one message on standard error "
                       "and nothing on standard output. More in README.txt beside the "
                       "program.")));
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        Cli::tr("The draw history, one draw a line; - for standard input."));
    // Qt's own help option would offer --help-all too, for Qt's options, which a command
    // without a window has none of: the same option and words, without it.
    // (Qt's context, in a variable so that our translation file does not take the words over.)
    const char* const qtParser = "QCommandLineParser";
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate(qtParser, "Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"),
                                  Cli::tr("Print JSON instead of the table."));
    const QCommandLineOption column(
        QStringLiteral("column"),
        Cli::tr("Take the draw from this column: its name in the header, or its number from 1; "
                "three joined by commas (3,4,5) for a draw written one digit a column."),
        QStringLiteral("NAME|N"));
    const QCommandLineOption sheet(
        QStringLiteral("sheet"),
        Cli::tr("Of an Excel workbook (.xlsx), read this sheet: its name, or its number from 1 "
                "(default: the first)."),
        QStringLiteral("NAME|N"));
    const QCommandLineOption oldestFirst(
        QStringLiteral("oldest-first"),
        Cli::tr("The history lists the oldest draw first, whatever its issue numbers or dates "
                "say."));
    const QCommandLineOption newestFirst(
        QStringLiteral("newest-first"),
        Cli::tr("The history lists the newest draw first, whatever its issue numbers or dates "
                "say."));
    const QCommandLineOption shuffle(
        QStringLiteral("shuffle"),
        Cli::tr("Also shuffle the draws N times and give the share of shuffles at least as far "
                "from chance."),
        QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  Cli::tr("The seed of the shuffles (default 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption byYear(QStringLiteral("by-year"),
                                    Cli::tr("Also give the hit rates of each year (the lines "
                                            "must carry dates)."));
    const bool svg = backtest::SvgDrawingBuiltIn();
    const QCommandLineOption plot(
        QStringLiteral("plot"),
        svg ? Cli::tr("Also draw each kind's running hit rate against its chance into FILE (.svg "
                      "or .png).")
            : Cli::tr("Also draw each kind's running hit rate against its chance into FILE "
                      "(.png)."),
        QStringLiteral("FILE"));
    const QString defaultSize =
        QStringLiteral("%1x%2").arg(backtest::kPlotSize.width()).arg(backtest::kPlotSize.height());
    const QCommandLineOption size(QStringLiteral("size"),
                                  Cli::tr("Size of the chart in pixels (default 960x540)."),
                                  QStringLiteral("WIDTHxHEIGHT"), defaultSize);
    parser.addOptions(
        {json, column, sheet, oldestFirst, newestFirst, shuffle, seed, byYear, plot, size});

    if (!parser.parse(QCoreApplication::arguments()))
        return UsageError(parser.errorText());
    // Printed here rather than by the parser, so that a Windows console shows the Chinese too.
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText().toUtf8());
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, (QCoreApplication::applicationName() + QLatin1Char(' ') +
                       QCoreApplication::applicationVersion() + QLatin1Char('\n'))
                          .toUtf8());
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return UsageError(files.isEmpty() ? Cli::tr("no history file given")
                                          : Cli::tr("one history file at a time"));
    if (parser.isSet(oldestFirst) && parser.isSet(newestFirst))
        return UsageError(Cli::tr("--oldest-first and --newest-first exclude each other"));
    const QString plotPath = parser.value(plot);
    if (parser.isSet(plot) && !backtest::IsPlotFileName(plotPath))
        return UsageError((svg ? Cli::tr("the chart's file name must end in .svg or .png: %1")
                               : Cli::tr("the chart's file name must end in .png: %1"))
                              .arg(plotPath));
    const std::optional<QSize> plotSize = ParseSize(parser.value(size));
    if (!plotSize)
        return UsageError(
            Cli::tr("the chart's size must be WIDTHxHEIGHT, from 200x150 to 10000x10000: %1")
                .arg(parser.value(size)));

    backtest::AnalysisOptions options;
    options.column = parser.value(column).toStdString();
    if (parser.isSet(column) && options.column.empty())
        return UsageError(Cli::tr("--column needs a name or a number"));
    options.sheet = parser.value(sheet).toStdString();
    if (parser.isSet(sheet) && options.sheet.empty())
        return UsageError(Cli::tr("--sheet needs a name or a number"));
    if (parser.isSet(oldestFirst))
        options.order = backtest::Order::kOldestFirst;
    if (parser.isSet(newestFirst))
        options.order = backtest::Order::kNewestFirst;
    if (parser.isSet(shuffle)) {
        const auto count = ParseCount(parser.value(shuffle), 1, kMaxShuffles);
        if (!count)
            return UsageError(Cli::tr("--shuffle takes a number of shuffles from 1 to %1: %2")
                                  .arg(kMaxShuffles)
                                  .arg(parser.value(shuffle)));
        options.shuffles = *count;
    }
    const auto seedValue =
        ParseCount(parser.value(seed), 0, std::numeric_limits<std::uint64_t>::max());
    if (!seedValue)
        return UsageError(Cli::tr("--seed takes a whole number: %1").arg(parser.value(seed)));
    options.seed = *seedValue;
    options.byYear = parser.isSet(byYear);
    options.tracePoints = parser.isSet(plot) ? backtest::kPlotPoints : 0;

    const backtest::AnalysisResult result = backtest::AnalysePath(files.front(), options);
    if (result.problem)
        return Fail(backtest::TranslatedProblem(*result.problem));

    if (parser.isSet(plot)) {
        // The chart's words need fonts, so a QGuiApplication; it starts only now, once the
        // history has been read, and on a platform that shows nothing.
        QFile chart(plotPath);
        if (!chart.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Fail(CannotWrite(plotPath, chart));
        app.reset();
        qputenv("QT_QPA_PLATFORM", HeadlessPlatform());
        // A successful run prints nothing on standard error.
        previousHandler = qInstallMessageHandler(WithoutPlatformNotes);
        app = std::make_unique<QGuiApplication>(argc, argv);
        InstallTranslations(*app);
        if (const auto error =
                backtest::WritePlot(chart, plotPath, *plotSize, result.trace, result.summary)) {
            chart.remove();  // no half-written chart is left behind
            return Fail(*error);
        }
    }
    Print(stdout, parser.isSet(json) ? QByteArray::fromStdString(backtest::FormatJson(result))
                                     : backtest::FormatTable(result).toUtf8());
    return 0;
}
