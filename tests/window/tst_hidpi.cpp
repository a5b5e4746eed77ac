// The calculator window on a screen where a logical pixel is several device pixels: run once per
// QT_SCALE_FACTOR (1, 1.25, 1.5, 2), on a screen of 1024 x 768. The pictures show the detail of
// their 2x versions, the frames of the fields and the button are equally thick on all four sides,
// and the window opens wholly on the screen.
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/colors.h"
#include "platform/tbitmap.h"
#include "platform/timage.h"
#include "platform/tjpegimage.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "window/form1.h"

#include "window_test_main.h"

namespace {

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pixels of a picture file of the window's resources, as 24-bit RGB.
QImage PicturePixels(const QString& path) {
    const QByteArray data = ReadResource(path);
    if (data.startsWith("BM")) {
        TBitmap bitmap;
        bitmap.LoadFromData(data);
        return bitmap.Image().convertToFormat(QImage::Format_RGB888);
    }
    TJPEGImage jpeg;
    jpeg.LoadFromData(data);
    return jpeg.Decoded().copy();
}

QImage Rgb(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_RGB888);
    out.setDevicePixelRatio(1.0);
    return out;
}

// Share of the 2 x 2 blocks (on the even grid) whose four pixels are identical: near 1 for a
// picture blown up from half the size, far lower for one with detail of its own.
double IdenticalBlockShare(const QImage& image) {
    int same = 0;
    int blocks = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            same += p == image.pixel(x + 1, y) && p == image.pixel(x, y + 1) &&
                    p == image.pixel(x + 1, y + 1);
            ++blocks;
        }
    }
    return blocks == 0 ? 0.0 : static_cast<double>(same) / blocks;
}

// Mean absolute difference of two pictures of one size, per colour channel (0 to 255).
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Fine detail: mean absolute difference between horizontal neighbours.
double Detail(const QImage& image) {
    return MeanDifference(image.copy(0, 0, image.width() - 1, image.height()),
                          image.copy(1, 0, image.width() - 1, image.height()));
}

// How many pixels, from `from` stepping by `step`, have `color`.
int RunOf(const QImage& image, QPoint from, QPoint step, QColor color) {
    int n = 0;
    // Compared by name: a grabbed pixel and a palette colour are stored differently.
    for (QPoint p = from; image.rect().contains(p) && QColor(image.pixel(p)).name() == color.name();
         p += step) {
        ++n;
    }
    return n;
}

struct Sides {
    int left, top, right, bottom;
};

// Thickness of the band of `color` along the inside of `device` (a rectangle in device pixels),
// measured in the middle of each side, starting `inset` pixels in.
Sides BandAt(const QImage& image, const QRect& device, int inset, QColor color) {
    const QPoint mid = device.center();
    return {RunOf(image, QPoint(device.left() + inset, mid.y()), QPoint(1, 0), color),
            RunOf(image, QPoint(mid.x(), device.top() + inset), QPoint(0, 1), color),
            RunOf(image, QPoint(device.right() - inset, mid.y()), QPoint(-1, 0), color),
            RunOf(image, QPoint(mid.x(), device.bottom() - inset), QPoint(0, -1), color)};
}

int WholePixels(int logical, qreal ratio) {
    return std::max(1, static_cast<int>(std::lround(logical * ratio)));
}

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void picturesShowTheir2xDetail_data();
    void picturesShowTheir2xDetail();
    void unusable2xPictureGivesWayToThePicture_data();
    void unusable2xPictureGivesWayToThePicture();
    void framesEquallyThickOnAllSides_data();
    void framesEquallyThickOnAllSides();
    void opensWhollyOnTheScreen();

  private:
    std::unique_ptr<TForm1> form_;
    qreal ratio_ = 1.0;
};

void TestHiDpi::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    ratio_ = form_->devicePixelRatioF();
    // The scale factor the test was started with is the one the window draws at.
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    QCOMPARE(ratio_, factor.isEmpty() ? 1.0 : factor.toDouble());
}

