#include "backtest/report_table.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "backtest/portable_math.h"

namespace backtest {
namespace {

// The translation context of the report's words.
class Report {
    Q_DECLARE_TR_FUNCTIONS(Report)
};

// The number of kinds, for the words that count them.
const int kKindNumber = static_cast<int>(kKindCount);

QString Percent(double fraction) {
    return QString::number(100 * fraction, 'f', 1) + QLatin1Char('%');
}

// A p value from its natural logarithm, so that one below every double still shows.
QString Probability(double p, double logP) {
    if (p >= 1e-4)
        return QString::number(p, 'f', 4);
    if (p > 0)
        return QString::number(p, 'e', 2);
    const double log10 = logP / std::numbers::ln10;
    const double exponent = std::floor(log10);
    return QStringLiteral("%1e%2")
        .arg(Exp((log10 - exponent) * std::numbers::ln10), 0, 'f', 2)
        .arg(static_cast<qint64>(exponent));
}

QString Probability(double p) {
    return Probability(p, Log(p));
}

// Columns a terminal gives the text: two for the wide characters of East Asian scripts.
int DisplayWidth(const QString& text) {
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

QString Pad(const QString& text, int width, bool left) {
    const QString fill(std::max(0, width - DisplayWidth(text)), QLatin1Char(' '));
    return left ? text + fill : fill + text;
}

// Rows of cells as aligned lines: the first column to the left, the others to the right.
QString Aligned(const std::vector<QStringList>& rows) {
    std::vector<int> widths(static_cast<std::size_t>(rows.front().size()), 0);
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], DisplayWidth(row[c]));
    }
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (qsizetype c = 0; c < row.size(); ++c)
            cells << Pad(row[c], widths[static_cast<std::size_t>(c)], c == 0);
        out += cells.join(QLatin1String("  ")) + QLatin1Char('\n');
    }
    return out;
}

QString Columns(const ColumnChoice& c) {
    QString numbers = QString::number(c.columns.empty() ? 1 : c.columns.front());
    const bool run =
        c.columns.size() > 1 && c.columns.back() - c.columns.front() + 1 == c.columns.size();
    if (run) {
        numbers += QStringLiteral("–") + QString::number(c.columns.back());
    } else {
        for (std::size_t i = 1; i < c.columns.size(); ++i)
            numbers += QStringLiteral(", ") + QString::number(c.columns[i]);
    }
    if (!c.name.empty())
        numbers += QStringLiteral(" \"%1\"").arg(QString::fromStdString(c.name));
    return numbers;
}

// Sentences one after the other: a blank after a full stop of Latin script, none after a
// Chinese one.
QString Sentences(const QStringList& sentences) {
    QString out;
    for (const QString& s : sentences) {
        if (!out.isEmpty() && out.back().unicode() < 0x2E80)
            out += QLatin1Char(' ');
        out += s;
    }
    return out;
}

QString HowRead(const HistoryRead& read, bool chosenInWindow = false) {
    QString column;
    if (read.column.columns.size() > 1)
        column = Report::tr("the draw from columns %1, one digit each").arg(Columns(read.column));
    else if (read.column.source == ColumnChoice::Source::kOption && chosenInWindow)
        column = Report::tr("the draw from column %1, as chosen").arg(Columns(read.column));
    else if (read.column.source == ColumnChoice::Source::kOption)
        column = Report::tr("the draw from column %1, as --column asks").arg(Columns(read.column));
    else if (read.column.source == ColumnChoice::Source::kHeader)
        column =
            Report::tr("the draw from column %1, as the header names it").arg(Columns(read.column));
    else
        column = Report::tr("the draw from column %1, the only three-digit one")
                     .arg(Columns(read.column));
    const bool oldest = read.order == Order::kOldestFirst;
    QString order;
    switch (read.orderSource) {
        case HistoryRead::OrderSource::kOption:
            order = oldest ? Report::tr("oldest draw first, as --oldest-first says")
                           : Report::tr("newest draw first, as --newest-first says");
            break;
        case HistoryRead::OrderSource::kIssue:
            order = oldest ? Report::tr("oldest draw first, as the issue numbers run")
                           : Report::tr("newest draw first, as the issue numbers run");
            break;
        case HistoryRead::OrderSource::kDate:
            order = oldest ? Report::tr("oldest draw first, as the dates run")
                           : Report::tr("newest draw first, as the dates run");
            break;
        case HistoryRead::OrderSource::kAssumed:
            order =
                Report::tr("oldest draw first (the lines carry no issue numbers or dates to tell)");
            break;
    }
    QStringList sentences{Report::tr("Read: %1; %2.").arg(column, order)};
    if (read.encoding != "UTF-8")
        sentences << Report::tr("The file is in %1.").arg(QString::fromStdString(read.encoding));
    if (read.skippedCount > 0) {
        QStringList lines;
        for (const SkippedLine& line : read.skipped)
            lines << Report::tr("line %1 %2").arg(line.line).arg(QString::fromStdString(line.text));
        if (read.skippedCount > read.skipped.size())
            lines << QStringLiteral("…");
        sentences << Report::tr(
                         "Left out, without a draw, above the header or below the last "
                         "draw (%1 in all): %2.")
                         .arg(read.skippedCount)
                         .arg(lines.join(Report::tr(", ")));
    }
    if (read.repeatCount > 0) {
        QStringList repeats;
        for (const HistoryRead::Repeat& r : read.repeats)
            repeats << Report::tr("issue %1 on line %2, as on line %3")
                           .arg(QString::fromStdString(r.issue))
                           .arg(r.line)
                           .arg(r.firstLine);
        if (read.repeatCount > read.repeats.size())
            repeats << QStringLiteral("…");
        sentences << Report::tr(
                         "Counted once, as repeats of the line before with the same issue "
                         "and draw (%1 in all): %2.")
                         .arg(read.repeatCount)
                         .arg(repeats.join(Report::tr(", ")));
    }
    if (read.missingIssues > 0) {
        QStringList missing;
        for (const std::string& issue : read.firstMissing)
            missing << QString::fromStdString(issue);
        if (read.missingIssues > read.firstMissing.size())
            missing << QStringLiteral("…");
        sentences << Report::tr("Issue numbers missing between the lines (%1 in all): %2.")
                         .arg(read.missingIssues)
                         .arg(missing.join(Report::tr(", ")));
    }
    return Sentences(sentences);
}

