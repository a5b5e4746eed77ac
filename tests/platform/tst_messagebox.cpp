// The message box, opened for real and answered through the box found as the modal widget.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/messagebox.h"

#include "common/box_watch.h"
#include "common/sample_form.h"

namespace {

// Looks the label up by the object name Qt gives it inside QMessageBox. That name is internal to
// Qt, so null is possible and both callers check for it first.
QLabel* TextLabel(QMessageBox* box) {
    return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

// Shows `text` and runs `inspect` once the box is up and active. Whatever `inspect` leaves
// open is closed afterwards, so a failed check cannot leave the test waiting on the box.
// Returns whether `inspect` was reached with a box.
bool WhileShown(const QString& text, const std::function<void(QMessageBox*)>& inspect) {
    // Stays false when no box came up and also when the box never became active. In both cases the
    // checks in `inspect` did not run, so each test must verify the result or it would pass
    // without having looked at anything.
    bool reached = false;
    WhileBoxOpen([&text] { ShowMessage(text); },
                 [&](QMessageBox* box) {
                     // A box with a parent counts as active with its parent; wait for its own
                     // activation.
                     reached =
                         QTest::qWaitFor([box] { return QApplication::activeWindow() == box; });
                     // The wait above gives up after its default timeout. Inspecting an inactive
                     // box would only give misleading failures, since focus and key presses depend
                     // on activation.
                     if (reached) {
                         inspect(box);
                     }
                 });
    return reached;
}

}  // namespace

// Each test shows a sample form as the calling window, opens a message over it through WhileShown
// and examines the box in a lambda. A QVERIFY or QCOMPARE that fails there is recorded but returns
// from the lambda only, so the test function carries on with its own checks. Results needed after
// the box is gone travel out through captured locals.
class TstMessageBox : public QObject {
    Q_OBJECT

  private slots:
    void showsPlainTextWithOneOkButton_data();
    void showsPlainTextWithOneOkButton();
    void wrapsAtHalfTheScreen_data();
    void wrapsAtHalfTheScreen();
    void closedBy_data();
    void closedBy();
    void blocksTheCallingWindow();
    void centredOnTheScreen_data();
    void centredOnTheScreen();
    void minimisedBoxTakesItsOwnerAlong();
};

void TstMessageBox::showsPlainTextWithOneOkButton_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "1234";
    QTest::newRow("Chinese") << "请输入三位数字";
    // QLabel's automatic format detection would take this for rich text and swallow the tags, so
    // this row depends on the plain text format checked in the test.
    QTest::newRow("markup and ampersand shown as written") << "<b>x</b> & y";
    QTest::newRow("two lines") << "第一行\n第二行";
}

void TstMessageBox::showsPlainTextWithOneOkButton() {
    QFETCH(QString, text);
    LoadedSampleForm caller(SampleForm::ButtonFirst);
    QVERIFY(caller.ShowActive());

    const bool reached = WhileShown(text, [&](QMessageBox* box) {
        QCOMPARE(box->windowTitle(), QCoreApplication::applicationName());
        QCOMPARE(box->text(), text);
        QLabel* label = TextLabel(box);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Compares with the font registered for the QMessageBox class, which a platform theme may
        // set apart from the general application font.
        QCOMPARE(label->font(), QApplication::font("QMessageBox"));

        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QVERIFY(box->iconPixmap().isNull());
        auto* iconLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        // A hidden icon label is as good as none: only an icon the user could see counts as a
        // failure.
        QVERIFY(iconLabel == nullptr || !iconLabel->isVisible());

        const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("OK"));
        QVERIFY(buttons.first()->isVisible());
        // With a single button, the same one has to answer both Return and Escape; closedBy
        // presses the actual keys.
        QCOMPARE(box->defaultButton(), buttons.first());
        QCOMPARE(box->escapeButton(), buttons.first());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        // There is a focus widget only while a window of the application is active, which
        // WhileShown has waited for.
        QCOMPARE(QApplication::focusWidget(), buttons.first());
    });
    QVERIFY(reached);
}

void TstMessageBox::wrapsAtHalfTheScreen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("short") << "号码不对" << false;
    // A run of 200 equal characters without a space can only wrap between characters, while the
    // next row, 40 times 12 characters, can wrap at its spaces. At 12 pixels a character, this row
    // would need 2400 pixels on one line, far over the 960 that are half of a 1920 pixel screen.
    QTest::newRow("long Chinese") << QString(200, QChar(0x91D1)) << true;
    QTest::newRow("long words") << QStringLiteral("gold silver ").repeated(40) << true;
}

void TstMessageBox::wrapsAtHalfTheScreen() {
    QFETCH(QString, text);
    QFETCH(bool, wrapped);
    LoadedSampleForm caller(SampleForm::ButtonFirst);
    QVERIFY(caller.ShowActive());

    // Integer division of the area left free by task bars and panels: 1365 gives 682. Wrapped
    // labels are compared with this for equality, so the rounding matters.
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    const bool reached = WhileShown(text, [&](QMessageBox* box) {
        QLabel* label = TextLabel(box);
        QVERIFY(label != nullptr);
        const int lineHeight = label->fontMetrics().height();
        QVERIFY(label->width() <= half);
        QVERIFY(box->frameGeometry().width() <= QGuiApplication::primaryScreen()->size().width());
        if (wrapped) {
            QCOMPARE(label->width(), half);
            QVERIFY(label->height() >= 2 * lineHeight);
            // The label must be tall enough for all the lines its text needs at this width, or the
            // last ones would be cut off.
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        } else {
            QVERIFY(label->width() < half);
            QVERIFY(label->height() < 2 * lineHeight);
        }
    });
    QVERIFY(reached);
}

