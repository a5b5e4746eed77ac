// TBitmap: Windows bitmaps of 8 bits per pixel with a 256-colour palette, read by Qt's reader.
#include <QBuffer>
#include <QPainter>
#include <QTest>

#include "picture_fixtures.h"
#include "platform/tbitmap.h"

namespace {

// Palette index of the test pattern at x, y: every row and column different.
int PatternIndex(int x, int y) {
    // Steps of 3 along a row and 17 down a column make shifted, flipped or swapped pixels show up
    // as wrong colours. The remainder keeps the index inside the palette: (5, 2) gives 49, and
    // (100, 0) gives 300, which wraps to 44.
    return (x * 3 + y * 17) % 256;
}

}  // namespace

// The tests build bitmap files in memory, pass them to LoadFromData and read the result back
// through Image().pixel(), which looks the index up in the colour table. One comparison thus
// covers the pixel data and the palette together. No TBitmap is shared between tests.
class TestTBitmap : public QObject {
    Q_OBJECT

  private slots:
    void handWrittenEightBitBitmapLoads_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("13 x 7, padded rows") << 13 << 7;
        QTest::newRow("16 x 4, unpadded rows") << 16 << 4;
        // The window's banner: 1000 x 80, 81,078 bytes.
        QTest::newRow("1000 x 80, the banner's size") << 1000 << 80;
    }

    void handWrittenEightBitBitmapLoads() {
        QFETCH(int, width);
        QFETCH(int, height);
        const QVector<QRgb> palette = fixtures::Palette256();
        const QByteArray bytes = fixtures::Bmp8(width, height, palette, PatternIndex);
        // File header, information header, 256 palette entries of 4 bytes, then rows padded to a
        // multiple of 4 bytes. For 13 x 7 a row takes 16 bytes, so 1078 + 112 = 1190; for 16 x 4
        // nothing is added, so 1078 + 64 = 1142.
        QCOMPARE(bytes.size(), 14 + 40 + 1024 + (width + 3) / 4 * 4 * height);

        TBitmap bitmap;
        bitmap.LoadFromData(bytes);
        QVERIFY(!bitmap.Empty());
        QCOMPARE(bitmap.Size(), QSize(width, height));
        QCOMPARE(bitmap.Image().format(), QImage::Format_Indexed8);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                QCOMPARE(bitmap.Image().pixel(x, y), palette[PatternIndex(x, y)]);
            }
        }
    }

    void qtWrittenEightBitBitmapLoads() {
        // Qt writes an indexed picture of more than 16 colours with 8 bits per pixel.
        QImage source(21, 11, QImage::Format_Indexed8);
        source.setColorTable(fixtures::Palette256());
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // On an indexed image setPixel takes a palette index, not a colour.
                source.setPixel(x, y, static_cast<uint>(PatternIndex(x, y)));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(source.save(&buffer, "BMP"));
        // Byte 28 is 14 bytes of file header plus 14 into the information header, low byte first.
        // Checking it makes sure Qt really wrote 8 bits per pixel; otherwise the test would
        // exercise another format unnoticed.
        QCOMPARE(bytes[28], '\x08');  // biBitCount
        QCOMPARE(bytes[29], '\x00');

        TBitmap bitmap;
        bitmap.LoadFromData(bytes);
        QCOMPARE(bitmap.Size(), source.size());
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                QCOMPARE(bitmap.Image().pixel(x, y), source.pixel(x, y));
            }
        }
    }

    void drawsAtOwnSizeFromThePoint() {
        const QVector<QRgb> palette = fixtures::Palette256();
        TBitmap bitmap;
        bitmap.LoadFromData(fixtures::Bmp8(9, 5, palette, PatternIndex));
        QImage canvas(30, 20, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            // The inner block ends the painter before the canvas is read back.
            QPainter painter(&canvas);
            bitmap.Draw(painter, QPoint(4, 6));
        }
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                // A 9 x 5 picture drawn at (4, 6) covers x from 4 to 12 and y from 6 to 10. Canvas
                // pixel (4, 6) must show pattern pixel (0, 0), and everything outside must still
                // be black, which rules out scaling and tiling.
                const bool inside = x >= 4 && x < 13 && y >= 6 && y < 11;
                QCOMPARE(canvas.pixel(x, y),
                         inside ? palette[PatternIndex(x - 4, y - 6)] : qRgb(0, 0, 0));
            }
        }
    }

    void badDataIsEmpty_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = fixtures::Bmp8(8, 8, fixtures::Palette256(), PatternIndex);
        QByteArray badBits = good;
        badBits[28] = '\x07';  // 7 bits per pixel does not exist
        QByteArray hugeHeader = good;
        // The width is stored at bytes 18 to 21, low byte first. Merely adding 3 to round such a
        // row up to a multiple of 4 would overflow a signed 32-bit int.
        hugeHeader[18] = '\xFF';  // width 0x7FFFFFFF
        hugeHeader[19] = '\xFF';
        hugeHeader[20] = '\xFF';
        hugeHeader[21] = '\x7F';
        // Found by fuzzing: an information header of 0x10000028 bytes, which Qt's reader took.
        const QByteArray oddInfoHeader = QByteArray::fromBase64(
            "Qk02BQAAAAAAADYEAAAoAAAQEAAIAAEAAQBhkAD7co5hEAAYWvkFAAAATVlgaAAoAQAAAAAAAAAAAQABAAgAAQ"
            "ABAGGQAPtyjmEQABha+QUAAABNWWBoACgBAAAAADv/////CAAAAN0=");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("magic only") << QByteArray("BM");
        QTest::newRow("text") << QByteArray("BM this is not a bitmap at all, just some text");
        // 30 bytes end inside the information header, 16 bytes into its 40.
        QTest::newRow("headers cut") << good.left(30);
        // Rows 8 pixels wide have no padding, so the one byte dropped is a real pixel and not
        // filler.
        QTest::newRow("last pixel row cut") << good.left(good.size() - 1);
        // Leaves both headers, the whole palette and 8 bytes of pixels: one row out of eight.
        QTest::newRow("pixel rows missing") << good.left(14 + 40 + 1024 + 8);
        QTest::newRow("bad bit count") << badBits;
        QTest::newRow("huge width") << hugeHeader;
        QTest::newRow("information header of no known size") << oddInfoHeader;
        // A sound picture in another format must be refused as well, not loaded by whichever
        // reader recognises it.
        QTest::newRow("a JPEG") << fixtures::JpegBytes(fixtures::Gradient(8, 8));
    }

    // Runs of a compressed bitmap may leave pixels out: they take palette colour 0, the same on
    // every load, never what the memory held before.
    void pixelsACompressedBitmapSkipsAreColourZero() {
        const QVector<QRgb> palette = fixtures::Palette256();
        // 4 x 3, bottom row first: two pixels of colour 7, end of line; one of colour 9, end
        // of bitmap. The top row and the rest of the two others are never written.
        const QByteArray runs("\x02\x07\x00\x00\x01\x09\x00\x01", 8);
        QByteArray bytes("BM");
        // The size of the whole file: 1078 bytes before the pixels and 8 bytes of runs make 1086.
        // The offset of the pixels, 1078, follows after the reserved field.
        fixtures::AppendLe32(bytes, static_cast<std::uint32_t>(14 + 40 + 1024 + runs.size()));
        fixtures::AppendLe32(bytes, 0);
        fixtures::AppendLe32(bytes, 14 + 40 + 1024);
        fixtures::AppendLe32(bytes, 40);
        fixtures::AppendLe32(bytes, 4);  // width
        fixtures::AppendLe32(bytes, 3);  // height
        fixtures::AppendLe16(bytes, 1);
        fixtures::AppendLe16(bytes, 8);
        fixtures::AppendLe32(bytes, 1);  // BI_RLE8
        fixtures::AppendLe32(bytes, static_cast<std::uint32_t>(runs.size()));
        for (int i = 0; i < 4; ++i)
            fixtures::AppendLe32(bytes, 0);  // resolution and colour counts
        // Masking clears the alpha byte. Written low byte first, 0x00RRGGBB becomes blue, green,
        // red, zero, the order of a bitmap's palette entry.
        for (const QRgb rgb : palette)
            fixtures::AppendLe32(bytes, rgb & 0xFFFFFFu);
        bytes += runs;

        // Loads the same bytes into a new object each time, so leftovers of memory would have to
        // match palette colour 0 twice to go unnoticed.
        for (int load = 0; load < 2; ++load) {
            TBitmap bitmap;
            bitmap.LoadFromData(bytes);
            QCOMPARE(bitmap.Size(), QSize(4, 3));
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 4; ++x) {
                    int index = 0;
                    // The file starts with the bottom row, so the first run lands at y = 2 and the
                    // second at y = 1. The other nine of the twelve pixels are the skipped ones.
                    if (y == 2 && x < 2)
                        index = 7;
                    else if (y == 1 && x == 0)
                        index = 9;
                    QCOMPARE(bitmap.Image().pixel(x, y), palette[index]);
                }
            }
        }
    }

    void coloursMissingFromAShortPaletteAreBlack() {
        const QVector<QRgb> palette = fixtures::Palette256();
        QByteArray bytes = fixtures::Bmp8(4, 2, palette, [](int x, int y) { return x + 4 * y; });
        // The count starts at byte 46, 32 bytes into the information header, low byte first. Byte
        // 47 is cleared too, because a stored 256 is 00 01 and would otherwise turn into 258.
        bytes[46] = '\x02';  // colours used: 2, while the pixels go up to 7
        bytes[47] = '\x00';
        TBitmap bitmap;
        bitmap.LoadFromData(bytes);
        QCOMPARE(bitmap.Size(), QSize(4, 2));
        // The colour table must be filled up to 256 entries, so that the indexes 2 to 7 used here
        // still have one to look up.
        QCOMPARE(bitmap.Image().colorCount(), 256);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int index = x + 4 * y;
                QCOMPARE(bitmap.Image().pixel(x, y), index < 2 ? palette[index] : qRgb(0, 0, 0));
            }
        }
    }

    void badDataIsEmpty() {
        QFETCH(QByteArray, data);
        TBitmap bitmap;
        // Starts from a good picture, so that the checks below show a failed load discarding the
        // old one instead of leaving it in place.
        bitmap.LoadFromData(fixtures::Bmp8(4, 4, fixtures::Palette256(), PatternIndex));
        QVERIFY(!bitmap.Empty());
        bitmap.LoadFromData(data);
        QVERIFY(bitmap.Empty());
        QCOMPARE(bitmap.Size(), QSize(0, 0));

        QImage canvas(10, 10, QImage::Format_RGB32);
        canvas.fill(Qt::green);
        // Kept for the comparison at the end: drawing an empty bitmap must leave every pixel of
        // the canvas as it was.
        const QImage before = canvas.copy();
        {
            QPainter painter(&canvas);
            bitmap.Draw(painter, QPoint(0, 0));
        }
        QCOMPARE(canvas, before);
    }
};

QTEST_MAIN(TestTBitmap)
#include "tst_tbitmap.moc"