QString WholeTable(const Summary& summary) {
    return Aligned(WholeTableRows(summary));
}

QString HalvesTable(const Summary& summary) {
    return Aligned(HalvesTableRows(summary));
}

QString YearTable(const std::vector<YearSummary>& years) {
    std::vector<QStringList> rows;
    QStringList heading{Report::tr("year"), Report::tr("predictions")};
    for (std::size_t i = 0; i < kKindCount; ++i)
        heading << KindLabel(i);
    rows.push_back(heading);
    for (const YearSummary& y : years) {
        QStringList row{QString::number(y.year), QString::number(y.summary.predictions)};
        for (const KindSummary& k : y.summary.kinds)
            row << Percent(k.rate);
        rows.push_back(row);
    }
    QStringList chance{Report::tr("chance"), QString()};
    for (const KindSummary& k : years.front().summary.kinds)
        chance << Percent(k.chance);
    rows.push_back(chance);
    return Aligned(rows);
}

QString ShuffleTable(const ShuffleResult& shuffle) {
    std::vector<QStringList> rows;
    QStringList heading{Report::tr("kind")}, shares{Report::tr("share")};
    for (std::size_t i = 0; i < kKindCount; ++i) {
        heading << KindLabel(i);
        shares << QString::number(shuffle.kinds[i].share, 'f', 3);
    }
    rows.push_back(heading);
    rows.push_back(shares);
    return Aligned(rows);
}

}  // namespace

std::vector<QStringList> WholeTableRows(const Summary& summary) {
    std::vector<QStringList> rows;
    rows.push_back({Report::tr("kind"), Report::tr("hits"), Report::tr("rate"),
                    Report::tr("95 % interval"), Report::tr("chance"), Report::tr("expected"),
                    QStringLiteral("z"), QStringLiteral("p"), Report::tr("Holm p")});
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        rows.push_back({KindLabel(i), QString::number(k.hits), Percent(k.rate),
                        QString::number(100 * k.rateInterval.low, 'f', 1) + QStringLiteral("–") +
                            Percent(k.rateInterval.high),
                        Percent(k.chance), QString::number(k.expected, 'f', 2),
                        QString::number(k.z, 'f', 2), Probability(k.p, k.logP),
                        Probability(k.holmP, k.logHolmP)});
    }
    return rows;
}

std::vector<QStringList> HalvesTableRows(const Summary& summary) {
    std::vector<QStringList> rows;
    rows.push_back({Report::tr("kind"), Report::tr("earlier half"), Report::tr("Holm p"),
                    Report::tr("later half"), Report::tr("p (more hits)"),
                    Report::tr("longest miss run"), Report::tr("by chance, 95 %")});
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        rows.push_back({KindLabel(i), Percent(k.earlier.rate), Probability(k.earlier.holmP),
                        Percent(k.later.rate), Probability(k.later.pAbove),
                        QString::number(k.longestMissRun),
                        QString::number(k.missRunReference.low) + QStringLiteral("–") +
                            QString::number(k.missRunReference.high)});
    }
    return rows;
}

QString ReadDescription(const HistoryRead& read, bool chosenInWindow) {
    return HowRead(read, chosenInWindow);
}

