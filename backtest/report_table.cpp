#include "backtest/report_table.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

namespace backtest {
namespace {

// The translation context of the report's words.
class Report {
    Q_DECLARE_TR_FUNCTIONS(Report)
};

constexpr std::array<const char*, kKindCount> kKindLabels{
    QT_TRANSLATE_NOOP("Report", "gold"), QT_TRANSLATE_NOOP("Report", "silver"),
    QT_TRANSLATE_NOOP("Report", "auxiliary"), QT_TRANSLATE_NOOP("Report", "gold or silver"),
    QT_TRANSLATE_NOOP("Report", "any")};

QString Percent(double fraction) {
    return QString::number(100 * fraction, 'f', 1) + QLatin1Char('%');
}

QString Probability(double p) {
    if (p == 0)
        return QStringLiteral("<1e-307");
    return p >= 1e-4 ? QString::number(p, 'f', 4) : QString::number(p, 'e', 2);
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

QString StatisticsNote() {
    return Report::tr(
               "exact two-sided binomial tests, Holm-corrected over the five kinds, alpha = %1")
        .arg(Summary::kAlpha);
}

}  // namespace

QString KindLabel(std::size_t kind) {
    return Report::tr(kKindLabels.at(kind));
}

QString FormatVerdict(const Summary& summary) {
    QStringList better;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        if (!k.betterThanChance)
            continue;
        better << Report::tr("%1 hit %2 against a chance of %3, %4 points more (Holm p = %5)")
                      .arg(KindLabel(i), Percent(k.rate), Percent(k.chance),
                           QString::number(100 * (k.rate - k.chance), 'f', 1),
                           Probability(k.holmP));
    }
    if (better.isEmpty())
        return Report::tr("Verdict: no kind did better than chance (%1).").arg(StatisticsNote());
    return Report::tr("Verdict: better than chance (%1): %2.")
        .arg(StatisticsNote(), better.join(Report::tr("; ")));
}

std::vector<QStringList> TableRows(const Summary& summary) {
    std::vector<QStringList> rows;
    rows.push_back({Report::tr("kind"), Report::tr("hits"), Report::tr("rate"),
                    Report::tr("chance"), Report::tr("expected"), QStringLiteral("z"),
                    QStringLiteral("p"), Report::tr("Holm p"), Report::tr("longest miss run")});
    for (std::size_t i = 0; i < kKindCount; ++i) {
        const KindSummary& k = summary.kinds[i];
        rows.push_back({KindLabel(i), QString::number(k.hits), Percent(k.rate), Percent(k.chance),
                        QString::number(k.expected, 'f', 2), QString::number(k.z, 'f', 2),
                        Probability(k.p), Probability(k.holmP), QString::number(k.longestMissRun)});
    }
    return rows;
}

QString FormatTable(const Summary& summary) {
    const std::vector<QStringList> rows = TableRows(summary);
    std::vector<int> widths(static_cast<std::size_t>(rows.front().size()), 0);
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], DisplayWidth(row[c]));
    }

    QString out = Report::tr(
                      "%1 draws, %2 predictions: each made from two draws and scored against "
                      "the next.")
                      .arg(summary.draws)
                      .arg(summary.predictions) +
                  QLatin1String("\n\n");
    for (const QStringList& row : rows) {
        QStringList cells;
        for (qsizetype c = 0; c < row.size(); ++c)
            cells << Pad(row[c], widths[static_cast<std::size_t>(c)], c == 0);
        out += cells.join(QLatin1String("  ")) + QLatin1Char('\n');
    }
    out += QLatin1Char('\n') + FormatVerdict(summary) + QLatin1Char('\n');
    return out;
}

}  // namespace backtest
