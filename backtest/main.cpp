// mosuan-backtest: how the banker rules fared over a draw history, against plain chance.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backtest/history_file.h"
#include "backtest/plot.h"
#include "backtest/report_json.h"
#include "backtest/report_table.h"
#include "backtest/scorer.h"

namespace {

// The translation context of the command line's words.
class Cli {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// Exit status for bad input or a bad command line; nothing is printed on standard output then.
constexpr int kBadInput = 2;
// Points per line of the chart, however long the history.
constexpr std::size_t kPlotPoints = 2000;

void Print(std::FILE* stream, const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    std::fflush(stream);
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
    // Qt's own words of --help, when Debian's qt6-translations-l10n has them.
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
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

int main(int argc, char** argv) {
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mosuan-backtest"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOSUAN_VERSION));
    InstallTranslations(*app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        Cli::tr("Scores the banker rules over a draw history, oldest draw first: for every three "
                "consecutive draws, the prediction from the first two against the third, for each "
                "kind of prediction, beside the chance that a random draw gives."));
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        Cli::tr("The draw history, one draw a line; - for standard input."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"),
                                  Cli::tr("Print JSON instead of the table."));
    const QCommandLineOption newestFirst(QStringLiteral("newest-first"),
                                         Cli::tr("The history lists the newest draw first."));
    const QCommandLineOption plot(
        QStringLiteral("plot"),
        Cli::tr(
            "Also draw each kind's running hit rate against its chance into FILE (.svg or .png)."),
        QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  Cli::tr("Size of the chart in pixels (default 960x540)."),
                                  QStringLiteral("WIDTHxHEIGHT"), QStringLiteral("960x540"));
    parser.addOptions({json, newestFirst, plot, size});

    if (!parser.parse(QCoreApplication::arguments()))
        return UsageError(parser.errorText());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return UsageError(files.isEmpty() ? Cli::tr("no history file given")
                                          : Cli::tr("one history file at a time"));
    const QString plotPath = parser.value(plot);
    if (parser.isSet(plot) && !backtest::IsPlotFileName(plotPath))
        return UsageError(
            Cli::tr("the chart's file name must end in .svg or .png: %1").arg(plotPath));
    const std::optional<QSize> plotSize = ParseSize(parser.value(size));
    if (!plotSize)
        return UsageError(
            Cli::tr("the chart's size must be WIDTHxHEIGHT, from 200x150 to 10000x10000: %1")
                .arg(parser.value(size)));

    const std::string path = QFile::encodeName(files.front()).toStdString();
    backtest::Scorer scorer(parser.isSet(plot) ? kPlotPoints : 0);
    std::optional<std::string> failure;
    if (parser.isSet(newestFirst)) {
        // Only the draws are kept, three bytes each, to be scored oldest first.
        std::vector<backtest::Draw> draws;
        backtest::HistoryReader reader([&](const backtest::Draw& d) { draws.push_back(d); });
        failure = backtest::ReadHistoryFile(path, reader);
        if (!failure)
            std::for_each(draws.rbegin(), draws.rend(), [&](const auto& d) { scorer.Add(d); });
    } else {
        backtest::HistoryReader reader([&](const backtest::Draw& d) { scorer.Add(d); });
        failure = backtest::ReadHistoryFile(path, reader);
    }
    if (failure)
        return Fail(QString::fromStdString(*failure));
    if (scorer.Draws() < 3)
        return Fail(QString::fromStdString(backtest::TooFewDrawsMessage(path, scorer.Draws())));

    const backtest::Summary summary = scorer.Summarise();
    if (parser.isSet(plot)) {
        // The chart's words need fonts, so a QGuiApplication; it starts only now, once the
        // history has been read, and on the offscreen platform: nothing is ever shown.
        QFile chart(plotPath);
        if (!chart.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Fail(plotPath + QLatin1String(": cannot write: ") + chart.errorString());
        app.reset();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        InstallTranslations(*app);
        if (const auto error =
                backtest::WritePlot(chart, plotPath, *plotSize, scorer.Trace().Points(), summary)) {
            chart.remove();  // no half-written chart is left behind
            return Fail(*error);
        }
    }
    Print(stdout, parser.isSet(json) ? QByteArray::fromStdString(backtest::FormatJson(summary))
                                     : backtest::FormatTable(summary).toUtf8());
    return 0;
}
