// The result labels tell the chance that their digits appear in a random draw, for the mouse and
// for screen readers, and the figure they give is the formula's.
#include <QAccessible>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

#include "platform/tlabel.h"
#include "window/form1.h"

#include "window_test_main.h"

class TestChance : public QObject {
    Q_OBJECT
  private slots:
    void labelsGiveTheChanceOfTheirDigits_data();
    void labelsGiveTheChanceOfTheirDigits();
};

void TestChance::labelsGiveTheChanceOfTheirDigits_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("kind");
    QTest::newRow("gold a1") << "a1" << 1 << "金胆";
    QTest::newRow("silver a2") << "a2" << 1 << "银胆";
    QTest::newRow("auxiliary a3") << "a3" << 2 << "辅助胆码";
}

void TestChance::labelsGiveTheChanceOfTheirDigits() {
    QFETCH(QString, label);
    QFETCH(int, digits);
    QFETCH(QString, kind);
    TForm1 form;
    form.show();
    auto* result = form.findChild<TLabel*>(label);
    QVERIFY(result != nullptr);

    // k distinct digits are all missing from three independent uniform digits with
    // probability (1 - k/10)^3.
    const double chance = 1 - std::pow(1 - digits / 10.0, 3);
    const QRegularExpressionMatch figure =
        QRegularExpression(QStringLiteral("(\\d+\\.\\d)%")).match(result->toolTip());
    QVERIFY2(figure.hasMatch(), qPrintable(result->toolTip()));
    QCOMPARE(figure.captured(1), QString::number(100 * chance, 'f', 1));
    QVERIFY2(result->toolTip().contains(kind), qPrintable(result->toolTip()));
    QVERIFY2(result->toolTip().contains(QStringLiteral("随机开奖")), qPrintable(result->toolTip()));

    QCOMPARE(result->accessibleDescription(), result->toolTip());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(result);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Description), result->toolTip());

    // The figure belongs to the kind, not to the digit shown: a calculation leaves it alone.
    const QString before = result->toolTip();
    form.RzButton1Click();
    QCOMPARE(result->toolTip(), before);
}

WINDOW_TEST_MAIN(TestChance)

#include "tst_chance.moc"
