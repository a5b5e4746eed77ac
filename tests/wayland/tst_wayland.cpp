// The calculator window as a native Wayland client, run by weston_test.py inside a private
// headless weston: a bad draw opens the message box as a child of the window, and closing the
// window ends the run with exit code 0.
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "platform/tapplication.h"
#include "platform/tlabel.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "window/form1.h"

#include "common/box_watch.h"

class TestWayland : public QObject {
    Q_OBJECT
  public:
    TestWayland(TApplication& application, TForm1& form) : application_(application), form_(form) {}

  private slots:
    void badDrawOpensTheBoxAsAChildOfTheWindow();
    void closingTheWindowEndsTheRunWithZero();

  private:
    TApplication& application_;
    TForm1& form_;
};

void TestWayland::badDrawOpensTheBoxAsAChildOfTheWindow() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    form_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form_));

    QWindow* parent = nullptr;
    bool boxExposed = false;
    form_.s1->setText(QStringLiteral("12"));
    const bool seen = WhileBoxOpen([this] { form_.RzButton1->click(); },
                                   [&](QMessageBox* box) {
                                       boxExposed = QTest::qWaitForWindowExposed(box);
                                       parent = box->windowHandle()->transientParent();
                                   });

    QVERIFY2(seen, "no message box for a bad draw");
    QVERIFY(boxExposed);
    QCOMPARE(parent, form_.windowHandle());
    QCOMPARE(form_.a1->text(), QStringLiteral("8"));
}

void TestWayland::closingTheWindowEndsTheRunWithZero() {
    // The compositor's close request reaches the window as this close does.
    QTimer::singleShot(0, [this] {
        QVERIFY(QTest::qWaitForWindowExposed(&form_));
        form_.windowHandle()->close();
    });
    QCOMPARE(application_.Run(), 0);
    QVERIFY(!form_.isVisible());
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    InitWindowResources();
    application.Initialize();
    TForm1* form = nullptr;
    application.CreateForm(form);
    TestWayland test(application, *form);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
