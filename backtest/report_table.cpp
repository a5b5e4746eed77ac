/*
 * Turns the result of a backtest into text for people: aligned tables, notes on how the file was
 * read, and a verdict in words. FormatTable sets the order of the parts and the blank lines
 * between them. Tables are first built as rows of cells, which Aligned then measures and pads, and
 * the verdict uses the same small number formatters as the tables. Nothing is kept between calls,
 * and words are looked up in the translation at the moment of the call, so a translator has to be
 * installed before the text is made.
 */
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
    // Gives the class a tr() whose context is its own name. KindLabel and the translation files
    // refer to that name as a string, so renaming the class alone would lose the translations.
    Q_DECLARE_TR_FUNCTIONS(Report)
};

// The number of kinds, for the words that count them.
const int kKindNumber = static_cast<int>(kKindCount);

// Takes a fraction of 1, not a percentage: 0.271 gives "27.1%". QString::number ignores the
// locale, so the decimal mark is a full stop in every language.
QString Percent(double fraction) {
    return QString::number(100 * fraction, 'f', 1) + QLatin1Char('%');
}

// "20.1–35.0%"
QString Range(const Interval& interval) {
    // The lower end goes without a percent sign, as the sign that Percent puts after the upper end
    // serves for both.
    return QString::number(100 * interval.low, 'f', 1) + QStringLiteral("–") +
           Percent(interval.high);
}

// A p value from its natural logarithm, so that one below every double still shows.
QString Probability(double p, double logP) {
    // Three forms by size. From 0.0001 up, four decimals are enough to show a digit other than
    // zero: 0.0312 gives "0.0312".
    if (p >= 1e-4)
        return QString::number(p, 'f', 4);
    // Smaller values would show as 0.0000 above, so they take an exponent: 0.0000123 gives
    // "1.23e-05".
    if (p > 0)
        return QString::number(p, 'e', 2);
    // Here p has underflowed to 0 and the logarithm alone still holds the value. A logP of -1000
    // is a log10 of about -434.29.
    const double log10 = logP / std::numbers::ln10;
    // Rounding down, not towards zero, keeps the leading number from 1 up to 10: -434.29 has the
    // exponent -435 and leaves 0.7055, and 10 to that power is 5.08, so the text is "5.08e-435".
    const double exponent = std::floor(log10);
    return QStringLiteral("%1e%2")
        .arg(Exp((log10 - exponent) * std::numbers::ln10), 0, 'f', 2)
        .arg(static_cast<qint64>(exponent));
}

// For callers with the plain p at hand. With a positive p the logarithm is not read, so the text
// is the same as from the pair.
QString Probability(double p) {
    return Probability(p, Log(p));
}

// Columns a terminal gives the text: two for the wide characters of East Asian scripts.
int DisplayWidth(const QString& text) {
    int width = 0;
    // Goes by UTF-16 units. A character beyond the basic plane is two surrogates, which lie in
    // none of the ranges below and count one each, so it comes to two columns in all.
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

// With `left` the text stands at the left and the blanks follow it. The fill is counted in
// terminal columns, not characters: two Chinese characters take 4 columns, so a width of 6 adds 2
// blanks.
QString Pad(const QString& text, int width, bool left) {
    const QString fill(std::max(0, width - DisplayWidth(text)), QLatin1Char(' '));
    return left ? text + fill : fill + text;
}

// Rows of cells as aligned lines: the first column to the left, the others to the right.
QString Aligned(const std::vector<QStringList>& rows) {
    // The first row sets the number of columns. There must be at least one row, and none may have
    // more cells than the first, or the index below would run past `widths`; the tables here begin
    // with their heading for that reason.
    std::vector<int> widths(static_cast<std::size_t>(rows.front().size()), 0);
    for (const QStringList& row : rows) {
        // A column's width is known only after every row has been measured, hence one pass for the
        // widths and a second for the text.
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], DisplayWidth(row[c]));
    }
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (qsizetype c = 0; c < row.size(); ++c)
            cells << Pad(row[c], widths[static_cast<std::size_t>(c)], c == 0);
        // Every line, the last one too, ends in a newline, so callers add just the blank line
        // between parts.
        out += cells.join(QLatin1String("  ")) + QLatin1Char('\n');
    }
    return out;
}

