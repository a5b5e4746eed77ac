// The button driven with real key and mouse events on a real window.
#include <QAccessible>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/colors.h"
#include "platform/trzbutton.h"

#include "common/mouse.h"
#include "common/pixel.h"

namespace {

// Accepts the limits in either order and includes both ends: 100 lies between 200 and 50. The
// order matters because a channel of the highlight colour may be above or below that of the face.
bool Between(int value, int a, int b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// no row sees the focus, hover or pressed state of an earlier one.
class TstTRzButton : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void clickedBy_data();
    void clickedBy();
    void spaceClicksOnRelease();
    void pressTakesFocusAndLooksPressed();
    void hotTrackLook_data();
    void hotTrackLook();
    void captionIsNoAccelerator_data();
    void captionIsNoAccelerator();
    void neverTheDialogDefault();

  private:
    // Owns both controls through Qt's parent link. The two raw pointers below dangle from the
    // reset in cleanup() until the next init() assigns them, and must not be deleted by hand.
    std::unique_ptr<QWidget> window_;
    QLineEdit* edit_ = nullptr;
    TRzButton* button_ = nullptr;
};

void TstTRzButton::init() {
    window_ = std::make_unique<QWidget>();
    window_->resize(240, 120);
    // The edit gives the tests another place for the focus, so that a button gaining it, or not
    // taking it, can be seen.
    edit_ = new QLineEdit(window_.get());
    edit_->setGeometry(10, 20, 80, 24);
    button_ = new TRzButton(window_.get());
    button_->setGeometry(120, 20, 75, 25);
    button_->setCaption(QStringLiteral("OK"));
    // Hot tracking starts switched on; hotTrackLook() sets it again from its row.
    button_->setHotTrack(true);
    window_->show();
    window_->activateWindow();
    // Keyboard focus only works in an active window. If this check fails inside init(), Qt Test
    // does not run the test function, so no misleading focus errors follow.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    MoveMouseAway(window_.get());
}

void TstTRzButton::cleanup() {
    // A window shown under the cursor gets an enter without a matching leave on the offscreen
    // platform, so the cursor must not be left over a control for the next window.
    MoveMouseAway(window_.get());
    // The window goes last, since moving the mouse away still needs it. Destroying it also deletes
    // the edit and the button.
    window_.reset();
}

// Each row names an action and the number of clicked signals it must cause. Return, keypad Enter
// and Space count like a left click, while Escape and the right button do nothing.
void TstTRzButton::clickedBy_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left click") << "click" << 1;
    QTest::newRow("left press, release outside") << "release outside" << 0;
    QTest::newRow("right click") << "right click" << 0;
    QTest::newRow("Return") << "return" << 1;
    QTest::newRow("Enter on the keypad") << "enter" << 1;
    QTest::newRow("Space") << "space" << 1;
    QTest::newRow("Escape") << "escape" << 0;
}

void TstTRzButton::clickedBy() {
    QFETCH(QString, action);
    QFETCH(int, clicks);

    QSignalSpy spy(button_, &QAbstractButton::clicked);
    const QPoint centre = button_->rect().center();
    if (action == "click") {
        QTest::mouseClick(button_, Qt::LeftButton, {}, centre);
    } else if (action == "release outside") {
        QTest::mousePress(button_, Qt::LeftButton, {}, centre);
        // The move tells the pressed button that the pointer has left it. The release at x = -30
        // then lies outside, which must cancel the click.
        QTest::mouseMove(button_, QPoint(-30, centre.y()));
        QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(-30, centre.y()));
    } else if (action == "right click") {
        QTest::mouseClick(button_, Qt::RightButton, {}, centre);
    } else {
        button_->setFocus();
        // Confirms the focus before a key is sent, so that a missing click points to the key
        // handling and not to a focus that never arrived.
        QVERIFY(button_->hasFocus());
        if (action == "return") {
            QTest::keyClick(button_, Qt::Key_Return);
        } else if (action == "enter") {
            QTest::keyClick(button_, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (action == "space") {
            QTest::keyClick(button_, Qt::Key_Space);
        } else if (action == "escape") {
            QTest::keyClick(button_, Qt::Key_Escape);
        }
    }
    QCOMPARE(spy.count(), clicks);
    // Holds for each row, cancelled presses included: whatever the action was, the button may not
    // stay pressed.
    QVERIFY(!button_->isDown());
}

void TstTRzButton::spaceClicksOnRelease() {
    QSignalSpy spy(button_, &QAbstractButton::clicked);
    button_->setFocus();
    // Press and release are sent apart because keyClick() would hide when the signal comes. The
    // press may only lower the button; the click belongs to the release.
    QTest::keyPress(button_, Qt::Key_Space);
    QCOMPARE(spy.count(), 0);
    QVERIFY(button_->isDown());
    QTest::keyRelease(button_, Qt::Key_Space);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!button_->isDown());
}

