// The edit driven with real key, mouse and clipboard events on a real window.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/colors.h"
#include "platform/trzedit.h"

#include "common/mouse.h"
#include "common/pixel.h"

// Each test function and each data row gets a fresh window from init() and gives it back in
// cleanup(), so text, selection and focus start anew.
class TstTRzEdit : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void frameFollowsMouseAndFocus_data();
    void frameFollowsMouseAndFocus();
    void selectsAllUnlessClickedOrReturning_data();
    void selectsAllUnlessClickedOrReturning();
    void maxLengthLimitsTypingAndPasting_data();
    void maxLengthLimitsTypingAndPasting();
    void textIsUtf8Bytes_data();
    void textIsUtf8Bytes();
    void accessibleAsEditableText();

  private:
    // Owns both edits as their parent. The raw pointers below are valid only between init() and
    // the reset in cleanup().
    std::unique_ptr<QWidget> window_;
    TRzEdit* other_ = nullptr;
    TRzEdit* edit_ = nullptr;
};

void TstTRzEdit::init() {
    window_ = std::make_unique<QWidget>();
    window_->resize(240, 120);
    // The order of creation sets the tab order: from this edit Tab leads to edit_. The selection
    // and length tests rely on that, so the two must not be swapped.
    other_ = new TRzEdit(window_.get());
    other_->setGeometry(20, 20, 80, 24);
    edit_ = new TRzEdit(window_.get());
    edit_->setGeometry(120, 20, 80, 24);
    window_->show();
    window_->activateWindow();
    // Without an active window setFocus() would not give real keyboard focus, and the hasFocus()
    // checks in the tests would fail.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    MoveMouseAway(window_.get());
}

void TstTRzEdit::cleanup() {
    // A window shown under the cursor gets an enter without a matching leave on the offscreen
    // platform, so the cursor must not be left over a control for the next window.
    MoveMouseAway(window_.get());
    window_.reset();
}

// In these rows the frame is bold exactly when hot tracking is on and the edit has the focus or
// the mouse is still over it. Losing the mouse thins it again only if the focus is elsewhere.
void TstTRzEdit::frameFollowsMouseAndFocus_data() {
    QTest::addColumn<bool>("hotTrack");
    QTest::addColumn<bool>("mouseOver");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("mouseLeavesAgain");
    QTest::addColumn<bool>("bold");

    QTest::newRow("idle") << true << false << false << false << false;
    QTest::newRow("mouse over") << true << true << false << false << true;
    QTest::newRow("mouse over, then gone") << true << true << false << true << false;
    QTest::newRow("focused") << true << false << true << false << true;
    QTest::newRow("focused, mouse over then gone") << true << true << true << true << true;
    QTest::newRow("no hot track, mouse over and focused")
        << false << true << true << false << false;
}

void TstTRzEdit::frameFollowsMouseAndFocus() {
    QFETCH(bool, hotTrack);
    QFETCH(bool, mouseOver);
    QFETCH(bool, focused);
    QFETCH(bool, mouseLeavesAgain);
    QFETCH(bool, bold);

    edit_->setFrameHotTrack(hotTrack);
    if (focused) {
        edit_->setFocus();
    } else {
        // Parks the focus in the other edit, so an unfocused row does not depend on what
        // activation focused.
        other_->setFocus();
    }
    if (mouseOver) {
        QTest::mouseMove(edit_, edit_->rect().center());
    }
    if (mouseLeavesAgain) {
        MoveMouseAway(window_.get());
    }
    QCOMPARE(edit_->hasFocus(), focused);
    // The reported state is checked first and the painted picture after it, so a failure tells a
    // wrong decision from wrong painting.
    QCOMPARE(edit_->FrameBold(), bold);

    const QImage picture = edit_->grab().toImage();
    const QString face = ColorToQColor(clBtnFace).name();
    const QString shadow = ColorToQColor(clBtnShadow).name();
    // A precondition for the pixel checks: if both colours were equal, a thin and a bold frame
    // would look alike.
    QVERIFY(face != shadow);
    // At 80 by 24 the samples sit at column 20 and row 12, with 79 and 23 as the last column and
    // row. They stay clear of the corners, where two sides of the frame meet.
    const int x = edit_->width() / 4;
    const int y = edit_->height() / 2;
    const int right = edit_->width() - 1;
    const int bottom = edit_->height() - 1;
    // The outer line is always there; the second line only while bold; inside is the face.
    QCOMPARE(Pixel(picture, x, 0), shadow);
    QCOMPARE(Pixel(picture, x, 1), bold ? shadow : face);
    QCOMPARE(Pixel(picture, x, bottom - 1), bold ? shadow : face);
    QCOMPARE(Pixel(picture, 1, y), bold ? shadow : face);
    QCOMPARE(Pixel(picture, right - 1, y), bold ? shadow : face);
    // Two pixels in, the face must show even when bold, which limits the frame to two lines.
    QCOMPARE(Pixel(picture, x, 2), face);
    QCOMPARE(Pixel(picture, x, y), face);
}

// Arriving by keyboard, label shortcut or program selects the whole text, ready to be typed over.
// A click only places the cursor, and coming back from another window keeps the selection made
// before.
void TstTRzEdit::selectsAllUnlessClickedOrReturning_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("selected");

    QTest::newRow("Tab") << "tab"
                         << "123";
    QTest::newRow("Shift+Tab") << "backtab"
                               << "123";
    QTest::newRow("label shortcut") << "shortcut"
                                    << "123";
    QTest::newRow("set by the program") << "other"
                                        << "123";
    QTest::newRow("mouse click") << "click"
                                 << "";
    QTest::newRow("back from another window") << "window switch"
                                              << "2";
}

