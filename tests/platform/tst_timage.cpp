// TImage: the picture drawn at its own size from the control's top-left corner, clipped, never
// stretched or centred; AutoSize with alTop; pictures read from files by their first bytes.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "picture_fixtures.h"
#include "platform/tbitmap.h"
#include "platform/timage.h"
#include "platform/tjpegimage.h"

namespace {

// Makes a picture in which a shift shows: one step right adds 5 to the palette index and one step
// down adds 11, so (0, 0), (1, 0) and (0, 1) have 0, 5 and 11. The remainder keeps the index
// within the 256 palette entries.
int PatternIndex(int x, int y) {
    return (x * 5 + y * 11) % 256;
}

// Goes through the real BMP loader with bytes made in memory. The caller gets sole ownership,
// which is the form setPicture takes.
std::unique_ptr<TBitmap> Bitmap(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromData(fixtures::Bmp8(width, height, fixtures::Palette256(), PatternIndex));
    return bitmap;
}

// Uses the same palette and index as Bitmap(), so a drawn pixel can be compared exactly, without a
// tolerance.
QRgb PatternColour(int x, int y) {
    return fixtures::Palette256()[PatternIndex(x, y)];
}

// A parent whose own background is one solid colour.
void PaintBackground(QWidget& parent, QColor colour) {
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, colour);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
}

// False when the file cannot be opened or fewer bytes were accepted. The file is closed on return,
// which flushes it, so the caller can read it by its path at once.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Most tests render the control with grab() and compare it pixel by pixel with what the picture
// should show at that place; the sizing tests compare geometry instead. The controls are given
// their place by hand inside plain widgets, so any change of size comes from TImage itself and not
// from a form's docking.
class TestTImage : public QObject {
    Q_OBJECT

