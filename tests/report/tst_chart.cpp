// The backtest's chart as the report draws it: nothing of it outside its picture at any history
// length (the last count of a long one is the widest label) or font, its axis titles at the
// painter's own size and broken only between words.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTranslator>
#include <QtTest>
#include <vector>

#include "backtest/plot.h"

namespace {

// A history of `predictions` whose hit rates wander about their chances.
void FakeRun(std::uint64_t predictions, std::vector<backtest::TracePoint>& trace,
             backtest::Summary& summary) {
    summary.predictions = predictions;
    summary.draws = predictions + 2;
    summary.earlierPredictions = predictions / 2;
    const double chances[backtest::kKindCount] = {0.271, 0.271, 0.271, 0.468, 0.6};
    for (std::size_t k = 0; k < backtest::kKindCount; ++k)
        summary.kinds[k].chance = chances[k];
    trace.clear();
    for (int i = 1; i <= 200; ++i) {
        backtest::TracePoint point;
        point.predictions =
            std::max<std::uint64_t>(1, predictions * static_cast<unsigned>(i) / 200);
        for (std::size_t k = 0; k < backtest::kKindCount; ++k) {
            const double rate = chances[k] + ((i + static_cast<int>(k)) % 7 - 3) * 0.004;
            point.hits[k] =
                static_cast<std::uint64_t>(rate * static_cast<double>(point.predictions));
        }
        trace.push_back(point);
    }
}

}  // namespace

class TestChart : public QObject {
    Q_OBJECT

  private slots:
    void nothingOutsideThePicture_data();
    void nothingOutsideThePicture();
    void axisTitlesBreakBetweenWords_data();
    void axisTitlesBreakBetweenWords();
};

void TestChart::nothingOutsideThePicture_data() {
    QTest::addColumn<qulonglong>("predictions");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<double>("fontScale");  // of the body's font: another system's wider letters
    for (const qulonglong predictions : {10ULL, 998ULL, 123456ULL, 10000000ULL, 9999999999ULL}) {
        for (const QSize size : {QSize(400, 320), QSize(960, 540)}) {
            for (const bool chinese : {false, true}) {
                QTest::addRow("%llu draws, %dx%d, %s", predictions, size.width(), size.height(),
                              chinese ? "Chinese" : "English")
                    << predictions << size << chinese << 1.0;
            }
        }
        QTest::addRow("%llu draws, 400x400, English, wide font", predictions)
            << predictions << QSize(400, 400) << false << 1.4;
    }
}

// Drawn inside a wider canvas of another colour: any pixel of that colour changed outside the
// picture is a label (or line) the picture would cut off.
void TestChart::nothingOutsideThePicture() {
    QFETCH(qulonglong, predictions);
    QFETCH(QSize, size);
    QFETCH(bool, chinese);
    QFETCH(double, fontScale);
    QTranslator translator;
    if (chinese) {
        QVERIFY(translator.load(QStringLiteral(":/report-i18n/mosuan-backtest_zh_CN.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    std::vector<backtest::TracePoint> trace;
    backtest::Summary summary;
    FakeRun(predictions, trace, summary);
    constexpr int kMargin = 40;
    const QColor canvas(0, 0, 255);
    QImage image(size + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
    image.fill(canvas);
    {
        QPainter painter(&image);
        painter.translate(kMargin, kMargin);
        QFont font = painter.font();
        font.setPointSizeF(font.pointSizeF() * fontScale);
        painter.setFont(font);
        backtest::PaintPlot(painter, size, trace, summary);
    }
    QCoreApplication::removeTranslator(&translator);
    const QRect picture(QPoint(kMargin, kMargin), size);
    int outside = 0;
    QPoint first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!picture.contains(x, y) && image.pixelColor(x, y) != canvas && outside++ == 0)
                first = QPoint(x - kMargin, y - kMargin);
        }
    }
    QVERIFY2(outside == 0, qUtf8Printable(QStringLiteral("%1 pixels outside, the first at %2,%3")
                                              .arg(outside)
                                              .arg(first.x())
                                              .arg(first.y())));
}

void TestChart::axisTitlesBreakBetweenWords_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("words");  // none of them broken
    QTest::newRow("Chinese") << QStringLiteral("高出\u200b随机机会\u200b的百分点")
                             << QStringList{QStringLiteral("高出"), QStringLiteral("随机机会"),
                                            QStringLiteral("的百分点")};
    QTest::newRow("English") << QStringLiteral("points above chance")
                             << QStringList{QStringLiteral("points"), QStringLiteral("above"),
                                            QStringLiteral("chance")};
}

void TestChart::axisTitlesBreakBetweenWords() {
    QFETCH(QString, title);
    QFETCH(QStringList, words);
    const QFontMetrics metrics(QApplication::font());
    const QString whole = QString(title).remove(QChar(0x200b));
    // From all on one line to a word a line, as the room shrinks; always at the body's size.
    for (double room = metrics.horizontalAdvance(whole) + 1; room > 0; room -= 7) {
        const QStringList lines = backtest::WrapAxisTitle(title, metrics, room);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(
            lines.join(words.constFirst().at(0).unicode() < 128 ? QStringLiteral(" ") : QString()),
            whole);
        for (const QString& line : lines) {
            QVERIFY2(
                line.size() == 0 || metrics.horizontalAdvance(line) <= room || words.contains(line),
                qUtf8Printable(line));
            // Each line whole words only.
            QString rest = line;
            for (const QString& word : words) {
                if (rest.startsWith(word))
                    rest = rest.mid(word.size()).trimmed();
            }
            QVERIFY2(rest.isEmpty(), qUtf8Printable(line));
        }
    }
    const QStringList oneLine =
        backtest::WrapAxisTitle(title, metrics, metrics.horizontalAdvance(whole) + 1);
    QCOMPARE(oneLine, QStringList{whole});
}

QTEST_MAIN(TestChart)

#include "tst_chart.moc"
