// The calculator window driven as a user would: real keys, clicks and message boxes.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/colors.h"
#include "platform/tapplication.h"
#include "platform/timage.h"
#include "platform/tjpegimage.h"
#include "platform/tlabel.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "window/form1.h"

#include "common/box_closing.h"
#include "common/box_watch.h"
#include "common/results.h"
#include "common/typing.h"

#include "active_form_test.h"
#include "ground.h"
#include "window_test_main.h"

namespace {

// What a watched action did with the message box. The texts and the centre are copied while the
// box is open, so a test can check them after it has closed; if no box opened, shown stays false
// and the other fields keep their defaults.
struct BoxSeen {
    bool shown = false;
    QString title;
    QString text;
    QPoint centre;
    bool windowTookInput = false;
};

// Runs `action`; if it opens the message box, records it, lets `whileOpen` act, and closes the
// box with `close`.
std::shared_ptr<BoxSeen> RunWatchingForBox(
    const std::function<void()>& action,
    const std::function<void(QMessageBox*)>& close =
        [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
    const std::function<void()>& whileOpen = {}) {
    // The record is held by a shared pointer, and the callback captures its own copy of it, so the
    // record lives as long as either the callback or the caller needs it.
    auto seen = std::make_shared<BoxSeen>();
    // The return value tells whether a box opened. The callback runs inside the action, since the
    // click that opens a modal box does not return until the box is closed.
    seen->shown = WhileBoxOpen(action, [seen, close, whileOpen](QMessageBox* box) {
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->centre = box->frameGeometry().center();
        if (whileOpen)
            whileOpen();
        // Closing comes last: the title, text and position are read, and whileOpen acts, while the
        // box is still up. A close function that left the box open would keep the action from
        // returning.
        close(box);
    });
    return seen;
}

// Replaces the content of a field by key events, as a user would. The explicit Delete matters for
// an empty text: with nothing typed over the selection, the old draw would otherwise stay in the
// field.
void TypeDraw(TRzEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
}

}  // namespace

// Each test, and each data row, gets a fresh window from the base class's init(), so the expected
// values can start from the stored state: draws 080 and 043, results 8, 9 and 25. No test may rely
// on what another left behind. A press with the stored draws turns the results into 0, 3 and 19,
// which many tests use as the sign that a calculation took place.
class TestForm1 : public ActiveFormTest {
    Q_OBJECT

  private slots:
    void startsAsStored();
    void firstPressGivesTheWorkedResult();
    // Qt Test pairs a slot with its table by the _data suffix, so the two names must be changed
    // together.
    void drawsTypedIntoTheFields_data();
    void drawsTypedIntoTheFields();
    void badDrawShowsTheBoxAndKeepsResults_data();
    void badDrawShowsTheBoxAndKeepsResults();
    void fieldsTakeAtMostThreeCharacters();
    void keysThatCalculateAndKeysThatDoNot();
    void tabCyclesThroughFieldsAndButton();
    void boxClosesEveryWay_data();
    void boxClosesEveryWay();
    void boxBlocksTheWindowAndOpensCentred();
    void resultLabelsKeepTheirLeftEdge();
    void picturesAndDigitsArePainted();
    void qtKeepsTheDesktopFont();
};

void TestForm1::startsAsStored() {
    TForm1& form = *form_;
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(349, 157));
    QCOMPARE(form.size(), QSize(399, 301));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.windowTitle(), QStringLiteral("墨算金银胆"));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.s2->text(), QStringLiteral("080"));
    QCOMPARE(form.s1->text(), QStringLiteral("043"));
    QCOMPARE(Results(form), (QStringList{"8", "9", "25"}));
    QCOMPARE(QApplication::focusWidget(), form.s1);
    // The whole draw is selected at the start, so the first digit typed replaces it.
    QCOMPARE(form.s1->selectedText(), QStringLiteral("043"));
    QCOMPARE(form.RzButton1->text(), QStringLiteral("计  算"));
    QCOMPARE(form.Image1->geometry(), QRect(0, 0, 399, 80));
    // The second picture begins where the first ends, at y = 80, and 80 + 221 = 301 fills the
    // window's height.
    QCOMPARE(form.Image2->geometry(), QRect(0, 80, 399, 221));
}

// The stored results differ in all three places from the calculated ones (8, 9, 25 against 0, 3,
// 19), so a press that did nothing would fail here.
void TestForm1::firstPressGivesTheWorkedResult() {
    const auto seen =
        RunWatchingForBox([&] { QTest::mouseClick(form_->RzButton1, Qt::LeftButton); });
    QVERIFY(!seen->shown);
    QCOMPARE(Results(*form_), (QStringList{"0", "3", "19"}));
    // The handler leaves the fields and the focus alone.
    QCOMPARE(form_->s2->text(), QStringLiteral("080"));
    QCOMPARE(form_->s1->text(), QStringLiteral("043"));
    // The mouse click itself moves the focus from s1 to the button; the handler must not move it
    // on.
    QCOMPARE(QApplication::focusWidget(), form_->RzButton1);
}

