#include "backtest/plot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "backtest/plot_svg.h"
#include "backtest/report_table.h"

namespace backtest {

QStringList WrapAxisTitle(const QString& title, const QFontMetrics& metrics, double room) {
    static const QRegularExpression breaks(QStringLiteral("[ \\x{200B}]+"));
    const QStringList words = title.split(breaks, Qt::SkipEmptyParts);
    // A blank between two words that had one; nothing where the break was zero-width.
    const QString join = title.contains(QLatin1Char(' ')) ? QStringLiteral(" ") : QString();
    QStringList lines;
    for (const QString& word : words) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.constLast() + join + word) <= room)
            lines.last() += join + word;
        else
            lines << word;
    }
    return lines;
}

namespace {

QColor KindColour(std::size_t k) {
    return QColor::fromRgba(kKinds[k].colour);
}

class Plot {
    Q_DECLARE_TR_FUNCTIONS(Plot)
};

// A round step (1, 2 or 5 times a power of ten) giving about `count` ticks over `span`.
double TickStep(double span, int count) {
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw)
            return m * power;
    }
    return 10 * power;
}

// One panel of the chart: its place on the picture and the range of its vertical axis.
struct Panel {
    QRectF area;
    double low = 0;
    double high = 1;
};

// Two panels over the same predictions: above, each kind's running hit rate against its chance
// and pointwise 95 % band; below, zoomed on what matters, the rate minus the chance in
// percentage points with the same band.
class Chart {
  public:
    Chart(QPainter& p, QSize size, const std::vector<TracePoint>& trace, const Summary& summary)
        : p_(p), size_(size), trace_(trace), summary_(summary) {
        const QFontMetrics fm = p_.fontMetrics();
        // The panels' titles wrap at the picture's width; room above each for all its lines.
        const double top = CaptionHeight(RatesCaption()) + fm.height() * 1.5;
        const double gap = CaptionHeight(DifferencesCaption()) + fm.height() * 2.5;
        lastX_ = std::max<double>(1, static_cast<double>(summary.predictions));
        // The lower panel spans the widest band after the first few predictions, where the
        // band is still wide, and every line.
        double span = 1;
        for (const TracePoint& t : trace_) {
            const auto n = static_cast<double>(t.predictions);
            for (std::size_t k = 0; k < kKindCount; ++k) {
                const double c = summary_.kinds[k].chance;
                const double rate = static_cast<double>(t.hits[k]) / n;
                if (n >= lastX_ / 20)
                    span = std::max(
                        {span, 100 * std::abs(rate - c), 100 * 1.96 * std::sqrt(c * (1 - c) / n)});
            }
        }
        const double step = TickStep(span, 2);
        const double high = std::ceil(span / step) * step;
        // Whether a line runs off the lower panel's frame, which the legend then explains.
        for (const TracePoint& t : trace_) {
            for (std::size_t k = 0; k < kKindCount; ++k) {
                const double rate = static_cast<double>(t.hits[k]) /
                                    static_cast<double>(std::max<std::uint64_t>(1, t.predictions));
                clamped_ = clamped_ || std::abs(100 * (rate - summary_.kinds[k].chance)) > high;
            }
        }
        // Below the plots: the axis's name and the legend, in as many rows as the width needs;
        // which depends on the titles left of the plots, which depend on the plots' height.
        double legendHeight = fm.height() * 2.8;
        for (int pass = 0; pass < 3; ++pass) {
            const double bottom = fm.height() * 3.6 + legendHeight;
            const double plots = size.height() - top - bottom - gap;
            // Left of the plots: the rotated axis titles, on as many lines as their panels'
            // heights need, then the tick labels; right of them, half the last count's label.
            ratesTitle_ = WrapAxisTitle(RatesTitle(), fm, plots * 0.6);
            differencesTitle_ = WrapAxisTitle(DifferencesTitle(), fm, plots * 0.4);
            const auto titleLines =
                static_cast<double>(std::max(ratesTitle_.size(), differencesTitle_.size()));
            const double left = fm.height() * (titleLines + 0.5) +
                                fm.horizontalAdvance(QStringLiteral("-100%")) + 16;
            const double lastLabel = fm.horizontalAdvance(
                QString::number(static_cast<qint64>(LastTick(TickStep(lastX_, 6)))));
            const double right = std::max(24.0, lastLabel / 2 + 8);
            const double width = size.width() - left - right;
            rates_ = {QRectF(left, top, width, plots * 0.6), 0, 1};
            differences_ = {QRectF(left, top + plots * 0.6 + gap, width, plots * 0.4), 0, 0};
            const double needed = LegendHeight(LegendRows());
            if (needed == legendHeight)
                break;
            legendHeight = needed;
        }
        differences_.high = high;
        differences_.low = -high;
    }