// Gives the column numbers as "4", "3–5" or "2, 4, 7", with the column's name in quotes after them
// if it has one. An empty list reads as column 1.
QString Columns(const ColumnChoice& c) {
    QString numbers = QString::number(c.columns.empty() ? 1 : c.columns.front());
    // Judged from the two ends and the count, which takes the columns to be ascending and without
    // repeats: 3, 4, 5 gives 5 - 3 + 1 = 3, the count, so a run; 2, 4, 7 gives 6 against 3, so a
    // list.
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
        // Looks at the last character so far: an ASCII full stop is far below 0x2E80, where the
        // East Asian blocks begin, while the Chinese full stop is U+3002, above it.
        if (!out.isEmpty() && out.back().unicode() < 0x2E80)
            out += QLatin1Char(' ');
        out += s;
    }
    return out;
}

// Collects sentences in a list: the first, on column and order, is always there, and the others
// are added only when they have something to tell. Sentences then joins them as the script needs.
QString HowRead(const HistoryRead& read, bool chosenInWindow = false) {
    QString column;
    // Several columns are tested first, so their wording wins whatever the source of the choice
    // was. `chosenInWindow` changes the words for a column given by option and nothing else.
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
    // Each wording pairs the order with the evidence for it, so that a reader can check it against
    // the file. An assumed order has a single wording, oldest first.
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
    // Both texts go in by one arg call, which fills the two marks in one pass, so a percent sign
    // in a column's name is not taken for a mark.
    QStringList sentences{Report::tr("Read: %1; %2.").arg(column, order)};
    if (!read.sheet.empty())
        sentences << Report::tr("The draws are those of the workbook's sheet \"%1\".")
                         .arg(QString::fromStdString(read.sheet));
    if (read.encoding != "UTF-8")
        sentences << Report::tr("The file is in %1.").arg(QString::fromStdString(read.encoding));
    // The count covers all such lines, while the list may hold just some of them. With a count of
    // 12 and 5 lines kept, the five are named, "…" follows, and the sentence says 12 in all.
    // Repeats and missing issues below work the same way.
    if (read.skippedCount > 0) {
        QStringList lines;
        // The number goes in before the line's own text. The other way round, a "%2" in the text
        // could be taken for the mark still to be filled.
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

// Uses the cells of the public WholeTableRows, so the printed table and any other display of those
// rows hold the same figures.
QString WholeTable(const Summary& summary) {
    return Aligned(WholeTableRows(summary));
}

QString HalvesTable(const Summary& summary) {
    return Aligned(HalvesTableRows(summary));
}

// One row a year between the heading and a closing row of chances. `years` must not be empty, as
// the last row is read from its first entry; FormatTable checks that.
QString YearTable(const std::vector<YearSummary>& years) {
    std::vector<QStringList> rows;
    QStringList heading{Report::tr("year"), Report::tr("predictions")};
    for (std::size_t i = 0; i < kKindCount; ++i)
        heading << KindLabel(i);
    rows.push_back(heading);
    for (const YearSummary& y : years) {
        QStringList row{QString::number(y.year), QString::number(y.summary.predictions)};
        for (const KindSummary& k : y.summary.kinds)
            row << Report::tr("%1 (%2)").arg(Percent(k.rate), Range(k.rateInterval));
        rows.push_back(row);
    }
    // A kind's chance does not depend on the year, so the first year's stands for all of them. The
    // empty cell fills the column of predictions and keeps the chances under their kinds.
    QStringList chance{Report::tr("chance"), QString()};
    for (const KindSummary& k : years.front().summary.kinds)
        chance << Percent(k.chance);
    rows.push_back(chance);
    return Aligned(rows);
}

// Here the kinds are the columns and the shares the one row below. With 999 shuffles and none as
// extreme as the history, a kind shows "< 1/1000"; otherwise its share to three decimals.
QString ShuffleTable(const ShuffleResult& shuffle) {
    std::vector<QStringList> rows;
    QStringList heading{Report::tr("kind")}, shares{Report::tr("share")};
    for (std::size_t i = 0; i < kKindCount; ++i) {
        heading << KindLabel(i);
        // None of N shuffles: the share lies below 1 in N + 1, not at 0.
        shares << (shuffle.kinds[i].atLeastAsExtreme == 0
                       ? QStringLiteral("< 1/%1").arg(shuffle.shuffles + 1)
                       : QString::number(shuffle.kinds[i].share, 'f', 3));
    }
    rows.push_back(heading);
    rows.push_back(shares);
    return Aligned(rows);
}

}  // namespace

QString DetectableEdgeText(const KindSummary& kind) {
    // No value means that no edge reaches the wanted power. Otherwise the edge becomes tenths of a
    // point: 0.0604 is 60.4, rounded up to 61, so "+6.1 points". The 1e-9 taken off first keeps an
    // edge of exactly 0.061 from becoming 6.2 when its product comes out a hair above 61.
    if (!kind.detectableEdge)
        return Report::tr("none");
    // Rounded up, so that the edge given is found at least as often as said.
    return Report::tr("+%1 points")
        .arg(std::ceil(1000 * *kind.detectableEdge - 1e-9) / 10, 0, 'f', 1);
}

std::vector<QStringList> WholeTableRows(const Summary& summary) {
    std::vector<QStringList> rows;
    rows.push_back({Report::tr("kind"), Report::tr("hits"), Report::tr("rate"),
                    Report::tr("95 % interval"), Report::tr("chance"), Report::tr("expected"),
                    QStringLiteral("z"), QStringLiteral("p"), Report::tr("Holm p")});
    // Cells are matched to headings by position alone, so a column added or moved has to change in
    // both lists. The two p values are given with their logarithms, so that even one that
    // underflowed to 0 shows as a number.
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        rows.push_back({KindLabel(i), QString::number(k.hits), Percent(k.rate),
                        Range(k.rateInterval), Percent(k.chance),
                        QString::number(k.expected, 'f', 2), QString::number(k.z, 'f', 2),
                        Probability(k.p, k.logP), Probability(k.holmP, k.logHolmP)});
    }
    return rows;
}