// The results are compared as text, so a leading zero counts: the last row needs "08", not "8".
// The two fold rows differ by one in the middle digit, 559 against 569, yet all three results
// change, from 4, 6, 35 to 5, 8, 46.
void TestForm1::drawsTypedIntoTheFields_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("swapped") << "043"
                             << "080" << QStringList{"0", "3", "19"};
    QTest::newRow("zeros") << "000"
                           << "000" << QStringList{"0", "2", "19"};
    QTest::newRow("nines") << "999"
                           << "999" << QStringList{"4", "8", "35"};
    QTest::newRow("below the fold jump") << "559"
                                         << "000" << QStringList{"4", "6", "35"};
    QTest::newRow("above the fold jump") << "569"
                                         << "000" << QStringList{"5", "8", "46"};
    QTest::newRow("gold nine") << "001"
                               << "044" << QStringList{"9", "2", "08"};
}

void TestForm1::drawsTypedIntoTheFields() {
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QFETCH(QStringList, results);
    // The previous draw belongs in s2 and the current one in s1, although s1 comes first in the
    // tab order.
    TypeDraw(form_->s2, previous);
    TypeDraw(form_->s1, current);
    const auto seen =
        RunWatchingForBox([&] { QTest::mouseClick(form_->RzButton1, Qt::LeftButton); });
    QVERIFY(!seen->shown);
    QCOMPARE(Results(*form_), results);
}

void TestForm1::badDrawShowsTheBoxAndKeepsResults_data() {
    QTest::addColumn<bool>("inPrevious");
    QTest::addColumn<QString>("draw");
    // Two entries are too short; the others have three characters, so a length check alone would
    // let them through. The ones with a blank or a plus sign would also pass a lenient number
    // parser, which reads them as 12, and the full-width digit would pass a test for Unicode
    // digits.
    const QStringList bad{
        "", "12", "4a1", " 12", "12 ", "+12", QStringLiteral("０12"), QStringLiteral("1二3")};
    // Every bad draw is tried in both fields, 2 x 8 = 16 rows, while the other field keeps its
    // valid stored draw.
    for (const bool inPrevious : {false, true}) {
        for (const QString& draw : bad) {
            const QByteArray name = (inPrevious ? "previous '" : "current '") + draw.toUtf8() + "'";
            QTest::newRow(name.constData()) << inPrevious << draw;
        }
    }
}

void TestForm1::badDrawShowsTheBoxAndKeepsResults() {
    QFETCH(bool, inPrevious);
    QFETCH(QString, draw);
    TRzEdit* field = inPrevious ? form_->s2 : form_->s1;
    TypeDraw(field, draw);
    // The field itself must accept the bad text unchanged; otherwise the press below would be
    // testing some other draw.
    QCOMPARE(field->text(), draw);
    const auto seen =
        RunWatchingForBox([&] { QTest::mouseClick(form_->RzButton1, Qt::LeftButton); });
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QStringLiteral("老兄，你挺能闹呀！请先正确填写开奖号码：）"));
    QCOMPARE(seen->title, Application->Title());
    QCOMPARE(Results(*form_), (QStringList{"8", "9", "25"}));
    QCOMPARE(field->text(), draw);

    // A good press afterwards still works, and a bad one then keeps its results.
    TypeDraw(field, inPrevious ? "080" : "043");
    // The field has its stored draw back, so this press must give the same 0, 3, 19 as a first
    // press. No box is expected, and the results show whether the calculation ran.
    RunWatchingForBox([&] { QTest::mouseClick(form_->RzButton1, Qt::LeftButton); });
    QCOMPARE(Results(*form_), (QStringList{"0", "3", "19"}));
    TypeDraw(field, draw);
    QVERIFY(RunWatchingForBox([&] { QTest::mouseClick(form_->RzButton1, Qt::LeftButton); })->shown);
    // The results kept are those of the last good press, not the 8, 9, 25 the window started with.
    QCOMPARE(Results(*form_), (QStringList{"0", "3", "19"}));
}

