// The application object: its title, its icon, its windows and its message loop. It owns the
// Qt application, so this test builds it once in its own main().
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/messagebox.h"
#include "platform/tapplication.h"

#include "common/box_watch.h"
#include "common/sample_form.h"

namespace {

// Runs the message loop with `during` called once it is running, and gives up with exit code
// 3 if nothing ends the loop, so that a broken Terminate fails the test instead of hanging it.
int RunWith(const std::function<void()>& during) {
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    giveUp.start(20000);
    QTimer::singleShot(0, during);
    const int result = Application->Run();
    giveUp.stop();
    return result;
}

}  // namespace

class TstTApplication : public QObject {
    Q_OBJECT

  private slots:
    void titleFromExeName_data();
    void titleFromExeName();
    void initializeSetsTitleAndIcon();
    void firstMessageBoxReadsQtTexts();
    void messageBoxTitledWithTheTitle();
    void firstFormCreatedIsTheMainForm();
    void runActivatesMainFormAndEndsWhenItCloses();
    void closingAnotherFormKeepsRunning();

  private:
    LoadedSampleForm* main_ = nullptr;
    LoadedSampleForm* second_ = nullptr;
};

void TstTApplication::titleFromExeName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("upper case with extension") << "CALC.EXE"
                                               << "Calc";
    QTest::newRow("directory and several dots") << "some/dir/JIN.YIN.X"
                                                << "Jin";
    QTest::newRow("already lower case") << "calc"
                                        << "calc";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("absolute path") << "/usr/local/bin/MoSuan"
                                   << "Mosuan";
    QTest::newRow("dot in a directory name") << "build.dir/Calc"
                                             << "Calc";
    QTest::newRow("first letter kept as it is") << "mOSUAN.bin"
                                                << "mosuan";
    QTest::newRow("one letter") << "X.exe"
                                << "X";
    QTest::newRow("name starting with a dot") << "dir/.hidden"
                                              << "";
    QTest::newRow("Chinese name") << "墨算ABC.exe"
                                  << "墨算abc";
}

void TstTApplication::titleFromExeName() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TApplication::TitleFromExeName(path), title);
}

void TstTApplication::initializeSetsTitleAndIcon() {
    QVERIFY(Application != nullptr);
    QVERIFY(Application->Title().isEmpty());
    QVERIFY(Application->Icon().isNull());

    Application->Initialize();

    QCOMPARE(Application->Title(), QStringLiteral("tst_tapplication"));
    // The test's own resources hold a plain red 16 x 16 icon as :/MAINICON.
    QVERIFY(!Application->Icon().isNull());
    const QImage icon = QApplication::windowIcon().pixmap(QSize(16, 16)).toImage();
    QCOMPARE(icon.size(), QSize(16, 16));
    QCOMPARE(QColor(icon.pixel(8, 8)), QColor(200, 30, 40));
    // Kept out of Qt's display name, which X11 would append to every window title.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

void TstTApplication::firstMessageBoxReadsQtTexts() {
    // Nothing has read Qt's Chinese texts yet: the box below is what reads them.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    QString buttonText;
    QTimer::singleShot(0, [&buttonText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
            if (buttons.size() == 1) {
                buttonText = buttons.first()->text();
            }
            box->done(0);
        }
    });
    ShowMessage(QStringLiteral("号码"));
    QCOMPARE(buttonText, QStringLiteral("确定"));
}

void TstTApplication::messageBoxTitledWithTheTitle() {
    QString title;
    QVERIFY(WhileBoxOpen([] { ShowMessage(QStringLiteral("号码")); },
                         [&title](QMessageBox* box) { title = box->windowTitle(); }));
    QCOMPARE(title, QStringLiteral("tst_tapplication"));
}

void TstTApplication::firstFormCreatedIsTheMainForm() {
    Application->CreateForm(main_);
    Application->CreateForm(second_);
    QVERIFY(main_ != nullptr);
    QVERIFY(second_ != nullptr);
    QVERIFY(main_ != second_);
    QCOMPARE(Application->MainForm(), main_);
    QVERIFY(!main_->isVisible());
}

void TstTApplication::runActivatesMainFormAndEndsWhenItCloses() {
    bool checked = false;
    const int result = RunWith([&] {
        QVERIFY(QTest::qWaitForWindowActive(main_));
        // Activated by Run itself: the first control has the focus and its text selected.
        QCOMPARE(QApplication::focusWidget(), main_->first);
        QCOMPARE(main_->first->selectedText(), QStringLiteral("111"));
        checked = true;
        // Another window stays open, so only the main form's close can end the loop.
        second_->show();
        QVERIFY(QTest::qWaitForWindowExposed(second_));
        QVERIFY(second_->isVisible());
        main_->close();
    });
    if (!main_->isHidden()) {
        main_->hide();
    }
    QVERIFY(checked);
    QCOMPARE(result, 0);
}

void TstTApplication::closingAnotherFormKeepsRunning() {
    bool runningAfterSecondClosed = false;
    const int result = RunWith([&] {
        QVERIFY(QTest::qWaitForWindowActive(main_));
        second_->show();
        QVERIFY(QTest::qWaitForWindowExposed(second_));
        second_->close();
        QTimer::singleShot(0, [&] {
            runningAfterSecondClosed = true;
            main_->close();
        });
    });
    QCOMPARE(result, 0);
    QVERIFY(runningAfterSecondClosed);
    QVERIFY(!second_->isVisible());
}

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    TApplication application(argc, argv);
    TstTApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tapplication.moc"