std::vector<QStringList> HalvesTableRows(const Summary& summary) {
    std::vector<QStringList> rows;
    rows.push_back({Report::tr("kind"), Report::tr("earlier half"), Report::tr("Holm p"),
                    Report::tr("later half"), Report::tr("p (more hits)"),
                    Report::tr("longest miss run"), Report::tr("by chance, 95 %"),
                    Report::tr("edge found 80 %")});
    // The p of the earlier half is corrected for the number of kinds, that of the later half is
    // one-sided and not corrected. JudgeHalves holds the later one against kAlpha divided by the
    // number of kinds found above chance, so a value here somewhat below kAlpha need not confirm a
    // kind.
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        rows.push_back({KindLabel(i), Percent(k.earlier.rate), Probability(k.earlier.holmP),
                        Percent(k.later.rate), Probability(k.later.pAbove),
                        QString::number(k.longestMissRun),
                        QString::number(k.missRunReference.low) + QStringLiteral("–") +
                            QString::number(k.missRunReference.high),
                        DetectableEdgeText(k)});
    }
    return rows;
}

QString ReadDescription(const HistoryRead& read, bool chosenInWindow) {
    return HowRead(read, chosenInWindow);
}

// Translates on each call, so the label follows the installed language. The context has to be the
// name of the class Report, and at() throws for a kind out of range instead of reading past the
// array.
QString KindLabel(std::size_t kind) {
    return QCoreApplication::translate("Report", backtest::kKinds.at(kind).label);
}

