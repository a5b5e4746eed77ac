// The window: its frame, keys, focus order, scaling and docking, on real shown windows.
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <limits>
#include <memory>
#include <numeric>

#include "platform/colors.h"
#include "platform/tform.h"
#include "platform/timage.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"

#include "common/pixel.h"
#include "common/sample_form.h"

// Checks TForm from the outside, mostly on windows that are really shown. A test puts settings on
// a form as a stored layout would, calls Loaded() to have them applied (scaling, docking, fixed
// size), and where the screen matters calls ShowActive() before it looks at geometry, focus or
// pixels. Slots ending in _data run first and hand rows to the slot of the same name, which runs
// once per row with a new form, so no state passes from one row to the next. MulDiv and
// NearestPlaceInside are static and are tested as plain arithmetic without a window.
class TstTForm : public QObject {
    Q_OBJECT

  private slots:
    void dialogFrameAndFixedSize();
    void opensAtStoredCorner_data();
    void opensAtStoredCorner();
    void opensWhollyOnTheScreen_data();
    void opensWhollyOnTheScreen();
    void nearestPlaceInside_data();
    void nearestPlaceInside();
    void colourAndFontReachTheControls();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();
    void tabOrderWraps_data();
    void tabOrderWraps();
    void activationFocusesFirstControl_data();
    void activationFocusesFirstControl();
    void mulDiv_data();
    void mulDiv();
    void scaleBy_data();
    void scaleBy();
    void loadedScalesOnlyWhenTextHeightDiffers_data();
    void loadedScalesOnlyWhenTextHeightDiffers();
    void docksPictures_data();
    void docksPictures();
    void redocksOnResize();
};

// The frame is judged by its window flags before showing, the fixed size by the limits and by an
// attempt to resize afterwards. CustomizeWindowHint switches off Qt's default decorations, so
// title, system menu and close button have to be asked for one by one, and the minimize and
// maximize buttons stay away just because they are not named.
void TstTForm::dialogFrameAndFixedSize() {
    SampleForm sample;
    sample.Loaded();
    const Qt::WindowFlags flags = sample.windowFlags();
    QVERIFY(sample.isWindow());
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // A plain window, not Qt::Dialog: windowType() masks out the hints and leaves the type alone.
    QCOMPARE(sample.windowType(), Qt::Window);

    QVERIFY(sample.ShowActive());
    QCOMPARE(sample.size(), QSize(240, 120));
    QCOMPARE(sample.minimumSize(), QSize(240, 120));
    QCOMPARE(sample.maximumSize(), QSize(240, 120));
    // With minimum and maximum both at 240 x 120, Qt clamps this request, so the size must come
    // back unchanged rather than as 400 x 300.
    sample.resize(400, 300);
    QCOMPARE(sample.size(), QSize(240, 120));
}

void TstTForm::opensAtStoredCorner_data() {
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("origin") << QPoint(0, 0);
    QTest::newRow("layout position") << QPoint(192, 114);
    QTest::newRow("odd numbers") << QPoint(333, 7);
}

// Left and Top are set before Loaded() and mean the corner of the whole frame. That is why
// frameGeometry() is compared and not geometry(), which starts inside the title bar and borders.
void TstTForm::opensAtStoredCorner() {
    QFETCH(QPoint, corner);
    SampleForm sample;
    sample.setLeft(corner.x());
    sample.setTop(corner.y());
    sample.Loaded();
    QVERIFY(sample.ShowActive());
    QCOMPARE(sample.frameGeometry().topLeft(), corner);
}

// In the tables below, an edge of the screen's available area rather than a position.
constexpr int kFarEdge = std::numeric_limits<int>::max();
// The two extremes of int cannot be mistaken for a real coordinate, so one column can hold both
// literal positions and edge marks: (kFarEdge, 100) asks for the right edge in x and exactly 100
// in y.
constexpr int kNearEdge = std::numeric_limits<int>::min();

void TstTForm::opensWhollyOnTheScreen_data() {
    QTest::addColumn<QPoint>("corner");
    // On the offscreen platform's screen of 800 x 800. Where the frame's corner ends up: kNearEdge
    // flush with the left or top edge of the screen's available area, kFarEdge with the right or
    // bottom edge.
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("past the right edge") << QPoint(700, 100) << QPoint(kFarEdge, 100);
    QTest::newRow("past the bottom edge") << QPoint(100, 750) << QPoint(100, kFarEdge);
    QTest::newRow("past both") << QPoint(790, 790) << QPoint(kFarEdge, kFarEdge);
    QTest::newRow("above and left") << QPoint(-30, -40) << QPoint(kNearEdge, kNearEdge);
    QTest::newRow("left and past the bottom") << QPoint(-5, 799) << QPoint(kNearEdge, kFarEdge);
}