  private slots:
    // The picture is larger than the control in both directions. Were it centred, pixel (0, 0)
    // would show (35, 25) of the picture, index 194 instead of 0.
    void smallerControlShowsThePicturesTopLeftRegion() {
        TImage image;
        image.resize(50, 30);
        image.setPicture(Bitmap(120, 80));
        const QImage shot = image.grab().toImage();
        QCOMPARE(shot.size(), QSize(50, 30));
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 50; ++x) {
                QCOMPARE(shot.pixel(x, y), PatternColour(x, y));
            }
        }
    }

    // The control covers 200 x 150 but the picture just 60 x 40, so the picture fills x 10 to 69
    // and y 20 to 59 of the parent. Beyond that the parent's colour must show, inside the control
    // as well as around it.
    void largerControlLeavesTheRestToTheParent() {
        QWidget parent;
        parent.resize(240, 180);
        PaintBackground(parent, Qt::magenta);
        auto* image = new TImage(&parent);
        image->setGeometry(10, 20, 200, 150);
        image->setPicture(Bitmap(60, 40));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        const QImage shot = parent.grab().toImage();
        const QRgb magenta = QColor(Qt::magenta).rgb();
        for (int y = 0; y < parent.height(); ++y) {
            for (int x = 0; x < parent.width(); ++x) {
                const int px = x - 10;
                const int py = y - 20;
                const bool onPicture = px >= 0 && px < 60 && py >= 0 && py < 40;
                QCOMPARE(shot.pixel(x, y), onPicture ? PatternColour(px, py) : magenta);
            }
        }
    }

    void jpegIsDrawnAtOwnSizeToo() {
        auto jpeg = std::make_unique<TJPEGImage>();
        jpeg->LoadFromData(fixtures::JpegBytes(fixtures::Gradient(90, 70)));
        // Kept because the move below hands the picture to the control; the pointer stays usable
        // while the control holds that picture.
        TJPEGImage* raw = jpeg.get();
        TImage image;
        image.resize(40, 100);
        image.setPicture(std::move(jpeg));
        const QImage shot = image.grab().toImage();
        const QImage& pixels = raw->Decoded();
        // The picture is 90 x 70 and the control 40 x 100, so the two overlap in 40 x 70 pixels.
        // JPEG loses detail, hence the comparison with the picture's own decoded pixels and not
        // with the gradient.
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 40; ++x) {
                QCOMPARE(shot.pixel(x, y), pixels.pixel(x, y));
            }
        }
        // Painting decoded the picture and Decoded() reused that result.
        QCOMPARE(raw->DecodeCount(), 1);
    }

    // The left half is a control without a picture, the right half one whose data starts like a
    // bitmap but cannot be read. Both must leave the parent's background untouched.
    void withoutPictureNothingIsPainted() {
        QWidget parent;
        parent.resize(50, 40);
        PaintBackground(parent, Qt::darkCyan);
        auto* empty = new TImage(&parent);
        empty->setGeometry(0, 0, 25, 40);
        auto* bad = new TImage(&parent);
        bad->setGeometry(25, 0, 25, 40);
        auto badBitmap = std::make_unique<TBitmap>();
        badBitmap->LoadFromData("BM nonsense");
        bad->setPicture(std::move(badBitmap));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        const QImage shot = parent.grab().toImage();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                QCOMPARE(shot.pixel(x, y), QColor(Qt::darkCyan).rgb());
            }
        }
    }

    void autoSizeWithAlTopTakesThePicturesHeight() {
        // As the window's banner: the form docks it across its 399-pixel client width.
        QWidget form;
        form.resize(399, 301);
        auto* banner = new TImage(&form);
        banner->setGeometry(0, 0, 399, 10);
        banner->setAlign(alTop);
        banner->setAutoSize(true);
        // The picture is 1000 wide, yet with alTop just the height follows it: 10 becomes 80 while
        // the width stays 399.
        banner->setPicture(Bitmap(1000, 80));
        QCOMPARE(banner->Align(), alTop);
        QVERIFY(banner->AutoSize());
        QCOMPARE(banner->geometry(), QRect(0, 0, 399, 80));

        // The same in the other order of the settings.
        auto* other = new TImage(&form);
        other->setGeometry(0, 0, 399, 10);
        other->setPicture(Bitmap(1000, 80));
        // Without AutoSize a new picture does not change the control; the height follows once
        // AutoSize is turned on, with the picture already in place.
        QCOMPARE(other->height(), 10);
        other->setAlign(alTop);
        other->setAutoSize(true);
        QCOMPARE(other->geometry(), QRect(0, 0, 399, 80));

        // Only the left 399 columns show.
        const QImage shot = banner->grab().toImage();
        QCOMPARE(shot.size(), QSize(399, 80));
        // The last visible corner, index (398 * 5 + 79 * 11) % 256 = 43. A picture centred or set
        // flush right would show a different index here.
        QCOMPARE(shot.pixel(398, 79), PatternColour(398, 79));
    }

    // AutoSize acts on the sides that the alignment leaves free: both when no alignment is set,
    // neither with alClient. The position stays in each case.
    void autoSizeOfTheOtherAlignments() {
        TImage plain;
        plain.setGeometry(5, 6, 10, 10);
        plain.setAutoSize(true);
        plain.setPicture(Bitmap(33, 22));
        QCOMPARE(plain.geometry(), QRect(5, 6, 33, 22));

        // alClient: the form gives both sides.
        TImage client;
        client.setGeometry(0, 80, 399, 221);
        client.setAlign(alClient);
        client.setAutoSize(true);
        client.setPicture(Bitmap(760, 261));
        QCOMPARE(client.geometry(), QRect(0, 80, 399, 221));

        // AutoSize off: the size stays.
        TImage fixed;
        fixed.setGeometry(0, 0, 399, 10);
        fixed.setAlign(alTop);
        fixed.setPicture(Bitmap(1000, 80));
        QCOMPARE(fixed.height(), 10);
    }

    // One control is given five files in turn, so each step also checks that the new result
    // replaces the one before. The dynamic_cast tells which loader was chosen.
    void pictureFileIsToldApartByItsFirstBytes() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bmp = dir.filePath("banner.bmp");
        const QString jpg = dir.filePath("background.jpg");
        const QString jpegNamedBmp = dir.filePath("misnamed.bmp");
        const QString text = dir.filePath("notes.bmp");
        QVERIFY(WriteFile(bmp, fixtures::Bmp8(30, 8, fixtures::Palette256(), PatternIndex)));
        QVERIFY(WriteFile(jpg, fixtures::JpegBytes(fixtures::Gradient(76, 26))));
        QVERIFY(WriteFile(jpegNamedBmp, fixtures::JpegBytes(fixtures::Gradient(7, 6))));
        QVERIFY(WriteFile(text, "just text"));

        TImage image;
        image.setPictureFile(bmp);
        QVERIFY(dynamic_cast<TBitmap*>(image.Picture()) != nullptr);
        QCOMPARE(image.Picture()->Size(), QSize(30, 8));

        image.setPictureFile(jpg);
        auto* jpeg = dynamic_cast<TJPEGImage*>(image.Picture());
        QVERIFY(jpeg != nullptr);
        QCOMPARE(jpeg->Size(), QSize(76, 26));
        // The size is known from the header alone; choosing a file must not cost a decode before
        // the first paint.
        QCOMPARE(jpeg->DecodeCount(), 0);

        // A JPEG under a .bmp name must still load as a JPEG: the content decides, not the
        // extension.
        image.setPictureFile(jpegNamedBmp);
        QVERIFY(dynamic_cast<TJPEGImage*>(image.Picture()) != nullptr);

        // Content of neither kind leaves the control without a picture, and the JPEG loaded before
        // must be gone too. A missing file ends the same way.
        image.setPictureFile(text);
        QVERIFY(image.Picture() == nullptr);
        image.setPictureFile(dir.filePath("missing.jpg"));
        QVERIFY(image.Picture() == nullptr);
        // Painting with no picture must still work after failed loads.
        QVERIFY(!image.grab().isNull());
    }
};

// Supplies the QApplication without which no widget can be created.
QTEST_MAIN(TestTImage)
#include "tst_timage.moc"