void TstTRzButton::pressTakesFocusAndLooksPressed() {
    // The focus starts in the edit, so the press has to move it. The raised picture is taken now,
    // before the button is touched, for comparison with the lowered one.
    edit_->setFocus();
    const QImage up = button_->grab().toImage();
    QSignalSpy spy(button_, &QAbstractButton::clicked);

    QTest::mousePress(button_, Qt::LeftButton, {}, button_->rect().center());
    QVERIFY(button_->hasFocus());
    QVERIFY(button_->isDown());
    QCOMPARE(spy.count(), 0);
    // A point of the face clear of the band, the focus rectangle and the caption.
    const QPoint face(8, 6);
    const QImage down = button_->grab().toImage();
    QVERIFY(Pixel(down, face.x(), face.y()) != Pixel(up, face.x(), face.y()));
    // The raised face must be exactly clBtnFace. For the lowered one it is enough to differ, so
    // its shade is left open.
    QCOMPARE(Pixel(up, face.x(), face.y()), ColorToQColor(clBtnFace).name());

    QTest::mouseRelease(button_, Qt::LeftButton, {}, button_->rect().center());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!button_->isDown());
}

// The rows spell out the precedence: the mouse over the button gives the hot colour even when it
// has the focus, focus alone gives the tint, and without hot tracking the band keeps the face
// colour.
void TstTRzButton::hotTrackLook_data() {
    QTest::addColumn<bool>("hotTrack");
    QTest::addColumn<bool>("mouseOver");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("band");  // "face", "hot" or "tint"

    QTest::newRow("plain") << true << false << false << "face";
    QTest::newRow("mouse over") << true << true << false << "hot";
    QTest::newRow("focused, mouse elsewhere") << true << false << true << "tint";
    QTest::newRow("focused, mouse over") << true << true << true << "hot";
    QTest::newRow("no hot track, mouse over") << false << true << false << "face";
    QTest::newRow("no hot track, focused") << false << false << true << "face";
}