// The expected corner is worked out from the frame and the available area found at run time, so
// the test does not depend on how thick the window's borders are.
void TstTForm::opensWhollyOnTheScreen() {
    QFETCH(QPoint, corner);
    QFETCH(QPoint, expected);
    SampleForm sample;
    sample.setLeft(corner.x());
    sample.setTop(corner.y());
    sample.Loaded();
    QVERIFY(sample.ShowActive());
    const QRect area = sample.screen()->availableGeometry();
    const QRect frame = sample.frameGeometry();
    const auto edge = [](int wanted, int nearEdge, int farEdge) {
        // Turns an edge mark into a coordinate and lets other values through. The farthest corner
        // is right - width + 1 because QRect::right() is the last pixel inside: with an area of 0
        // to 799 and a frame 240 wide, 799 - 240 + 1 = 560, and the frame covers 560 to 799.
        return wanted == kFarEdge ? farEdge : wanted == kNearEdge ? nearEdge : wanted;
    };
    QCOMPARE(frame.topLeft(),
             QPoint(edge(expected.x(), area.left(), area.right() - frame.width() + 1),
                    edge(expected.y(), area.top(), area.bottom() - frame.height() + 1)));
    // Implied by the corner just compared as long as the frame is no larger than the area; it also
    // catches a frame that is too big to fit.
    QVERIFY(area.contains(frame));
    // Moved away by the user, it stays where it is put.
    sample.move(corner);
    // The window system may report a move later, so the position is polled until it matches. The
    // target lies partly off the screen, which shows that the correction belongs to opening and
    // not to later moves.
    QTRY_COMPARE(sample.frameGeometry().topLeft(), corner);
}

// Frames are 403 x 330 unless a row is about size. On the 1024 x 768 area the last fitting corner
// is (1024 - 403, 768 - 330) = (621, 438). That corner must stay as it is, while 622 is pulled
// back by one pixel.
void TstTForm::nearestPlaceInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("fits") << QRect(349, 157, 403, 330) << screen << QPoint(349, 157);
    QTest::newRow("touches the corner") << QRect(621, 438, 403, 330) << screen << QPoint(621, 438);
    QTest::newRow("one pixel past the right")
        << QRect(622, 157, 403, 330) << screen << QPoint(621, 157);
    QTest::newRow("past the bottom right")
        << QRect(698, 600, 403, 330) << screen << QPoint(621, 438);
    QTest::newRow("above and left") << QRect(-10, -3, 403, 330) << screen << QPoint(0, 0);
    // A frame that cannot fit is lined up with the near edge, so its left or top part stays
    // visible. The axes are handled apart: 1100 exceeds 1024 and gives x = 0, while y = 100 fits
    // and is kept.
    QTest::newRow("wider than the area") << QRect(100, 100, 1100, 330) << screen << QPoint(0, 100);
    QTest::newRow("larger than the area") << QRect(100, 100, 1100, 800) << screen << QPoint(0, 0);
    // A second screen, and a panel along the top.
    QTest::newRow("area not at the origin")
        << QRect(2000, 10, 403, 330) << QRect(1024, 30, 1280, 994) << QPoint(1901, 30);
    QTest::newRow("left of the area")
        << QRect(349, 157, 403, 330) << QRect(1024, 0, 1280, 1024) << QPoint(1024, 157);
}

void TstTForm::nearestPlaceInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(TForm::NearestPlaceInside(frame, area), place);
}

// Colour and font are set on the form alone, and the controls must pick the font up by
// inheritance. A font height of -16 has to arrive as a pixel size of 16.
void TstTForm::colourAndFontReachTheControls() {
    SampleForm sample;
    sample.setColor(clYellow);
    sample.setFontName(QStringLiteral("MS Sans Serif"));
    sample.setFontHeight(-16);
    sample.setFontBold(true);
    QVERIFY(sample.ShowActive());

    const QImage picture = sample.grab().toImage();
    // The colour is read from a rendered picture, so it must really be painted and not just
    // stored. The point is expected to be bare window, near the left edge; a control placed there
    // would break the check.
    QCOMPARE(Pixel(picture, 2, 100), QColor(255, 255, 0).name());
    // The cast gives both list entries the type QWidget*, without which the loop's list type could
    // not be deduced.
    for (QWidget* control : {static_cast<QWidget*>(sample.first), sample.Control(2)}) {
        QCOMPARE(control->font().pixelSize(), 16);
        QVERIFY(control->font().bold());
    }
}

