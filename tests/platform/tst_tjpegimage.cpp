// TJPEGImage: header at load, pixels decoded once at first paint, and every kind of bad data
// failing cleanly in the same process.
#include <QEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

#include "picture_fixtures.h"
#include "platform/timage.h"
#include "platform/tjpegimage.h"

namespace {

// Whether drawing the picture leaves a filled canvas exactly as it was.
bool DrawsNothing(TJPEGImage& jpeg) {
    // The canvas is filled with a colour of three different channel values, so a change in a
    // single channel would be noticed as well.
    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.fill(qRgb(0x12, 0x34, 0x56));
    const QImage before = canvas.copy();
    {
        // The painter lives in a block of its own so that it has finished before the canvas is
        // compared.
        QPainter painter(&canvas);
        jpeg.Draw(painter, QPoint(3, 2));
    }
    return canvas == before;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    // Qt drops the filter when this object is destroyed. Declared after the widget it watches, it
    // goes first and the widget never calls a dead filter.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False passes the event on; true would swallow the paint that is being counted.
        return false;
    }
};

// Returns the largest channel distance found at any pixel. The loop follows the size of a, so b
// must be at least as large. An empty a gives 0, which looks like a perfect match, so callers
// first check that the decode gave pixels.
int MaxDistance(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            worst = qMax(worst, fixtures::ChannelDistance(a.pixel(x, y), b.pixel(x, y)));
        }
    }
    return worst;
}

}  // namespace

// The tests follow a picture through its states: LoadFromData() reads the header, the first Draw()
// or Decoded() decodes the pixels, and later calls reuse the result or the failure. DecodeCount()
// makes this visible, counting attempts since the last load, so 0 means not tried yet and 1 means
// tried once, with or without success.
class TestTJPEGImage : public QObject {
    Q_OBJECT

  private slots:
    // Size and emptiness must be known from the header, with the decode still to come.
    void headerIsReadAtLoad() {
        TJPEGImage jpeg;
        jpeg.LoadFromData(fixtures::JpegBytes(fixtures::Gradient(76, 26)));
        QVERIFY(!jpeg.Empty());
        QCOMPARE(jpeg.Size(), QSize(76, 26));
        QCOMPARE(jpeg.DecodeCount(), 0);
    }

    void decodesTo24BitColourCloseToTheSource() {
        const QImage source = fixtures::Gradient(76, 26);
        TJPEGImage jpeg;
        jpeg.LoadFromData(fixtures::JpegBytes(source));
        const QImage& pixels = jpeg.Decoded();
        QCOMPARE(jpeg.DecodeCount(), 1);
        QVERIFY(!pixels.isNull());
        QCOMPARE(pixels.format(), QImage::Format_RGB888);
        QCOMPARE(pixels.size(), source.size());
        // JPEG is lossy, so a distance of up to 8 is accepted; on failure the message gives the
        // distance found. Null, format and size are checked first because MaxDistance relies on
        // matching pixels being there.
        QVERIFY2(MaxDistance(pixels, source) <= 8,
                 qPrintable(QString::number(MaxDistance(pixels, source))));
        QVERIFY(!jpeg.Empty());
    }