void TstTRzEdit::selectsAllUnlessClickedOrReturning() {
    QFETCH(QString, how);
    QFETCH(QString, selected);

    // The two edits hold different texts, so a selection read from the wrong one could not pass
    // for the right one.
    edit_->setText(QStringLiteral("123"));
    other_->setText(QStringLiteral("456"));
    other_->setFocus();
    QVERIFY(other_->hasFocus());

    if (how == "tab") {
        QTest::keyClick(other_, Qt::Key_Tab);
    } else if (how == "backtab") {
        // With two edits, going back from the first wraps round to the second.
        QTest::keyClick(other_, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == "shortcut") {
        // The ampersand makes Alt+N the label's shortcut, which passes the focus to its buddy. The
        // label is added to a window already on screen, so it needs its own show(); a hidden
        // label's shortcut would not fire. The window deletes it.
        auto* label = new QLabel(QStringLiteral("&Number"), window_.get());
        label->setBuddy(edit_);
        label->show();
        QTest::keyClick(window_->windowHandle(), Qt::Key_N, Qt::AltModifier);
    } else if (how == "other") {
        edit_->setFocus();
    } else if (how == "click") {
        QTest::mouseClick(edit_, Qt::LeftButton, {}, QPoint(4, edit_->height() / 2));
    } else if (how == "window switch") {
        edit_->setFocus();
        // Selects one character from position 1, the "2" of "123". It has to follow setFocus(),
        // which selects everything. A part is chosen so that a kept selection differs from both a
        // new select-all and none.
        edit_->setSelection(1, 1);
        QWidget elsewhere;
        elsewhere.resize(100, 50);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        // Makes sure the focus really left; otherwise returning would prove nothing. `elsewhere`
        // lives until the end of this branch, by which time the first window is active again.
        QVERIFY(!edit_->hasFocus());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    QVERIFY(edit_->hasFocus());
    QCOMPARE(edit_->selectedText(), selected);
}

// The limit counts characters and not bytes: four Chinese characters are cut to three, though
// these take nine bytes in UTF-8. The last row shows that pasted text is not restricted to digits.
void TstTRzEdit::maxLengthLimitsTypingAndPasting_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");

    QTest::newRow("typing digits") << "" << false << "12345"
                                   << "123";
    QTest::newRow("typing Chinese") << "" << false << "金银胆铜"
                                    << "金银胆";
    // The field is already full, so this works only because the first key replaces the selected
    // "999" and leaves "1"; the second key then makes "12".
    QTest::newRow("typing over a full selected field") << "999" << false << "12"
                                                       << "12";
    QTest::newRow("pasting digits") << "" << true << "12345"
                                    << "123";
    QTest::newRow("pasting Chinese") << "" << true << "金银胆铜"
                                     << "金银胆";
    QTest::newRow("pasting over a full selected field") << "999" << true << "4567"
                                                        << "456";
    QTest::newRow("pasting letters and signs") << "" << true << "a-b"
                                               << "a-b";
}

void TstTRzEdit::maxLengthLimitsTypingAndPasting() {
    QFETCH(QString, before);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, after);

    edit_->setMaxLength(3);
    edit_->setText(before);
    // The focus must come from Tab, since a click would leave the old text unselected and the full
    // field would then have no room for the input.
    QTest::keyClick(other_, Qt::Key_Tab);  // focus by Tab selects the whole field
    QVERIFY(edit_->hasFocus());

    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        // Confirms that the clipboard took the text, so a clipboard failure is not mistaken for a
        // fault in pasting.
        QCOMPARE(QGuiApplication::clipboard()->text(), input);
        QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
    } else {
        for (const QChar ch : input) {
            // The character travels as the event's text with an unknown key code, since Chinese
            // characters have no key of their own. Sending one QChar at a time fits these inputs,
            // where each character is a single UTF-16 unit.
            QTest::sendKeyEvent(QTest::Click, edit_, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    QCOMPARE(edit_->text(), after);
}

// One Chinese character becomes three bytes, so the byte count differs from the number of
// characters. The last row shows that surrounding spaces are not trimmed.
void TstTRzEdit::textIsUtf8Bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("digits") << "123" << QByteArray("123");
    QTest::newRow("Chinese") << "金" << QByteArray("\xE9\x87\x91");
    QTest::newRow("mixed") << "a胆" << QByteArray("a\xE8\x83\x86");
    QTest::newRow("spaces kept") << " 1 " << QByteArray(" 1 ");
}

void TstTRzEdit::textIsUtf8Bytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    edit_->setText(text);
    const std::string got = edit_->Text();
    // Built from pointer and length, so the comparison covers all bytes of the string and not just
    // those before a zero byte.
    QCOMPARE(QByteArray(got.data(), static_cast<qsizetype>(got.size())), bytes);
}

void TstTRzEdit::accessibleAsEditableText() {
    edit_->setText(QStringLiteral("7"));
    // The explicit name and the typed text must stay apart: a screen reader gets the first as the
    // name and the second as the value.
    edit_->setAccessibleName(QStringLiteral("金胆"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit_);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("金胆"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("7"));
}

// Supplies main() and runs the slots; the moc code for the class above is included after it, as
// the class is defined in this .cpp file.
QTEST_MAIN(TstTRzEdit)
#include "tst_trzedit.moc"