void TstTForm::enterAndEscapeDoNothing_data() {
    QTest::addColumn<int>("focusIndex");
    QTest::addColumn<int>("key");

    QTest::newRow("Escape in an edit") << 0 << int(Qt::Key_Escape);
    QTest::newRow("Return in an edit") << 0 << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in an edit") << 1 << int(Qt::Key_Enter);
    QTest::newRow("Escape on the button") << 2 << int(Qt::Key_Escape);
}

// The dialog habits of Qt, where Escape closes the window and Return presses a default button,
// must be absent. Hence the checks that the window is still visible, the button was not clicked,
// the focus did not move and the texts did not change.
void TstTForm::enterAndEscapeDoNothing() {
    QFETCH(int, focusIndex);
    QFETCH(int, key);

    SampleForm sample;
    sample.Loaded();
    QVERIFY(sample.ShowActive());
    QSignalSpy clicks(sample.button, &QAbstractButton::clicked);
    QWidget* control = sample.Control(focusIndex);
    control->setFocus();
    // The key goes to the window and not to the control, so Qt's own routing picks the focused
    // widget as the receiver, as it does for a real key press.
    QTest::keyClick(sample.windowHandle(), static_cast<Qt::Key>(key));

    QVERIFY(sample.isVisible());
    QCOMPARE(clicks.count(), 0);
    QVERIFY(control->hasFocus());
    QCOMPARE(sample.first->text(), QStringLiteral("111"));
    QCOMPARE(sample.second->text(), QStringLiteral("222"));
}

// Indexes are those of Control(): 0 and 1 are the edits and 2 is the button. The rows cover each
// forward step, the wrap at both ends and one ordinary step back.
void TstTForm::tabOrderWraps_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("to");

    QTest::newRow("first to second") << 0 << false << 1;
    QTest::newRow("second to button") << 1 << false << 2;
    QTest::newRow("button wraps to first") << 2 << false << 0;
    QTest::newRow("first wraps back to button") << 0 << true << 2;
    QTest::newRow("button back to second") << 2 << true << 1;
}

void TstTForm::tabOrderWraps() {
    QFETCH(int, from);
    QFETCH(bool, back);
    QFETCH(int, to);

    SampleForm sample;
    sample.Loaded();
    QVERIFY(sample.ShowActive());
    sample.Control(from)->setFocus();
    // Qt reports Shift+Tab as Key_Backtab together with the Shift modifier, so going back needs
    // both; a plain Key_Tab would go forward.
    QTest::keyClick(sample.windowHandle(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), sample.Control(to));
}

void TstTForm::activationFocusesFirstControl_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("selected");

    QTest::newRow("an edit first") << ""
                                   << "first"
                                   << "111";
    QTest::newRow("first edit disabled") << "disable first"
                                         << "second"
                                         << "222";
    QTest::newRow("button made first") << "button first"
                                       << "button"
                                       << "";
}

// Focus on opening goes to the first control in the tab order that can take it, and an edit
// reached this way has its whole text selected.
void TstTForm::activationFocusesFirstControl() {
    QFETCH(QString, setup);
    QFETCH(QString, focused);
    QFETCH(QString, selected);

    SampleForm sample(setup == "button first" ? SampleForm::ButtonFirst : SampleForm::EditsFirst);
    // Disabled before Loaded() and before showing, since the choice of the focused control is made
    // when the window is activated.
    if (setup == "disable first") {
        sample.first->setEnabled(false);
    }
    sample.Loaded();
    // No control may hold the focus yet; otherwise the checks below could pass without activation
    // doing anything.
    QCOMPARE(sample.focusWidget(), nullptr);
    QVERIFY(sample.ShowActive());

    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // A selection is compared just when an edit has the focus; for the button the cast gives null
    // and the focus check above is the whole test.
    if (auto* edit = qobject_cast<TRzEdit*>(QApplication::focusWidget())) {
        QCOMPARE(edit->selectedText(), selected);
    }
}