void TestForm1::fieldsTakeAtMostThreeCharacters() {
    for (TRzEdit* field : {form_->s1, form_->s2}) {
        TypeDraw(field, "1234");
        QCOMPARE(field->text(), QStringLiteral("123"));
        field->selectAll();
        // The field is emptied before pasting, because one that already holds three characters has
        // no room for more. The limit must cut the pasted 98765 to 987 just as it cuts typed keys.
        QTest::keyClick(field, Qt::Key_Delete);
        QGuiApplication::clipboard()->setText("98765");
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("987"));
    }
}

void TestForm1::keysThatCalculateAndKeysThatDoNot() {
    // Enter and Escape in a field: nothing happens, the window stays.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        const auto seen = RunWatchingForBox([&] { QTest::keyClick(form_->s1, key); });
        QVERIFY(!seen->shown);
        QCOMPARE(Results(*form_), (QStringList{"8", "9", "25"}));
        QVERIFY(form_->isVisible());
    }
    // Tab twice reaches the button; Enter calculates.
    QTest::keyClick(form_->s1, Qt::Key_Tab);
    QTest::keyClick(form_->s2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->RzButton1);
    QTest::keyClick(form_->RzButton1, Qt::Key_Return);
    QCOMPARE(Results(*form_), (QStringList{"0", "3", "19"}));

    // Space calculates when released, not when pressed.
    TypeDraw(form_->s1, "999");
    TypeDraw(form_->s2, "999");
    // TypeDraw left the focus in s2, so it has to go back to the button before the space bar is
    // tried.
    form_->RzButton1->setFocus(Qt::TabFocusReason);
    QTest::keyPress(form_->RzButton1, Qt::Key_Space);
    // Both draws are already 999 here, so the old 0, 3, 19 show that the press alone did not
    // calculate; the release then brings 4, 8, 35.
    QCOMPARE(Results(*form_), (QStringList{"0", "3", "19"}));
    QTest::keyRelease(form_->RzButton1, Qt::Key_Space);
    QCOMPARE(Results(*form_), (QStringList{"4", "8", "35"}));

    // Escape on the button neither calculates nor closes.
    TypeDraw(form_->s1, "000");
    form_->RzButton1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->RzButton1, Qt::Key_Escape);
    QCOMPARE(Results(*form_), (QStringList{"4", "8", "35"}));
    QVERIFY(form_->isVisible());
}

void TestForm1::tabCyclesThroughFieldsAndButton() {
    const QList<QWidget*> order{form_->s1, form_->s2, form_->RzButton1};
    // The window starts with the focus on s1, index 0, so step 1 lands on index 1 (s2), step 2 on
    // the button and step 3 on s1 again. Six steps make two rounds and end on s1, where the
    // backward loop must begin.
    for (int step = 1; step <= 6; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[step % 3]);
    }
    for (int step = 1; step <= 6; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Backwards, step 1 gives (6 - 1) % 3 = 2, the button, and step 2 gives 1, s2. Counting
        // down from 6 keeps the left side from going negative, which would make the remainder an
        // invalid index.
        QCOMPARE(QApplication::focusWidget(), order[(6 - step) % 3]);
    }
}

void TestForm1::boxClosesEveryWay_data() {
    QTest::addColumn<BoxClosing>("way");
    QTest::newRow("Enter") << BoxClosing::Enter;
    QTest::newRow("Escape") << BoxClosing::Escape;
    QTest::newRow("click on OK") << BoxClosing::ClickOnOk;
    QTest::newRow("close box") << BoxClosing::CloseBox;
}

void TestForm1::boxClosesEveryWay() {
    QFETCH(BoxClosing, way);
    TypeDraw(form_->s1, "4a1");
    const auto close = [way](QMessageBox* box) { CloseBox(box, way); };
    const auto seen =
        RunWatchingForBox([&] { QTest::mouseClick(form_->RzButton1, Qt::LeftButton); }, close);
    QVERIFY(seen->shown);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The window system may hand activation back a little after the box has closed, so this
    // retries instead of checking once.
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
}

void TestForm1::boxBlocksTheWindowAndOpensCentred() {
    // Moved to the corner, the window has its centre far from the screen's on an ordinary screen,
    // so a box centred on its parent would not pass for one centred on the screen.
    form_->move(20, 30);
    TypeDraw(form_->s1, "12");
    // The spy counts the click that opens the box as well, so exactly one click at the end means
    // that the second, sent while the box was open, was blocked.
    QSignalSpy clicks(form_->RzButton1, &QAbstractButton::clicked);
    const auto seen =
        RunWatchingForBox([&] { QTest::mouseClick(form_->RzButton1, Qt::LeftButton); },
                          [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
                          [&] {
                              // Should the window wrongly take the click, a second box would open:
                              // close it.
                              QTimer::singleShot(200, [] {
                                  if (auto* nested = QApplication::activeModalWidget())
                                      nested->close();
                              });
                              // Input goes through the window, as the system delivers it, so
                              // modality applies.
                              const QPoint button = form_->RzButton1->geometry().center();
                              // A button's geometry is relative to its parent; it serves as a
                              // position in the window because the button stands directly on the
                              // form.
                              QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, button);
                          });
    QVERIFY(seen->shown);
    QCOMPARE(clicks.count(), 1);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The Manhattan length adds the offsets of both axes: one pixel off in x and one in y still
    // passes, three in one direction does not. This leaves room for rounding when a size is even.
    QVERIFY2(
        (seen->centre - screenCentre).manhattanLength() <= 2,
        qPrintable(QStringLiteral("box centre %1,%2").arg(seen->centre.x()).arg(seen->centre.y())));
}