    void Draw(QSize size) {
        p_.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        DrawAxes(rates_, 10, 100, ratesTitle_);
        DrawAxes(differences_, 4, 1, differencesTitle_);
        for (std::size_t k = 0; k < kKindCount; ++k) {
            DrawBand(k, rates_, 1);
            DrawBand(k, differences_, 100);
        }
        for (std::size_t k = 0; k < kKindCount; ++k) {
            DrawRate(k, rates_, false);
            DrawRate(k, differences_, true);
        }
        for (const ClampMark& m : clampMarks_)
            DrawClampMark(m.at, m.side, m.kind);
        DrawLegend();
        p_.setPen(Qt::black);
        p_.drawText(QRectF(0, 0, size.width(), rates_.area.top()),
                    Qt::AlignCenter | Qt::TextWordWrap, RatesCaption());
        const double below = rates_.area.bottom() + p_.fontMetrics().height() + 8;
        p_.drawText(QRectF(0, below, size.width(), differences_.area.top() - below),
                    Qt::AlignCenter | Qt::TextWordWrap, DifferencesCaption());
    }

  private:
    // Kept clear at the picture's left and right edges by the legend.
    static constexpr double kEdge = 4;

    static QString RatesCaption() {
        return Plot::tr(
            "Running hit rate of each kind against its chance (shaded: "
            "pointwise 95 % band)");
    }
    static QString DifferencesCaption() {
        return Plot::tr(
            "The same as percentage points above chance (shaded: pointwise 95 % "
            "band, crossed by chance alone now and then)");
    }

    // The height of `caption` broken between words at the picture's width.
    double CaptionHeight(const QString& caption) const {
        const QRect room(0, 0, size_.width(), 1 << 20);
        return p_.fontMetrics().boundingRect(room, Qt::TextWordWrap, caption).height();
    }

    static QString RatesTitle() { return Plot::tr("running hit rate"); }
    //: A zero-width space between words marks where the title may break.
    static QString DifferencesTitle() { return Plot::tr("points above chance"); }

    // The last labelled prediction count, at `step`s from 0.
    double LastTick(double step) const {
        double last = 0;
        for (double x = 0; x <= lastX_ + step / 1e6; x += step)
            last = x;
        return last;
    }

    QPointF At(const Panel& panel, double predictions, double value) const {
        const double y = std::clamp((value - panel.low) / (panel.high - panel.low), 0.0, 1.0);
        return {panel.area.left() + panel.area.width() * predictions / lastX_,
                panel.area.bottom() - panel.area.height() * y};
    }

    // Horizontal lines at `lines` steps, labelled in units of `scale` (100: a rate in %).
    void DrawAxes(const Panel& panel, int lines, double scale, const QStringList& title) {
        const QFontMetrics fm = p_.fontMetrics();
        const QPen grid(QColor(0xdd, 0xdd, 0xdd), 0);
        for (int i = 0; i <= lines; ++i) {
            const double value = panel.low + (panel.high - panel.low) * i / lines;
            const QPointF left = At(panel, 0, value);
            p_.setPen(grid);
            p_.drawLine(left, At(panel, lastX_, value));
            p_.setPen(Qt::black);
            const double shown = value * scale;
            p_.drawText(QRectF(0, left.y() - fm.height(), panel.area.left() - 6, 2 * fm.height()),
                        Qt::AlignRight | Qt::AlignVCenter,
                        QString::number(std::abs(shown) < 1e-9 ? 0 : shown, 'g', 3) +
                            (scale == 100 ? QStringLiteral("%") : QString()));
        }
        // Whole predictions only: one prediction gets the ticks 0 and 1, not 0 0 0 0 0 1.
        const double step = std::max(1.0, TickStep(lastX_, 6));
        for (double x = 0; x <= lastX_ + step / 1e6; x += step) {
            const QPointF foot = At(panel, x, panel.low);
            p_.drawLine(foot, foot + QPointF(0, 4));
            const QString label = QString::number(static_cast<qint64>(x));
            const double half = fm.horizontalAdvance(label) / 2.0 + 2;
            p_.drawText(QRectF(foot.x() - half, foot.y() + 6, 2 * half, fm.height()),
                        Qt::AlignHCenter, label);
        }
        p_.setPen(QPen(Qt::black, 1));
        p_.drawRect(panel.area);
        // The title, turned to run up the panel, its lines side by side left of the labels.
        const double room = panel.area.height();
        p_.save();
        p_.translate(fm.height() * 0.5, panel.area.center().y());
        p_.rotate(-90);
        for (qsizetype i = 0; i < title.size(); ++i) {
            p_.drawText(QRectF(-room / 2, static_cast<double>(i) * fm.height(), room, fm.height()),
                        Qt::AlignHCenter, title[i]);
        }
        p_.restore();
    }