QString KindLabel(std::size_t kind) {
    return QCoreApplication::translate("Report", backtest::kKinds.at(kind).label);
}

QString FormatVerdict(const Summary& summary) {
    QStringList better, unconfirmed;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        if (k.betterThanChance)
            better << Report::tr(
                          "%1 (earlier half %2 against a chance of %3, Holm p = %4; "
                          "later half %5, p = %6)")
                          .arg(KindLabel(i), Percent(k.earlier.rate), Percent(k.chance),
                               Probability(k.earlier.holmP), Percent(k.later.rate),
                               Probability(k.later.pAbove));
        else if (k.found)
            unconfirmed << KindLabel(i);
    }
    const int luck = static_cast<int>(std::lround(1 / Summary::kFalseVerdictBound));
    const QString method =
        Report::tr(
            "Each kind is tested on the earlier half of the predictions (exact two-sided "
            "binomial tests, Holm-corrected over the %n kinds, alpha = %1) and what stands "
            "out there must recur on the later half alone, in the same direction.",
            nullptr, kKindNumber)
            .arg(Summary::kAlpha);
    QStringList out;
    if (better.isEmpty()) {
        out << Report::tr("Verdict: no kind did better than chance.");
        if (!unconfirmed.isEmpty())
            out << Report::tr(
                       "%1 stood out in the earlier half, and the later half did not "
                       "confirm it.")
                       .arg(unconfirmed.join(Report::tr(", ")));
        out << method
            << Report::tr(
                   "A fair lottery gives this verdict in at least %1 histories in %2: it "
                   "is what chance looks like. One history cannot show that a rule works.")
                   .arg(luck - 1)
                   .arg(luck);
    } else {
        out << Report::tr("Verdict: better than chance in this history: %1.")
                   .arg(better.join(Report::tr("; ")))
            << method
            << Report::tr(
                   "A fair lottery gives such a verdict by luck in up to 1 history in %1, "
                   "and more often to whoever tries many files or slices of one. One "
                   "history cannot show that a rule works: the next draw of a fair "
                   "lottery does not depend on the draws before it.")
                   .arg(luck);
    }
    return Sentences(out);
}

QString FormatTable(const AnalysisResult& result) {
    const Summary& summary = result.summary;
    QString out = Report::tr(
                      "%1 draws, %2 predictions: each made from two draws and scored against "
                      "the next.")
                      .arg(summary.draws)
                      .arg(summary.predictions) +
                  QLatin1Char('\n') + HowRead(result.read) + QLatin1String("\n\n");
    out += WholeTable(summary);
    out += QLatin1Char('\n') +
           Report::tr(
               "Rates with Wilson 95 % intervals; p: exact two-sided binomial tests, "
               "Holm-corrected over the %n kinds.",
               nullptr, kKindNumber) +
           QLatin1String("\n\n");
    out += Report::tr(
               "Earlier half: predictions 1 to %1; later half: %2 to %3. Longest miss "
               "runs beside the range chance alone gives 95 % of histories this long.")
               .arg(summary.earlierPredictions)
               .arg(summary.earlierPredictions + 1)
               .arg(summary.predictions) +
           QLatin1String("\n\n");
    out += HalvesTable(summary);
    if (!result.years.empty())
        out += QLatin1Char('\n') + Report::tr("Hit rates by year of the scored draw:") +
               QLatin1String("\n\n") + YearTable(result.years);
    if (result.shuffle)
        out += QLatin1Char('\n') +
               Report::tr(
                   "Permutation test: %1 shuffles of the draw order (seed %2); the share "
                   "of shuffles whose |z| came at least as far from chance as the "
                   "history's:")
                   .arg(result.shuffle->shuffles)
                   .arg(result.shuffle->seed) +
               QLatin1String("\n\n") + ShuffleTable(*result.shuffle);
    out += QLatin1Char('\n') + FormatVerdict(summary) + QLatin1Char('\n');
    return out;
}

QString TranslatedProblem(const Problem& problem) {
    QString text = QCoreApplication::translate("Problem", ProblemTemplate(problem.kind));
    // Filled in one pass, so that a %2 inside the first word is left alone.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype number = text[i] == QLatin1Char('%') && i + 1 < text.size() &&
                                         text[i + 1] >= QLatin1Char('1') &&
                                         text[i + 1] <= QLatin1Char('9')
                                     ? text[i + 1].unicode() - u'1'
                                     : -1;
        if (number >= 0 && static_cast<std::size_t>(number) < problem.args.size()) {
            out += QString::fromStdString(problem.args[static_cast<std::size_t>(number)]);
            ++i;
        } else {
            out += text[i];
        }
    }
    QString where = QString::fromStdString(problem.file);
    if (problem.line > 0)
        where += QLatin1Char(':') + QString::number(problem.line);
    return where + QStringLiteral(": ") + out;
}

}  // namespace backtest