    void decodedPixelsAreKept() {
        TJPEGImage jpeg;
        jpeg.LoadFromData(fixtures::JpegBytes(fixtures::Gradient(40, 30)));
        // The same address on each call shows that the pixels are neither decoded again nor
        // copied, which the counter alone would not reveal.
        const uchar* first = jpeg.Decoded().constBits();
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(jpeg.Decoded().constBits(), first);
        }
        QCOMPARE(jpeg.DecodeCount(), 1);
    }

    void grayscaleAndProgressiveDecode() {
        // QImage::pixel() returns a grey pixel as an RGB value with equal channels, so the
        // comparison used for colour works here too.
        const QImage gray = fixtures::Gradient(33, 17).convertToFormat(QImage::Format_Grayscale8);
        TJPEGImage grayJpeg;
        grayJpeg.LoadFromData(fixtures::JpegBytes(gray));
        QCOMPARE(grayJpeg.Size(), QSize(33, 17));
        QVERIFY(!grayJpeg.Decoded().isNull());
        QVERIFY(MaxDistance(grayJpeg.Decoded(), gray) <= 8);

        const QImage colour = fixtures::Gradient(50, 20);
        TJPEGImage progressive;
        progressive.LoadFromData(fixtures::JpegBytes(colour, 100, true));
        QVERIFY(!progressive.Decoded().isNull());
        QVERIFY(MaxDistance(progressive.Decoded(), colour) <= 8);
    }

    void drawsAtOwnSizeFromThePoint() {
        TJPEGImage jpeg;
        jpeg.LoadFromData(fixtures::JpegBytes(fixtures::Gradient(20, 10)));
        QImage canvas(40, 30, QImage::Format_RGB32);
        canvas.fill(Qt::magenta);
        {
            QPainter painter(&canvas);
            jpeg.Draw(painter, QPoint(5, 7));
        }
        const QImage& pixels = jpeg.Decoded();
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                // A 20 x 10 picture drawn at (5, 7) covers x 5 to 24 and y 7 to 16; one pixel
                // beyond, the canvas must still be magenta.
                const bool inside = x >= 5 && x < 25 && y >= 7 && y < 17;
                const QRgb want = inside ? pixels.pixel(x - 5, y - 7) : QColor(Qt::magenta).rgb();
                QCOMPARE(canvas.pixel(x, y), want);
            }
        }
        // Draw() caused the decode, and Decoded() afterwards used its result.
        QCOMPARE(jpeg.DecodeCount(), 1);
    }

    void decodedOnceAcrossManyPaints() {
        auto owned = std::make_unique<TJPEGImage>();
        TJPEGImage* jpeg = owned.get();
        jpeg->LoadFromData(fixtures::JpegBytes(fixtures::Gradient(60, 40)));
        TImage image;
        image.resize(60, 40);
        image.setPicture(std::move(owned));
        // Handing the picture to a control must not decode it; that waits for the first paint.
        QCOMPARE(jpeg->DecodeCount(), 0);

        image.show();
        QVERIFY(QTest::qWaitForWindowExposed(&image));
        for (int i = 0; i < 4; ++i) {
            // repaint() paints at once, while update() further down queues a paint for the event
            // loop, so both routes are covered.
            image.repaint();
            const QImage shot = image.grab().toImage();
            QCOMPARE(shot.pixel(10, 10), jpeg->Decoded().pixel(10, 10));
        }
        // And once more from the event loop, as the window system asks for it.
        PaintCounter counter(&image);
        image.update();
        // Turns the event loop until the queued paint arrives. The counter is installed after the
        // direct paints, so they are not counted.
        QTRY_VERIFY(counter.paints > 0);
        QCOMPARE(jpeg->DecodeCount(), 1);
    }

    // A row with emptyAtLoad true must be refused while the header is read; with false the header
    // is accepted and the failure comes at decoding.
    void badDataFailsCleanly_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("emptyAtLoad");

        const QByteArray good = fixtures::JpegBytes(fixtures::Gradient(64, 48), 90);
        QByteArray random(37, '\0');
        // The fixed seed gives the same bytes on each run. The garbage further down draws from the
        // same generator, so adding or removing a draw here changes those bytes as well.
        QRandomGenerator generator(20240601);
        for (char& byte : random) {
            byte = static_cast<char>(generator.bounded(256));
        }
        random[0] = 'x';  // not a JPEG start by chance
        QByteArray garbageAfterSoi("\xFF\xD8", 2);
        for (int i = 0; i < 200; ++i) {
            garbageAfterSoi.append(static_cast<char>(generator.bounded(256)));
        }
        qsizetype scanStart = 0;
        qsizetype scanLength = 0;
        fixtures::ScanData(good, &scanStart, &scanLength);
        // Makes sure the scan is long enough for half of it to be a real loss.
        QVERIFY(scanLength > 100);

        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("random bytes") << random << true;
        QTest::newRow("SOI only") << good.left(2) << true;
        QTest::newRow("truncated header")
            << good.left(fixtures::FindMarker(good, 0xC0) + 6) << true;
        // The frame header with the size is complete here, yet the picture must be refused, so
        // loading has to look as far as the start of the scan (0xDA).
        QTest::newRow("cut before the scan") << good.left(fixtures::FindMarker(good, 0xDA)) << true;
        // The one row that passes loading: the headers are whole and the data runs out halfway
        // through the scan.
        QTest::newRow("truncated scan") << good.left(scanStart + scanLength / 2) << false;
        QTest::newRow("garbage after SOI") << garbageAfterSoi << true;
        // 65000 * 65000 is 4,225,000,000, more than a signed 32-bit int can hold, so the limit has
        // to be checked in a wider type.
        QTest::newRow("65000 x 65000") << fixtures::WithFrameSize(good, 65000, 65000) << true;
        // 4096 * 4097 = 16,781,312, which is 4096 pixels more than the limit of 16,777,216. The
        // accepted side of this limit has a test of its own below.
        QTest::newRow("one row over the limit")
            << fixtures::WithFrameSize(good, 4096, 4097) << true;
        QTest::newRow("zero width") << fixtures::WithFrameSize(good, 0, 48) << true;
    }

    void badDataFailsCleanly() {
        QFETCH(QByteArray, data);
        QFETCH(bool, emptyAtLoad);

        TJPEGImage jpeg;
        jpeg.LoadFromData(data);
        QCOMPARE(jpeg.Empty(), emptyAtLoad);
        if (emptyAtLoad) {
            QCOMPARE(jpeg.Size(), QSize(0, 0));
        }
        QVERIFY(jpeg.Decoded().isNull());
        // A failed decode turns a picture that had a size into an empty one, so the size is
        // checked again after Decoded().
        QVERIFY(jpeg.Empty());
        QCOMPARE(jpeg.Size(), QSize(0, 0));
        // A refused header never reaches the decoder, so the count stays 0; a damaged scan costs
        // one attempt.
        QCOMPARE(jpeg.DecodeCount(), emptyAtLoad ? 0 : 1);
        QVERIFY(DrawsNothing(jpeg));
        // A failed picture is never decoded again.
        QVERIFY(jpeg.Decoded().isNull());
        QCOMPARE(jpeg.DecodeCount(), emptyAtLoad ? 0 : 1);
    }

    void damagedCopiesNeverCrash() {
        // Deterministic damage anywhere in the file: every copy either decodes at the size its
        // header gave or ends empty, and drawing never fails.
        const QByteArray good = fixtures::JpegBytes(fixtures::Gradient(48, 32), 85);
        // A fixed seed makes a failure repeatable: the same round damages the same bytes.
        QRandomGenerator generator(7);
        int failed = 0;
        for (int round = 0; round < 400; ++round) {
            QByteArray damaged = good;
            // bounded(4) gives 0 to 3, so each copy has 1 to 4 bytes overwritten. A new byte may
            // equal the old one, so a copy can also stay whole and decode normally.
            const int flips = 1 + static_cast<int>(generator.bounded(4));
            for (int i = 0; i < flips; ++i) {
                const auto at = static_cast<qsizetype>(generator.bounded(damaged.size()));
                damaged[at] = static_cast<char>(generator.bounded(256));
            }
            TJPEGImage jpeg;
            jpeg.LoadFromData(damaged);
            // Taken before drawing, because a failed decode resets the size to 0 x 0. The damage
            // may hit the header, so the decoded picture is compared with this size and not with
            // 48 x 32.
            const QSize header = jpeg.Size();
            QImage canvas(64, 48, QImage::Format_RGB32);
            canvas.fill(Qt::black);
            QPainter painter(&canvas);
            jpeg.Draw(painter, QPoint(0, 0));
            // Draw() has already tried to decode, so Empty() now tells how that ended and not just
            // whether the header was accepted.
            if (jpeg.Empty()) {
                ++failed;
                QVERIFY(jpeg.Decoded().isNull());
            } else {
                QCOMPARE(jpeg.Decoded().size(), header);
            }
        }
        // Guards the test itself: without a single failure the damage would have proved nothing.
        QVERIFY(failed > 0);
    }

    void largestAllowedHeaderIsAccepted() {
        // 4096 x 4096 is exactly kMaxPixels: the header passes, then the scan (made for a
        // smaller picture) runs out and the decode fails.
        static_assert(4096LL * 4096 == TJPEGImage::kMaxPixels);
        const QByteArray good = fixtures::JpegBytes(fixtures::Gradient(64, 48), 90);
        TJPEGImage jpeg;
        jpeg.LoadFromData(fixtures::WithFrameSize(good, 4096, 4096));
        QVERIFY(!jpeg.Empty());
        QCOMPARE(jpeg.Size(), QSize(4096, 4096));
        QVERIFY(jpeg.Decoded().isNull());
        QVERIFY(jpeg.Empty());
    }

    // The header is accepted and the scan is cut after a third, so the failure happens inside a
    // paint event.
    void badPictureInAControlPaintsNothing() {
        auto owned = std::make_unique<TJPEGImage>();
        TJPEGImage* jpeg = owned.get();
        qsizetype scanStart = 0;
        qsizetype scanLength = 0;
        const QByteArray good = fixtures::JpegBytes(fixtures::Gradient(64, 48), 90);
        fixtures::ScanData(good, &scanStart, &scanLength);
        jpeg->LoadFromData(good.left(scanStart + scanLength / 3));

        QWidget parent;
        parent.resize(100, 80);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::cyan);
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        auto* image = new TImage(&parent);
        image->setGeometry(0, 0, 100, 80);
        image->setPicture(std::move(owned));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        for (int i = 0; i < 3; ++i) {
            const QImage shot = parent.grab().toImage();
            // (5, 5) lies where the 64 x 48 picture would have been and (99, 79) is the last pixel
            // of the control, outside the picture. Both must show the parent's colour.
            QCOMPARE(shot.pixel(5, 5), QColor(Qt::cyan).rgb());
            QCOMPARE(shot.pixel(99, 79), QColor(Qt::cyan).rgb());
        }
        QVERIFY(jpeg->Empty());
        // The window is painted several times, but a failed decode is remembered and not tried
        // again on each paint.
        QCOMPARE(jpeg->DecodeCount(), 1);
    }

    // Goes from a good picture to bad data and back to a good one on the same object, so nothing
    // of an earlier load may survive.
    void reloadingReplacesThePicture() {
        TJPEGImage jpeg;
        jpeg.LoadFromData(fixtures::JpegBytes(fixtures::Gradient(30, 20)));
        QVERIFY(!jpeg.Decoded().isNull());
        // Data that cannot be read must clear the picture loaded before; keeping the old one would
        // show pixels that no longer belong to the data.
        jpeg.LoadFromData(QByteArray("\xFF\xD8\xFF", 3));
        QVERIFY(jpeg.Empty());
        QVERIFY(jpeg.Decoded().isNull());
        jpeg.LoadFromData(fixtures::JpegBytes(fixtures::Gradient(12, 9)));
        QCOMPARE(jpeg.Size(), QSize(12, 9));
        // Each load starts the count again: the first picture had been decoded, yet the new one
        // stands at 0 until its pixels are asked for.
        QCOMPARE(jpeg.DecodeCount(), 0);
        QCOMPARE(jpeg.Decoded().size(), QSize(12, 9));
    }
};

QTEST_MAIN(TestTJPEGImage)
#include "tst_tjpegimage.moc"