    // chance +- 1.96 standard errors of a rate over n predictions, at every traced n; in the
    // lower panel (`scale` 100) around 0 in percentage points.
    void DrawBand(std::size_t k, const Panel& panel, double scale) {
        const double c = summary_.kinds[k].chance;
        const double centre = scale == 1 ? c : 0;
        QPolygonF upper, lower;
        for (const TracePoint& t : trace_) {
            const auto n = static_cast<double>(t.predictions);
            const double half = 1.96 * std::sqrt(c * (1 - c) / n) * scale;
            upper << At(panel, n, centre + half);
            lower.prepend(At(panel, n, centre - half));
        }
        QColor fill = KindColour(k);
        fill.setAlpha(scale == 1 ? 40 : 25);
        p_.setPen(Qt::NoPen);
        p_.setBrush(fill);
        p_.drawPolygon(upper + lower);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(KindColour(k), 1, Qt::DashLine));
        p_.drawLine(At(panel, 0, centre), At(panel, lastX_, centre));
    }

    void DrawRate(std::size_t k, const Panel& panel, bool difference) {
        const double c = summary_.kinds[k].chance;
        QPolygonF line;
        int side = 0;  // of the frame the line was held at: -1 below, 1 above
        for (const TracePoint& t : trace_) {
            const double rate = static_cast<double>(t.hits[k]) / static_cast<double>(t.predictions);
            const double value = difference ? 100 * (rate - c) : rate;
            line << At(panel, static_cast<double>(t.predictions), value);
            // Where the line runs off the frame it is held at the frame; a triangle pointing
            // out marks the first point of each such stretch.
            const int now = value > panel.high ? 1 : value < panel.low ? -1 : 0;
            if (now != 0 && now != side)
                clampMarks_.push_back({line.back(), now, k});
            side = now;
        }
        p_.setPen(QPen(KindColour(k), 1.5));
        p_.drawPolyline(line);
    }

    void DrawClampMark(QPointF at, int side, std::size_t k) {
        const double size = p_.fontMetrics().height() * 0.35;
        p_.setPen(Qt::NoPen);
        p_.setBrush(KindColour(k));
        p_.drawPolygon(QPolygonF{at + QPointF(0, -side * size * 1.2), at + QPointF(-size, 0),
                                 at + QPointF(size, 0)});
        p_.setBrush(Qt::NoBrush);
    }

    // One entry of the legend: its mark, then its text on as many lines as the room needs.
    struct LegendEntry {
        std::size_t kind;
        QStringList lines;
        double width;
    };
    using LegendRow = std::vector<LegendEntry>;

    // Where the legend starts: under the lower panel, or where an entry is wider than the room
    // from there to the picture's right edge, at the picture's left edge.
    double LegendLeft() const {
        const QFontMetrics fm = p_.fontMetrics();
        for (std::size_t k = 0; k < kKindCount + (clamped_ ? 1 : 0); ++k) {
            if (differences_.area.left() + 26 + fm.horizontalAdvance(LegendText(k)) >
                size_.width() - kEdge)
                return kEdge;
        }
        return differences_.area.left();
    }

    // The legend's entries, row by row from its left to the picture's right edge; an entry
    // wider than all that room broken between its words.
    std::vector<LegendRow> LegendRows() const {
        const QFontMetrics fm = p_.fontMetrics();
        const double room = size_.width() - kEdge - LegendLeft();
        std::vector<LegendRow> rows(1);
        double x = 0;
        for (std::size_t k = 0; k < kKindCount + (clamped_ ? 1 : 0); ++k) {
            LegendEntry entry{k, WrapAxisTitle(LegendText(k), fm, room - 26), 0};
            for (const QString& line : entry.lines)
                entry.width = std::max<double>(entry.width, 26 + fm.horizontalAdvance(line));
            if (x > 0 && x + entry.width > room) {
                rows.emplace_back();
                x = 0;
            }
            x += entry.width + 18;
            rows.back().push_back(std::move(entry));
        }
        return rows;
    }

    // Each row as high as its tallest entry, and a little apart from the next.
    static qsizetype RowLines(const LegendRow& row) {
        qsizetype lines = 1;
        for (const LegendEntry& entry : row)
            lines = std::max(lines, entry.lines.size());
        return lines;
    }
    double LegendHeight(const std::vector<LegendRow>& rows) const {
        double height = 0;
        for (const LegendRow& row : rows)
            height += p_.fontMetrics().height() * (static_cast<double>(RowLines(row)) + 0.4);
        return height;
    }

    // Entry kKindCount, after the kinds, explains the marks of lines held at the frame.
    QString LegendText(std::size_t k) const {
        if (k == kKindCount)
            return Plot::tr("beyond the frame from here");
        return Plot::tr("%1 (chance %2 %)")
            .arg(KindLabel(k))
            .arg(100 * summary_.kinds[k].chance, 0, 'f', 1);
    }

    void DrawLegend() {
        const QFontMetrics fm = p_.fontMetrics();
        double y = differences_.area.bottom() + fm.height() * 3;
        for (const LegendRow& row : LegendRows()) {
            double x = LegendLeft();
            for (const LegendEntry& entry : row) {
                const std::size_t k = entry.kind;
                if (k == kKindCount) {
                    DrawClampMark(QPointF(x + 10, y + fm.height() * 0.2), 1,
                                  clampMarks_.empty() ? 0 : clampMarks_.front().kind);
                } else {
                    p_.setPen(QPen(KindColour(k), 3));
                    p_.drawLine(QPointF(x, y), QPointF(x + 20, y));
                }
                p_.setPen(Qt::black);
                for (qsizetype i = 0; i < entry.lines.size(); ++i) {
                    p_.drawText(QPointF(x + 26, y + fm.ascent() / 2.0 - 1 +
                                                    static_cast<double>(i) * fm.height()),
                                entry.lines[i]);
                }
                x += entry.width + 18;
            }
            y += fm.height() * (static_cast<double>(RowLines(row)) + 0.4);
        }
        p_.drawText(QRectF(differences_.area.left(), differences_.area.bottom() + fm.height() + 6,
                           differences_.area.width(), fm.height()),
                    Qt::AlignHCenter, Plot::tr("predictions"));
    }

    struct ClampMark {
        QPointF at;
        int side;  // 1 above the frame, -1 below
        std::size_t kind;
    };

    QPainter& p_;
    QSize size_;
    std::vector<ClampMark> clampMarks_;
    bool clamped_ = false;  // some line leaves the lower panel's frame
    QStringList ratesTitle_;
    QStringList differencesTitle_;
    const std::vector<TracePoint>& trace_;
    const Summary& summary_;
    Panel rates_;
    Panel differences_;
    double lastX_;
};

}  // namespace