// The result is a * numerator / denominator, rounded to the nearest whole number: 75 * 16 / 13 =
// 92.3 gives 92 and 85 * 16 / 13 = 104.6 gives 105.
void TstTForm::mulDiv_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("result");

    QTest::newRow("exact") << 26 << 16 << 13 << 32;
    QTest::newRow("rounds down") << 75 << 16 << 13 << 92;
    QTest::newRow("rounds up") << 85 << 16 << 13 << 105;
    // Halves move away from zero on both sides, 3.5 to 4 and -3.5 to -4. Adding one half and
    // cutting off would turn -3.5 into -3.
    QTest::newRow("half away from zero") << 7 << 1 << 2 << 4;
    QTest::newRow("negative half away from zero") << -7 << 1 << 2 << -4;
    QTest::newRow("negative height") << -11 << 16 << 13 << -14;
    QTest::newRow("negative denominator") << 7 << 1 << -2 << -4;
    // The product is 10^12 and does not fit in 32 bits, though the quotient does, so the
    // multiplication has to be done in a wider type.
    QTest::newRow("product beyond int") << 1000000 << 1000000 << 1000 << 1000000000;
    QTest::newRow("zero denominator keeps the value") << 42 << 3 << 0 << 42;
}

void TstTForm::mulDiv() {
    QFETCH(int, a);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, result);
    QCOMPARE(TForm::MulDiv(a, numerator, denominator), result);
}

void TstTForm::scaleBy_data() {
    QTest::addColumn<int>("measured");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("child");
    QTest::addColumn<int>("childFont");
    QTest::addColumn<int>("formFont");

    // The child starts at (10, 20, 75, 25) with an 11 px font of its own; the window font
    // is 11 px and the client area 321 x 200. Edges are scaled, widths follow from them.
    QTest::newRow("same height") << 13 << 13 << QSize(321, 200) << QRect(10, 20, 75, 25) << 11
                                 << 11;
    // The child's right edge is 10 + 75 = 85, which becomes 105, and its left edge 10 becomes 12,
    // so the width is 93. Scaling the width directly would give 75 * 16 / 13 = 92. In the same way
    // the height is 55 - 25 = 30 and not 31. Scaling edges keeps controls that touch each other
    // touching.
    QTest::newRow("16 for 13") << 16 << 13 << QSize(395, 246) << QRect(12, 25, 93, 30) << 14 << 14;
    QTest::newRow("15 for 13") << 15 << 13 << QSize(370, 231) << QRect(12, 23, 86, 29) << 13 << 13;
    QTest::newRow("double") << 26 << 13 << QSize(642, 400) << QRect(20, 40, 150, 50) << 22 << 22;
    // Halves round up here: 321 becomes 160.5 and then 161, and the child spans 5 to 43 (from
    // 42.5), a width of 38. The 11 px font becomes 6.
    QTest::newRow("half") << 10 << 20 << QSize(161, 100) << QRect(5, 10, 38, 13) << 6 << 6;
}

void TstTForm::scaleBy() {
    QFETCH(int, measured);
    QFETCH(int, stored);
    QFETCH(QSize, client);
    QFETCH(QRect, child);
    QFETCH(int, childFont);
    QFETCH(int, formFont);

    TForm form;
    form.setFontHeight(-11);
    form.setClientWidth(321);
    form.setClientHeight(200);
    // Two children in the same place, one with a font set on it and one without. They must end
    // with the same geometry, but their fonts reach the new size by different routes.
    auto* own = new QWidget(&form);
    own->setGeometry(10, 20, 75, 25);
    QFont font = own->font();
    // An explicit size stops inheritance, so ScaleBy has to scale this font itself; the window's
    // new font no longer reaches it.
    font.setPixelSize(11);
    own->setFont(font);
    auto* inheriting = new TRzEdit(&form);
    inheriting->setGeometry(10, 20, 75, 25);

    form.ScaleBy(measured, stored);

    QCOMPARE(form.size(), client);
    QCOMPARE(own->geometry(), child);
    QCOMPARE(inheriting->geometry(), child);
    QCOMPARE(own->font().pixelSize(), childFont);
    QCOMPARE(form.font().pixelSize(), formFont);
    // Inherited fonts follow the window font and are not scaled a second time.
    QCOMPARE(inheriting->font().pixelSize(), formFont);
}

void TstTForm::loadedScalesOnlyWhenTextHeightDiffers_data() {
    QTest::addColumn<int>("storedFactor");  // the stored height as a multiple of the measured
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("child");

    QTest::newRow("stored height is the measured one")
        << 1 << QSize(200, 100) << QRect(10, 20, 40, 30);
    QTest::newRow("stored height twice the measured one")
        << 2 << QSize(100, 50) << QRect(5, 10, 20, 15);
}