void TestForm1::resultLabelsKeepTheirLeftEdge() {
    // Read before the press, while a3 still shows "25", to be compared with its width for "19".
    const int a3Width = form_->a3->width();
    TypeDraw(form_->s1, "043");
    QTest::mouseClick(form_->RzButton1, Qt::LeftButton);
    QCOMPARE(form_->a1->x(), 64);
    QCOMPARE(form_->a2->x(), 112);
    QCOMPARE(form_->a3->x(), 160);
    QCOMPARE(form_->a3->width(), a3Width);  // "25" and "19" are both two digits
    form_->a3->setCaption("0");
    const int oneDigit = form_->a3->width();
    form_->a3->setCaption("19");
    // The label grows and shrinks at its right edge alone: x stays at 160 although the width has
    // changed twice.
    QCOMPARE(form_->a3->x(), 160);
    QVERIFY(form_->a3->width() > oneDigit);
}

void TestForm1::picturesAndDigitsArePainted() {
    TForm1& form = *form_;
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A grab is measured in device pixels, so this also fails at a scale factor other than 1,
    // where the pixel-by-pixel comparison below would not line up.
    QCOMPARE(shown.size(), QSize(399, 301));
    const QImage ground = ExpectedGround();

    QList<QRect> covered;
    // The picture controls are children too, but are left out of the covered areas on purpose:
    // their pixels are the ones to be compared.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (qobject_cast<TLabel*>(control) || qobject_cast<TRzEdit*>(control) ||
            qobject_cast<TRzButton*>(control))
            covered << control->geometry();
    }
    // Everywhere no control stands, the pictures show as they are, unscaled and unmoved.
    int mismatches = 0;
    for (int y = 0; y < 301; ++y) {
        for (int x = 0; x < 399; ++x) {
            const QPoint at(x, y);
            const bool underControl = std::any_of(
                covered.begin(), covered.end(), [&](const QRect& box) { return box.contains(at); });
            // Each channel may differ by 2, so 100 against 102 still counts as the same and 103
            // does not.
            if (!underControl && !Near(shown.pixel(at), ground.pixel(at), 2))
                ++mismatches;
        }
    }
    QCOMPARE(mismatches, 0);

    // Each transparent label lets the picture show around its characters, and its characters
    // are drawn in its colour.
    for (TLabel* label : form.findChildren<TLabel*>()) {
        const QRect box = label->geometry();
        const QRgb colour = ColorToQColor(label->FontColor()).rgb();
        int pictureShows = 0;
        int inColour = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=
        // and not <.
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (Near(shown.pixel(x, y), ground.pixel(x, y), 2))
                    ++pictureShows;
                // A wider tolerance than for the picture, as smoothing blends the characters with
                // what is behind them. The two counts are independent: a pixel may count in both
                // where the ground is close to the label's colour.
                if (Near(shown.pixel(x, y), colour, 8))
                    ++inColour;
            }
        }
        const int area = box.width() * box.height();
        // More than half of the label must match the picture, and the next check wants at least
        // one pixel that does not. For a label of 20 x 10 that means 101 to 199 matching pixels:
        // an opaque background fails the first check, missing text the second.
        QVERIFY2(pictureShows * 2 > area, qPrintable(label->objectName()));
        QVERIFY2(pictureShows < area, qPrintable(label->objectName()));
        // Thin 11-pixel strokes are all edge, smoothed into the ground; larger ones have a core.
        if (label->font().pixelSize() >= 16)
            QVERIFY2(inColour >= 8, qPrintable(label->objectName()));
    }
}

// No set-up is needed: init() has already made and shown the window by the time this runs, so the
// default font is read after the form's construction.
void TestForm1::qtKeepsTheDesktopFont() {
    // The window is made with its own font as Qt's default; the desktop's comes back after it,
    // for the message box and the context menus.
    QCOMPARE(QGuiApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

WINDOW_TEST_MAIN(TestForm1)

#include "tst_form1.moc"