void TstMessageBox::closedBy_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Return") << "return";
    QTest::newRow("keypad Enter") << "enter";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("click on OK") << "click";
    QTest::newRow("close box") << "close";
}

void TstMessageBox::closedBy() {
    QFETCH(QString, how);
    LoadedSampleForm caller(SampleForm::ButtonFirst);
    QVERIFY(caller.ShowActive());

    bool closed = false;
    const bool reached = WhileShown(QStringLiteral("结果"), [&](QMessageBox* box) {
        // Input goes to the window, not to a chosen widget, so Qt itself routes keys to the focus
        // widget and clicks to whatever lies under the point.
        QWindow* window = box->windowHandle();
        if (how == "return") {
            QTest::keyClick(window, Qt::Key_Return);
        } else if (how == "enter") {
            QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (how == "escape") {
            QTest::keyClick(window, Qt::Key_Escape);
        } else if (how == "click") {
            auto* ok = box->findChild<QPushButton*>();
            QVERIFY(ok != nullptr);
            // The click position is relative to the window, so the centre of the button is first
            // mapped into the box's coordinates.
            QTest::mouseClick(window, Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
        } else if (how == "close") {
            // QMessageBox ignores a close request when it has no escape button, so this row also
            // depends on OK being one.
            box->close();
        }
        // Has to be seen here, while `inspect` still runs: WhileShown closes any box left open,
        // which would hide an answer that had no effect.
        closed = QTest::qWaitFor([box] { return !box->isVisible(); });
    });
    QVERIFY(reached);
    QVERIFY(closed);
    // The calling window is active again, with its focus where it was.
    QVERIFY(QTest::qWaitForWindowActive(&caller));
    QCOMPARE(QApplication::activeWindow(), &caller);
}

void TstMessageBox::blocksTheCallingWindow() {
    LoadedSampleForm caller(SampleForm::ButtonFirst);
    QVERIFY(caller.ShowActive());
    QSignalSpy clicks(caller.button, &QAbstractButton::clicked);
    const QPoint onButton = caller.button->mapTo(&caller, caller.button->rect().center());

    const bool reached = WhileShown(QStringLiteral("稍等"), [&](QMessageBox*) {
        QTest::mouseClick(caller.windowHandle(), Qt::LeftButton, {}, onButton);
        // Space presses a button that has the focus, so the keyboard is tried as well as the
        // mouse.
        QTest::keyClick(caller.windowHandle(), Qt::Key_Space);
        QCOMPARE(clicks.count(), 0);
    });
    QVERIFY(reached);
    // Counted again after the box has closed, in case input was only held back and delivered late.
    QCOMPARE(clicks.count(), 0);

    // The same click reaches the button once the box is gone.
    QVERIFY(QTest::qWaitForWindowActive(&caller));
    // Proves that the point really lies on the button; a wrong point would also have given zero
    // clicks above.
    QTest::mouseClick(caller.windowHandle(), Qt::LeftButton, {}, onButton);
    QCOMPARE(clicks.count(), 1);
}

void TstMessageBox::centredOnTheScreen_data() {
    QTest::addColumn<QPoint>("callerCorner");
    QTest::newRow("top left") << QPoint(0, 0);
    QTest::newRow("moved right and down") << QPoint(420, 390);
    QTest::newRow("layout position") << QPoint(192, 114);
}

void TstMessageBox::centredOnTheScreen() {
    QFETCH(QPoint, callerCorner);
    LoadedSampleForm caller(SampleForm::ButtonFirst);
    caller.setLeft(callerCorner.x());
    caller.setTop(callerCorner.y());
    QVERIFY(caller.ShowActive());
    // Makes sure the window system honoured the requested corner. Otherwise the rows might all
    // test the same place and not show that the box ignores its caller's position.
    QCOMPARE(caller.frameGeometry().topLeft(), callerCorner);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const bool reached = WhileShown(QStringLiteral("中奖号码"), [&](QMessageBox* box) {
        // Halving odd and even sizes in whole pixels can leave the centres slightly apart. An
        // offset of (1, 1) has length 2 and passes; (2, 1) has length 3 and fails.
        const QPoint offset = box->frameGeometry().center() - available.center();
        QVERIFY2(
            offset.manhattanLength() <= 2,
            qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    });
    QVERIFY(reached);
}

void TstMessageBox::minimisedBoxTakesItsOwnerAlong() {
    LoadedSampleForm caller(SampleForm::ButtonFirst);
    QVERIFY(caller.ShowActive());
    const bool reached = WhileShown(QStringLiteral("最小化"), [&](QMessageBox* box) {
        QCOMPARE(box->parentWidget(), &caller);
        // The disabled window never stays on screen without its box.
        box->showMinimized();
        // Window states change through the window system and arrive later, so this and the checks
        // after restoring poll instead of testing once.
        QTRY_VERIFY(caller.isMinimized());
        // Restored, it brings the box back to be answered.
        caller.showNormal();
        QTRY_VERIFY(!box->isMinimized());
        QVERIFY(box->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), box);
    });
    QVERIFY(reached);
}

QTEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"