void TestHiDpi::cleanup() {
    form_.reset();
}

void TestHiDpi::opensWhollyOnTheScreen() {
    // The screen is 1024 x 768 device pixels. The window stands at its stored corner, 349,157,
    // along each side where it fits there; where it does not, flush with the far edge of the
    // screen's available area, or a logical pixel short of it at a fractional scale, where the
    // screen's last logical pixel may lie partly past its edge.
    const QRect area = form_->screen()->availableGeometry();
    const QRect frame = form_->frameGeometry();
    qInfo("at %.2f: available area %d,%d %dx%d, frame at %d,%d %dx%d (logical pixels)", ratio_,
          area.x(), area.y(), area.width(), area.height(), frame.x(), frame.y(), frame.width(),
          frame.height());
    const int slack = ratio_ == std::floor(ratio_) ? 0 : 1;
    const auto placed = [slack](int at, int stored, int length, int farEdge) {
        if (stored + length - 1 <= farEdge - slack) {
            return at == stored;
        }
        const int flush = farEdge - length + 1;
        return at <= flush && at >= flush - slack;
    };
    QVERIFY2(placed(frame.x(), 349, frame.width(), area.right()), "left edge");
    QVERIFY2(placed(frame.y(), 157, frame.height(), area.bottom()), "top edge");
    QVERIFY(area.contains(frame));
    QVERIFY(frame.x() * ratio_ >= 0 && (frame.right() + 1) * ratio_ <= 1024);
    QVERIFY(frame.y() * ratio_ >= 0 && (frame.bottom() + 1) * ratio_ <= 768);
}

void TestHiDpi::picturesShowTheir2xDetail_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("picture");
    QTest::newRow("background") << "Image2"
                                << ":/pictures/background";
    QTest::newRow("banner") << "Image1"
                            << ":/pictures/banner";
}