// Sorts the kinds into lists of ready phrases first, then lets the outcome pick the sentences. A
// kind can be in several lists, and lists that the verdict does not need go unused.
QString FormatVerdict(const Summary& summary) {
    QStringList better, unconfirmed, worse, wholeOnly, edges, weak;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        // A kind better than chance was also found in the earlier half, so the second branch takes
        // those found there which the later half did not confirm.
        if (k.betterThanChance)
            better << Report::tr(
                          "%1 (earlier half %2 against a chance of %3, Holm p = %4; "
                          "later half %5, p = %6)")
                          .arg(KindLabel(i), Percent(k.earlier.rate), Percent(k.chance),
                               Probability(k.earlier.holmP), Percent(k.later.rate),
                               Probability(k.later.pAbove));
        else if (k.found)
            unconfirmed << KindLabel(i);
        // Not an else of the test above, but no kind can pass both: one needs more hits than
        // expected in the earlier half, the other fewer.
        if (k.worseThanChance)
            worse << Report::tr(
                         "%1 (earlier half %2 against a chance of %3, Holm p = %4; "
                         "later half %5, p = %6)")
                         .arg(KindLabel(i), Percent(k.earlier.rate), Percent(k.chance),
                              Probability(k.earlier.holmP, k.earlier.logHolmP),
                              Percent(k.later.rate),
                              Probability(k.later.pBelow, k.later.logPBelow));
        // Significant over the whole history, yet not confirmed half by half. Such a kind may also
        // be in `unconfirmed`, and is then mentioned in both sentences.
        if (!k.betterThanChance && !k.worseThanChance && k.holmP < Summary::kAlpha)
            wholeOnly << Report::tr("%1 (Holm p = %2)")
                             .arg(KindLabel(i), Probability(k.holmP, k.logHolmP));
        edges << Report::tr("%1: %2").arg(KindLabel(i), DetectableEdgeText(k));
        // The same condition as in Summary::TooShort, so this list holds at least one kind
        // whenever the verdict is that the history is too short.
        if (k.sizeableEdgePower < Summary::kPower)
            weak << Report::tr("%1 %2").arg(KindLabel(i), Percent(k.sizeableEdgePower));
    }
    // The bound turned into "1 in N". A bound of 0.05 would give 20, used as "1 history in 20" for
    // a false alarm and as "19 histories in 20" for the ordinary verdict.
    const int luck = static_cast<int>(std::lround(1 / Summary::kFalseVerdictBound));
    // tr fills %n with the number of kinds and picks the plural form by it; %1 is left for arg.
    const QString method =
        Report::tr(
            "Each kind is tested on the earlier half of the predictions (exact two-sided "
            "binomial tests, Holm-corrected over the %n kinds, alpha = %1) and what stands "
            "out there must recur on the later half alone, in the same direction.",
            nullptr, kKindNumber)
            .arg(Summary::kAlpha);
    QStringList out;
    const Summary::Verdict verdict = summary.Outcome();
    // Comes first, as Outcome also ranks it first: when kinds do worse than chance, a kind that
    // seems better is no finding, and is named only to say so.
    if (verdict == Summary::Verdict::kDataProblem) {
        out << Report::tr(
                   "Verdict: this history does not look like a true record of the draws: %1 "
                   "hit less often than chance, in the earlier half and again in the later half "
                   "alone.")
                   .arg(worse.join(Report::tr("; ")))
            << Report::tr(
                   "On fair draws no rule hits less often than chance, so the fault is likely "
                   "in the file: its lines are not in the order of the draws, draws are repeated "
                   "or missing, or the column read is not the winning number (the trial number, "
                   "say). Check the column and the order named above.")
            << method;
        if (!better.isEmpty())
            out << Report::tr(
                       "What looks better than chance here (%1) means nothing until the "
                       "file is right.")
                       .arg(better.join(Report::tr("; ")));
        return Sentences(out);
    }
    if (verdict == Summary::Verdict::kBetterThanChance) {
        out << Report::tr("Verdict: better than chance in this history: %1.")
                   .arg(better.join(Report::tr("; ")))
            << method
            << Report::tr(
                   "A fair lottery gives such a verdict by luck in up to 1 history in %1, "
                   "and more often to whoever tries many files or slices of one. One "
                   "history cannot show that a rule works: the next draw of a fair "
                   "lottery does not depend on the draws before it.")
                   .arg(luck);
        return Sentences(out);
    }
    // Past this point the two verdicts left share their text and differ in the first and last
    // sentence.
    const bool tooShort = verdict == Summary::Verdict::kTooShortToTell;
    out << (tooShort ? Report::tr("Verdict: no kind did better than chance, but this history is "
                                  "too short to tell.")
                     : Report::tr("Verdict: no kind did better than chance."));
    if (!unconfirmed.isEmpty())
        out << Report::tr(
                   "%1 stood out in the earlier half, and the later half did not "
                   "confirm it.")
                   .arg(unconfirmed.join(Report::tr(", ")));
    if (!wholeOnly.isEmpty())
        out << Report::tr(
                   "Over the whole history %1 stood out from chance, but not in the "
                   "earlier half and again in the later half alone, which the verdict "
                   "asks so that a pattern found is tested on draws it was not found in.")
                   .arg(wholeOnly.join(Report::tr(", ")));
    // The edges are listed for each kind, found or not, since "no better than chance" says little
    // without the size of edge that would have been noticed.
    out << method
        << Report::tr(
               "The smallest real edge over chance this history finds %1 % of the time: "
               "%2.")
               .arg(100 * Summary::kPower)
               .arg(edges.join(Report::tr(", ")));
    if (tooShort)
        out << Report::tr(
                   "An edge of %1 points is found less than %2 % of the time (%3): too seldom "
                   "for this verdict to mean that the rules have none. One history cannot show "
                   "that a rule works.")
                   .arg(100 * Summary::kSizeableEdge)
                   .arg(100 * Summary::kPower)
                   .arg(weak.join(Report::tr(", ")));
    else
        out << Report::tr(
                   "A fair lottery gives this verdict in at least %1 histories in %2: it "
                   "is what chance looks like. One history cannot show that a rule works.")
                   .arg(luck - 1)
                   .arg(luck);
    return Sentences(out);
}

