// The calculator window pressed 2,000 times as a user would: good draws, bad draws whose message
// box is closed every way there is, and fields edited key by key. At the end the results are
// those of the last good press, the window owns exactly the objects it owned at start-up, and
// no message box is left behind.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include "banker/banker.h"
#include "platform/tlabel.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "window/form1.h"

#include "common/box_closing.h"
#include "common/box_watch.h"
#include "common/results.h"
#include "common/typing.h"

#include "window_test_main.h"

namespace {

constexpr int kPresses = 2000;

// Texts the rules refuse, typed as they are; none is longer than the fields' three characters.
const QStringList kBadDraws{"",
                            "7",
                            "12",
                            "4a1",
                            " 12",
                            "12 ",
                            "+12",
                            "1.5",
                            "-00",
                            "x9x",
                            QStringLiteral("０12"),
                            QStringLiteral("1二3")};

// Worked out from the texts the test typed, not from what the fields show.
QStringList Expected(const QString& previous, const QString& current) {
    const banker::BankerResult r =
        banker::CalculateBankers(previous.toStdString(), current.toStdString());
    return {QString::fromStdString(r.Gold), QString::fromStdString(r.Silver),
            QString::fromStdString(r.Auxiliary)};
}

// Select all with the keyboard, delete, type.
void Retype(TRzEdit* field, const QString& text) {
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
}

bool IsDraw(const QString& text) {
    if (text.size() != 3)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString RandomDraw(QRandomGenerator& random) {
    return QStringLiteral("%1").arg(random.bounded(1000), 3, 10, QLatin1Char('0'));
}

QChar RandomDigit(QRandomGenerator& random) {
    return QChar('0' + random.bounded(10));
}

// Presses the button; a message box it opens is closed from a timer, in one of four ways.
// Returns whether a box was open.
bool Press(TForm1& form, int closeWay) {
    return WhileBoxOpen(
        [&form] { QTest::mouseClick(form.RzButton1, Qt::LeftButton); },
        [closeWay](QMessageBox* box) { CloseBox(box, static_cast<BoxClosing>(closeWay % 4)); });
}

int OpenMessageBoxes() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible())
            ++open;
    }
    return open;
}

}  // namespace

class TestSoak : public QObject {
    Q_OBJECT

  private slots:
    void thousandsOfPressesLeaveNoTrace();
};

void TestSoak::thousandsOfPressesLeaveNoTrace() {
    TForm1 form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const qsizetype objectsAtStart = form.findChildren<QObject*>().size();
    const qsizetype topLevelsAtStart = QApplication::topLevelWidgets().size();

    QRandomGenerator random(20240611);  // the same presses on every run
    QString previous = form.s2->text();
    QString current = form.s1->text();
    // The draws of the last good press; the first press is a good one.
    QString goodPrevious;
    QString goodCurrent;
    int boxes = 0;
    for (int press = 0; press < kPresses; ++press) {
        const bool inPrevious = random.bounded(2) == 0;
        TRzEdit* field = inPrevious ? form.s2 : form.s1;
        QString& text = inPrevious ? previous : current;
        bool good = true;
        switch (press % 3) {
            case 0:  // two new draws
                previous = RandomDraw(random);
                current = RandomDraw(random);
                Retype(form.s2, previous);
                Retype(form.s1, current);
                break;
            case 1:  // one bad draw
                text = kBadDraws[random.bounded(static_cast<int>(kBadDraws.size()))];
                Retype(field, text);
                good = false;
                break;
            default:
                // Both fields edited in place: the one holding the bad draw emptied with
                // Backspace and typed again, the other one's first digit replaced.
                for (TRzEdit* each : {form.s2, form.s1}) {
                    QString& own = each == form.s2 ? previous : current;
                    each->setFocus(Qt::OtherFocusReason);
                    if (IsDraw(own)) {
                        QTest::keyClick(each, Qt::Key_Home);
                        QTest::keyClick(each, Qt::Key_Delete);
                        const QChar digit = RandomDigit(random);
                        QTest::keyClick(each, digit.toLatin1());
                        own = digit + own.mid(1);
                    } else {
                        QTest::keyClick(each, Qt::Key_End);
                        for (qsizetype i = 0; i < own.size(); ++i)
                            QTest::keyClick(each, Qt::Key_Backspace);
                        own = RandomDraw(random);
                        TypeText(each, own);
                    }
                }
                break;
        }
        QCOMPARE(form.s2->text(), previous);
        QCOMPARE(form.s1->text(), current);

        QCOMPARE(IsDraw(previous) && IsDraw(current), good);

        const bool boxSeen = Press(form, press / 3);
        QCOMPARE(boxSeen, !good);
        if (good) {
            goodPrevious = previous;
            goodCurrent = current;
        } else {
            ++boxes;
        }
        QCOMPARE(Results(form), Expected(goodPrevious, goodCurrent));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    // The last press was a bad one: the results are still those of the press before it.
    QVERIFY(!IsDraw(previous) || !IsDraw(current));
    QCOMPARE(Results(form), Expected(goodPrevious, goodCurrent));
    const qsizetype objectsAtEnd = form.findChildren<QObject*>().size();
    qInfo(
        "%d presses, %d of them with the message box; objects owned by the window: %lld at "
        "start-up, %lld at the end",
        kPresses, boxes, static_cast<long long>(objectsAtStart),
        static_cast<long long>(objectsAtEnd));
    QCOMPARE(objectsAtEnd, objectsAtStart);
    QCOMPARE(QApplication::topLevelWidgets().size(), topLevelsAtStart);
    QCOMPARE(OpenMessageBoxes(), 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

WINDOW_TEST_MAIN(TestSoak)

#include "tst_soak.moc"