void TestHiDpi::picturesShowTheir2xDetail() {
    QFETCH(QString, control);
    QFETCH(QString, picture);
    auto* image = form_->findChild<TImage*>(control);
    QVERIFY(image != nullptr);
    const QString extension = control == "Image2" ? ".jpg" : ".bmp";
    // The part of the control the picture covers (it may be taller than its picture).
    const QSize logical = image->size().boundedTo(image->Picture()->Size());
    const QImage grab = Rgb(image->grab(QRect(QPoint(0, 0), logical)).toImage());

    if (ratio_ == 1.0) {
        // The same control without a 2x picture draws the very same pixels.
        TImage plain;
        plain.setPictureFile(picture + extension);
        plain.resize(logical);
        QCOMPARE(grab, Rgb(plain.grab().toImage()));
        QVERIFY2(image->Picture2x() == nullptr, "the 2x picture was read at ratio 1");
        return;
    }

    // What the grab is compared with, at the grab's size: the 2x picture brought to the ratio,
    // and the 1x picture blown up (pixel blocks) and smoothly enlarged.
    const QImage oneX = PicturePixels(picture + extension).copy(QRect(QPoint(0, 0), logical));
    const QImage twoX =
        PicturePixels(picture + "@2x" + extension).copy(QRect(QPoint(0, 0), logical * 2));
    QVERIFY(!oneX.isNull() && !twoX.isNull());
    const QSize device = grab.size();
    const QImage sharp = Rgb(twoX.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QImage blocky = Rgb(oneX.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const QImage smooth = Rgb(oneX.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    const double share = IdenticalBlockShare(grab);
    const double fromSharp = MeanDifference(grab, sharp);
    const double fromSmooth = MeanDifference(grab, smooth);
    qInfo(
        "ratio %.2f: identical 2x2 blocks %.3f (2x picture %.3f, blown-up 1x %.3f); detail "
        "%.2f (2x picture %.2f, smoothed 1x %.2f); mean difference from the 2x picture %.2f, "
        "from the smoothed 1x %.2f",
        ratio_, share, IdenticalBlockShare(sharp), IdenticalBlockShare(blocky), Detail(grab),
        Detail(sharp), Detail(smooth), fromSharp, fromSmooth);
    QVERIFY(std::abs(share - IdenticalBlockShare(sharp)) < 0.05);
    QVERIFY(share < IdenticalBlockShare(blocky));
    QVERIFY(Detail(grab) > 0.85 * Detail(sharp));
    QVERIFY(Detail(grab) > 1.15 * Detail(smooth));
    QVERIFY(fromSharp < 0.6 * fromSmooth);
    if (ratio_ == 2.0) {
        QCOMPARE(grab, Rgb(twoX));
    }
    QVERIFY(image->Picture2x() != nullptr);
}

void TestHiDpi::unusable2xPictureGivesWayToThePicture_data() {
    QTest::addColumn<QByteArray>("data");  // of the 2x file; empty: no such file
    const QByteArray twoX = ReadResource(":/pictures/background@2x.jpg");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("another size") << ReadResource(":/pictures/banner@2x.bmp");
    QTest::newRow("not a picture") << QByteArray("neither bitmap nor JPEG");
    // The header reads, so the failure comes at the first paint.
    QTest::newRow("scan cut short") << twoX.left(twoX.size() / 2);
}

void TestHiDpi::unusable2xPictureGivesWayToThePicture() {
    QFETCH(QByteArray, data);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("background@2x.jpg");
    if (!data.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
    }
    const QString oneX = ":/pictures/background.jpg";
    const QSize size(200, 120);
    TImage plain;
    plain.setPictureFile(oneX);
    plain.resize(size);
    TImage image;
    image.setPictureFile(oneX);
    image.setPictureFile2x(path);
    image.resize(size);

    const QImage expected = Rgb(plain.grab().toImage());
    QCOMPARE(Rgb(image.grab().toImage()), expected);
    QVERIFY(image.Picture2x() == nullptr);
    // and again, once the failure is known
    QCOMPARE(Rgb(image.grab().toImage()), expected);
}

void TestHiDpi::framesEquallyThickOnAllSides_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("focused");
    QTest::newRow("s1, focused") << "s1" << true;
    QTest::newRow("s2") << "s2" << false;
    QTest::newRow("button, focused") << "RzButton1" << true;
    QTest::newRow("button") << "RzButton1" << false;
}

void TestHiDpi::framesEquallyThickOnAllSides() {
    QFETCH(QString, control);
    QFETCH(bool, focused);
    auto* widget = form_->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    if (focused) {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        widget->setFocus(Qt::OtherFocusReason);
        QVERIFY(widget->hasFocus());
    }
    const QImage grab = form_->grab().toImage();
    const QRect g = widget->geometry();
    const QRect device(
        QPoint(qRound(g.left() * ratio_), qRound(g.top() * ratio_)),
        QPoint(qRound((g.right() + 1) * ratio_) - 1, qRound((g.bottom() + 1) * ratio_) - 1));

    const auto expectEven = [](Sides s, int thickness) {
        QCOMPARE(s.top, thickness);
        QCOMPARE(s.left, thickness);
        QCOMPARE(s.right, thickness);
        QCOMPARE(s.bottom, thickness);
    };
    if (auto* edit = qobject_cast<TRzEdit*>(widget)) {
        QCOMPARE(edit->FrameBold(), focused);
        expectEven(BandAt(grab, device, 0, ColorToQColor(clBtnShadow)),
                   WholePixels(focused ? 2 : 1, ratio_));
        return;
    }
    const int frame = WholePixels(1, ratio_);
    expectEven(BandAt(grab, device, 0, ColorToQColor(cl3DDkShadow)), frame);
    if (focused) {
        // The band inside the frame, tinted with the highlight colour while the mouse is away.
        const QColor band(grab.pixel(device.center().x(), device.top() + frame));
        QVERIFY(band != ColorToQColor(clBtnFace));
        expectEven(BandAt(grab, device, frame, band), WholePixels(2, ratio_));
    }
}

WINDOW_TEST_MAIN(TestHiDpi)

#include "tst_hidpi.moc"