// Each part begins with the newline that sets it off from the one before, and optional parts bring
// their own, so leaving one out leaves no gap.
QString FormatTable(const AnalysisResult& result) {
    const Summary& summary = result.summary;
    // The parentheses hold the whole choice together: without them the + would join the rest to
    // the second wording alone.
    QString out = (summary.predictions == 1
                       ? Report::tr("%1 draws, 1 prediction: made from two draws and scored "
                                    "against the next.")
                             .arg(summary.draws)
                       : Report::tr("%1 draws, %2 predictions: each made from two draws and "
                                    "scored against the next.")
                             .arg(summary.draws)
                             .arg(summary.predictions)) +
                  QLatin1Char('\n') + HowRead(result.read) + QLatin1String("\n\n");
    out += WholeTable(summary);
    out += QLatin1Char('\n') +
           Report::tr(
               "Rates with Wilson 95 % intervals; p: exact two-sided binomial tests, "
               "Holm-corrected over the %n kinds.",
               nullptr, kKindNumber) +
           QLatin1String("\n\n");
    // Seven predictions read "1 to 3" and "4 to 7", the later half taking the odd one. A single
    // prediction leaves the earlier half empty and would read "1 to 0", hence the sentence of its
    // own.
    out += (summary.earlierPredictions == 0
                ? Report::tr("One prediction does not split into halves: the earlier half is "
                             "empty, the later half that prediction.")
                : Report::tr("Earlier half: predictions 1 to %1; later half: %2 to %3.")
                      .arg(summary.earlierPredictions)
                      .arg(summary.earlierPredictions + 1)
                      .arg(summary.predictions));
    // A blank between the two sentences in English, none in Chinese.
    out += (out.back().unicode() < 0x2E80 ? QStringLiteral(" ") : QString()) +
           Report::tr(
               "Longest miss runs beside the range chance alone gives 95 % of histories this "
               "long; last, the smallest edge over its chance a kind could have that this "
               "history finds 80 % of the time.") +
           QLatin1String("\n\n");
    out += HalvesTable(summary);
    // Without years the part is left out, heading included, and YearTable is not called with an
    // empty list.
    if (!result.years.empty())
        out += QLatin1Char('\n') +
               Report::tr(
                   "Hit rates by year of the scored draw, with their Wilson 95 % "
                   "intervals:") +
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
    // FormatVerdict returns a paragraph without a line end, so the closing newline is added here.
    out += QLatin1Char('\n') + FormatVerdict(summary) + QLatin1Char('\n');
    return out;
}

// Translates the template, and for two kinds of problem its arguments too, then lets FormatProblem
// fill the one with the other.
QString TranslatedProblem(const Problem& problem) {
    // Our own words for a system's reason are translated with the templates; the rest (a line
    // of the file, a column's name) is left as it is.
    Problem translated = problem;
    if (problem.kind == ProblemKind::kCannotOpen || problem.kind == ProblemKind::kCannotRead) {
        // The English word is itself the key. One without a translation comes back from Qt
        // unchanged, so a reason that is not in the catalogue still shows.
        for (std::string& word : translated.args)
            word = QCoreApplication::translate("Problem", word.c_str()).toStdString();
    }
    // Held in a named variable because the string_view passed on points into its bytes and does
    // not own them.
    const QByteArray text =
        QCoreApplication::translate("Problem", ProblemTemplate(problem.kind)).toUtf8();
    return QString::fromStdString(FormatProblem(
        translated, std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
}

}  // namespace backtest