void TstTRzButton::hotTrackLook() {
    QFETCH(bool, hotTrack);
    QFETCH(bool, mouseOver);
    QFETCH(bool, focused);
    QFETCH(QString, band);

    button_->setHotTrack(hotTrack);
    if (focused) {
        button_->setFocus();
    } else {
        // The focus is placed explicitly in the edit, so an unfocused row does not depend on where
        // the window put it on activation.
        edit_->setFocus();
    }
    if (mouseOver) {
        // For the 75-pixel button this is (65, 5), inside it near the top right corner.
        QTest::mouseMove(button_, QPoint(button_->width() - 10, 5));
    }
    QCOMPARE(button_->hasFocus(), focused);

    const QImage picture = button_->grab().toImage();
    const QColor faceColor = ColorToQColor(clBtnFace);
    const QString face = faceColor.name();
    const QString text = button_->palette().color(QPalette::ButtonText).name();
    const int midX = button_->width() / 2;
    const int midY = button_->height() / 2;

    QCOMPARE(Pixel(picture, midX, 0), ColorToQColor(cl3DDkShadow).name());
    // The band lies just inside the dark outer line and is two pixels thick at the top, rows 1 and
    // 2. One pixel from the left, right and bottom sides is compared with it; at 75 by 25 those
    // are columns 1 and 73 and row 23.
    const QString top = Pixel(picture, midX, 1);
    QCOMPARE(Pixel(picture, midX, 2), top);
    QCOMPARE(Pixel(picture, 1, midY), top);
    QCOMPARE(Pixel(picture, button_->width() - 2, midY), top);
    QCOMPARE(Pixel(picture, midX, button_->height() - 2), top);
    if (band == "face") {
        QCOMPARE(top, face);
    } else if (band == "hot") {
        QCOMPARE(top, TRzButton::HotTrackColor().name());
    } else {
        // The highlight colour tinted towards the face.
        const QColor tint(top);
        const QColor highlight = ColorToQColor(clHighlight);
        QVERIFY(top != face);
        QVERIFY(top != highlight.name());
        QVERIFY(top != TRzButton::HotTrackColor().name());
        // Between() accepts its end points, so the inequalities above are needed to rule out the
        // plain face and the plain highlight. Each channel is tested alone, as the blend may go up
        // in one and down in another.
        QVERIFY(Between(tint.red(), highlight.red(), faceColor.red()));
        QVERIFY(Between(tint.green(), highlight.green(), faceColor.green()));
        QVERIFY(Between(tint.blue(), highlight.blue(), faceColor.blue()));
    }

    // The dotted focus rectangle: its corner dot, then a gap, along the top and the left side.
    QCOMPARE(Pixel(picture, 4, 4), focused ? text : face);
    // A gap in the dotted line, so it shows the face with and without focus; a solid line would
    // fail here.
    QCOMPARE(Pixel(picture, 5, 4), face);
    QCOMPARE(Pixel(picture, 6, 4), focused ? text : face);
    QCOMPARE(Pixel(picture, 4, 6), focused ? text : face);
}

// Captions with ampersands in several places, each with the letter that Qt's usual mnemonic
// handling might pick up. The first row has no such letter and checks only the text.
void TstTRzButton::captionIsNoAccelerator_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("altKey");  // 0: no letter to try

    QTest::newRow("the calculate caption") << "计  算" << 0;
    QTest::newRow("ampersand before a letter") << "A&B" << int(Qt::Key_B);
    QTest::newRow("leading ampersand") << "&Go" << int(Qt::Key_G);
    QTest::newRow("doubled ampersand") << "x&&y" << int(Qt::Key_Y);
}

void TstTRzButton::captionIsNoAccelerator() {
    QFETCH(QString, caption);
    QFETCH(int, altKey);

    button_->setCaption(caption);
    QCOMPARE(button_->Caption(), caption);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button_);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::PushButton);
    // Qt's stock button interface strips mnemonic ampersands from the name, so getting the caption
    // back unchanged means that the button supplies the name itself.
    QCOMPARE(iface->text(QAccessible::Name), caption);

    if (altKey != 0) {
        edit_->setFocus();
        QSignalSpy spy(button_, &QAbstractButton::clicked);
        // The key goes to the window and not straight to the button, with the focus in the edit,
        // so only a registered shortcut could bring it to the button. Neither a click nor a move
        // of the focus may result.
        QTest::keyClick(window_->windowHandle(), static_cast<Qt::Key>(altKey), Qt::AltModifier);
        QCOMPARE(spy.count(), 0);
        QVERIFY(edit_->hasFocus());
    }
}

// In a QDialog a push button is normally an auto-default one, and a Return that a line edit leaves
// unhandled reaches the dialog, which then clicks its default button. This button has to stay out
// of that.
void TstTRzButton::neverTheDialogDefault() {
    // Even inside a dialog, Enter in an edit must not press the button.
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* button = new TRzButton(&dialog);
    button->move(0, 40);
    dialog.show();
    dialog.activateWindow();
    // The dialog must be active before the edit can hold the focus; the window from init() has it
    // until then.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QSignalSpy spy(button, &QAbstractButton::clicked);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(spy.count(), 0);
    // Checked apart from the click count, because a default button would also be drawn
    // differently.
    QVERIFY(!button->isDefault());
}

QTEST_MAIN(TstTRzButton)
#include "tst_trzbutton.moc"