void PaintPlot(QPainter& painter, QSize size, const std::vector<TracePoint>& trace,
               const Summary& summary) {
    Chart(painter, size, trace, summary).Draw(size);
}

bool IsPlotFileName(const QString& path) {
    return (SvgDrawingBuiltIn() && path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) ||
           path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

std::optional<QString> WritePlot(QFile& file, const QString& path, QSize size,
                                 const std::vector<TracePoint>& trace, const Summary& summary) {
    // The picture is made in memory and then written as bytes, so that a file that fails (a full
    // disk) fails a plain write: Qt's PNG writer leaks its row table when libpng stops mid-way.
    QByteArray bytes;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        std::optional<QByteArray> text = SvgDrawing(
            size, [&](QPainter& painter) { Chart(painter, size, trace, summary).Draw(size); });
        if (!text)
            return path + QLatin1String(": ") +
                   Plot::tr("this build writes no SVG charts; write a .png chart instead");
        // The generator gives the size in millimetres; a chart is wanted in pixels.
        static const QRegularExpression mm(
            QStringLiteral("<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""));
        const QRegularExpressionMatch m = mm.match(QString::fromLatin1(text->left(200)));
        if (m.hasMatch())
            text->replace(m.capturedStart(), m.capturedLength(),
                          QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                              .arg(size.width())
                              .arg(size.height())
                              .toLatin1());
        bytes = std::move(*text);
    } else {
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            Chart(painter, size, trace, summary).Draw(size);
        }
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return path + QLatin1String(": cannot write the PNG picture");
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return path + QLatin1String(": cannot write: ") + file.errorString();
    return std::nullopt;
}

}  // namespace backtest