// The stored height is built as a multiple of the measured one because the measured height depends
// on the fonts of the machine. Factor 2 gives the ratio measured / (2 * measured), so client area,
// child and fixed size must all come out halved.
void TstTForm::loadedScalesOnlyWhenTextHeightDiffers() {
    QFETCH(int, storedFactor);
    QFETCH(QSize, client);
    QFETCH(QRect, child);

    TForm form;
    form.setClientWidth(200);
    form.setClientHeight(100);
    auto* edit = new TRzEdit(&form);
    edit->setGeometry(10, 20, 40, 30);
    const int measured = form.MeasuredTextHeight();
    QVERIFY(measured > 0);
    // Has to be set before Loaded(), which compares it with the measured height and scales once.
    form.setTextHeight(measured * storedFactor);
    form.Loaded();

    QCOMPARE(form.size(), client);
    QCOMPARE(form.minimumSize(), client);
    QCOMPARE(form.maximumSize(), client);
    QCOMPARE(edit->geometry(), child);
}

void TstTForm::docksPictures_data() {
    QTest::addColumn<QList<int>>("topHeights");
    QTest::addColumn<bool>("withClient");

    QTest::newRow("one band and the rest") << QList<int>{30} << true;
    QTest::newRow("two bands stacked and the rest") << QList<int>{30, 20} << true;
    QTest::newRow("a band alone") << QList<int>{45} << false;
}

// Bands are docked at the top in the order they were created, each keeping its height and taking
// the full width; the picture with alClient gets what is left. With bands of 30 and 20 their tops
// are 0 and 30, and the rest is (0, 50, 200, 100).
void TstTForm::docksPictures() {
    QFETCH(QList<int>, topHeights);
    QFETCH(bool, withClient);

    TForm form;
    form.setClientWidth(200);
    form.setClientHeight(150);
    // A child without an alignment, which docking must leave where it is.
    auto* loose = new QWidget(&form);
    loose->setGeometry(50, 60, 10, 10);
    QList<TImage*> bands;
    TImage* rest = nullptr;
    if (withClient) {
        // Created first, yet docked after the bands.
        rest = new TImage(&form);
        rest->setAlign(alClient);
        rest->setGeometry(3, 3, 5, 5);
    }
    for (int height : topHeights) {
        auto* band = new TImage(&form);
        band->setAlign(alTop);
        // The position and width are deliberately wrong and must be replaced; the height is the
        // one value that docking keeps.
        band->setGeometry(7, 90, 20, height);
        bands.append(band);
    }
    form.Loaded();

    int top = 0;
    for (TImage* band : bands) {
        QCOMPARE(band->geometry(), QRect(0, top, 200, band->height()));
        top += band->height();
    }
    // The loop above takes each band's height from the band itself and would accept a wrong one;
    // the sum ties the heights to those in the row.
    QCOMPARE(top, std::accumulate(topHeights.begin(), topHeights.end(), 0));
    if (rest != nullptr) {
        QCOMPARE(rest->geometry(), QRect(0, top, 200, 150 - top));
    }
    QCOMPARE(loose->geometry(), QRect(50, 60, 10, 10));
}

// Docking has to follow later changes of size: the band keeps its 30 pixels and widens to 300, and
// the rest shrinks to 100 - 30 = 70.
void TstTForm::redocksOnResize() {
    TForm form;
    form.setClientWidth(200);
    form.setClientHeight(150);
    auto* band = new TImage(&form);
    band->setAlign(alTop);
    band->resize(10, 30);
    auto* rest = new TImage(&form);
    rest->setAlign(alClient);
    form.Loaded();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Loaded() has fixed the size, so a plain resize() would be clamped; setFixedSize() moves the
    // limits along with it. The comparisons follow without a turn of the event loop, so docking
    // must happen during the resize itself.
    form.setFixedSize(300, 100);
    QCOMPARE(band->geometry(), QRect(0, 0, 300, 30));
    QCOMPARE(rest->geometry(), QRect(0, 30, 300, 70));
}

// Creates the QApplication that widgets need and runs the slots. As the Q_OBJECT class is defined
// in this source file, its generated moc code has to be included below, or the program would not
// link.
QTEST_MAIN(TstTForm)
#include "tst_tform.moc"
