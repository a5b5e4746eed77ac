#include "backtest/plot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <array>
#include <cmath>

#include "backtest/report_table.h"

namespace backtest {
namespace {

// One colour per kind, in the order of kKinds; distinguishable for the common colour blindness.
constexpr std::array<QRgb, kKindCount> kColours{0xffb8860b, 0xff708090, 0xff2e8b57, 0xff1f5fbf,
                                                0xffc0392b};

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

class Chart {
  public:
    Chart(QPainter& p, QSize size, const std::vector<TracePoint>& trace, const Summary& summary)
        : p_(p), trace_(trace), summary_(summary) {
        const QFontMetrics fm = p_.fontMetrics();
        // Left of the plot: the rotated axis title, then the tick labels.
        const double left = fm.height() * 1.5 + fm.horizontalAdvance(QStringLiteral("100%")) + 16;
        area_ = QRectF(left, fm.height() * 2.5, size.width() - left - 24,
                       size.height() - fm.height() * 2.5 - fm.height() * 6);
        lastX_ = std::max<double>(1, static_cast<double>(summary.predictions));
    }

    void Draw(QSize size) {
        p_.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        DrawAxes();
        for (std::size_t k = 0; k < kKindCount; ++k)
            DrawBand(k);
        for (std::size_t k = 0; k < kKindCount; ++k)
            DrawRate(k);
        DrawLegend();
        p_.setPen(Qt::black);
        p_.drawText(
            QRectF(0, 0, size.width(), area_.top()), Qt::AlignCenter,
            Plot::tr("Running hit rate of each kind against its chance (shaded: 95 % band)"));
    }

  private:
    QPointF At(double predictions, double rate) const {
        return {area_.left() + area_.width() * predictions / lastX_,
                area_.bottom() - area_.height() * std::clamp(rate, 0.0, 1.0)};
    }

    void DrawAxes() {
        const QFontMetrics fm = p_.fontMetrics();
        p_.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 0));
        for (int tenth = 0; tenth <= 10; ++tenth) {
            const QPointF left = At(0, tenth / 10.0);
            p_.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 0));
            p_.drawLine(left, At(lastX_, tenth / 10.0));
            p_.setPen(Qt::black);
            p_.drawText(QRectF(0, left.y() - fm.height(), area_.left() - 6, 2 * fm.height()),
                        Qt::AlignRight | Qt::AlignVCenter,
                        QString::number(tenth * 10) + QLatin1Char('%'));
        }
        const double step = TickStep(lastX_, 6);
        for (double x = 0; x <= lastX_ + step / 1e6; x += step) {
            const QPointF foot = At(x, 0);
            p_.drawLine(foot, foot + QPointF(0, 4));
            p_.drawText(QRectF(foot.x() - 60, foot.y() + 6, 120, fm.height()), Qt::AlignHCenter,
                        QString::number(static_cast<qint64>(x)));
        }
        p_.setPen(QPen(Qt::black, 1));
        p_.drawRect(area_);
        p_.drawText(
            QRectF(area_.left(), area_.bottom() + fm.height() + 8, area_.width(), fm.height()),
            Qt::AlignHCenter, Plot::tr("predictions"));
        p_.save();
        p_.translate(fm.height() * 0.5, area_.center().y());
        p_.rotate(-90);
        p_.drawText(QRectF(-area_.height() / 2, 0, area_.height(), fm.height()), Qt::AlignHCenter,
                    Plot::tr("running hit rate"));
        p_.restore();
    }

    // chance +- 1.96 standard errors of a rate over n predictions, at every traced n.
    void DrawBand(std::size_t k) {
        const double c = summary_.kinds[k].chance;
        QPolygonF upper, lower;
        for (const TracePoint& t : trace_) {
            const auto n = static_cast<double>(t.predictions);
            const double half = 1.96 * std::sqrt(c * (1 - c) / n);
            upper << At(n, c + half);
            lower.prepend(At(n, c - half));
        }
        QColor fill(kColours[k]);
        fill.setAlpha(40);
        p_.setPen(Qt::NoPen);
        p_.setBrush(fill);
        p_.drawPolygon(upper + lower);
        p_.setBrush(Qt::NoBrush);
        QPen dashed(QColor(kColours[k]), 1, Qt::DashLine);
        p_.setPen(dashed);
        p_.drawLine(At(0, c), At(lastX_, c));
    }

    void DrawRate(std::size_t k) {
        QPolygonF line;
        for (const TracePoint& t : trace_)
            line << At(static_cast<double>(t.predictions),
                       static_cast<double>(t.hits[k]) / static_cast<double>(t.predictions));
        p_.setPen(QPen(QColor(kColours[k]), 1.5));
        p_.drawPolyline(line);
    }

    void DrawLegend() {
        const QFontMetrics fm = p_.fontMetrics();
        double x = area_.left();
        double y = area_.bottom() + fm.height() * 3;
        for (std::size_t k = 0; k < kKindCount; ++k) {
            const QString text = Plot::tr("%1 (chance %2 %)")
                                     .arg(KindLabel(k))
                                     .arg(100 * summary_.kinds[k].chance, 0, 'f', 1);
            // A second row when the first is full.
            if (x > area_.left() && x + 26 + fm.horizontalAdvance(text) > area_.right()) {
                x = area_.left();
                y += fm.height() * 1.4;
            }
            p_.setPen(QPen(QColor(kColours[k]), 3));
            p_.drawLine(QPointF(x, y), QPointF(x + 20, y));
            p_.setPen(Qt::black);
            p_.drawText(QPointF(x + 26, y + fm.ascent() / 2.0 - 1), text);
            x += 26 + fm.horizontalAdvance(text) + 18;
        }
    }

    QPainter& p_;
    const std::vector<TracePoint>& trace_;
    const Summary& summary_;
    QRectF area_;
    double lastX_;
};

}  // namespace

void PaintPlot(QPainter& painter, QSize size, const std::vector<TracePoint>& trace,
               const Summary& summary) {
    Chart(painter, size, trace, summary).Draw(size);
}

bool IsPlotFileName(const QString& path) {
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

std::optional<QString> WritePlot(QFile& file, const QString& path, QSize size,
                                 const std::vector<TracePoint>& trace, const Summary& summary) {
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(QStringLiteral("mosuan-backtest"));
            QPainter painter(&svg);
            Chart(painter, size, trace, summary).Draw(size);
        }
        // The generator gives the size in millimetres; a chart is wanted in pixels.
        QByteArray text = buffer.data();
        static const QRegularExpression mm(
            QStringLiteral("<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""));
        const QRegularExpressionMatch m = mm.match(QString::fromLatin1(text.left(200)));
        if (m.hasMatch())
            text.replace(m.capturedStart(), m.capturedLength(),
                         QStringLiteral("<svg width=\"%1\" height=\"%2\"")
                             .arg(size.width())
                             .arg(size.height())
                             .toLatin1());
        file.write(text);
    } else {
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            Chart(painter, size, trace, summary).Draw(size);
        }
        if (!image.save(&file, "PNG"))
            return path + QLatin1String(": cannot write the PNG picture");
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return path + QLatin1String(": cannot write: ") + file.errorString();
    return std::nullopt;
}

}  // namespace backtest
