// The backtest report window as the calculator opens it: a history dropped on the window, or
// chosen from its background's menu; its table, verdict and saved files against what the
// command itself prints for the same history; a large history cancelled while the calculator
// keeps answering; a bad history answered by a message box and no report.
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "banker/banker.h"
#include "common/typing.h"
#include "platform/tapplication.h"
#include "platform/tlabel.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "report/backtest_adapter.h"
#include "report/file_chooser.h"
#include "report/open_report.h"
#include "report/report_job.h"
#include "report/report_window.h"
#include "window/form1.h"
#include "window/report_entry.h"
#include "workbook_writer.h"

using report::ReportWindow;

namespace {

constexpr int kWaitMs = 20000;
// Whether the build has Qt SVG (the Windows build goes without): only then is SVG offered.
constexpr bool kSvgCharts = SVG_CHARTS;

QByteArray RunCommand(const QStringList& arguments, const QString& lang) {
    QProcess command;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("LC_ALL"), lang);
    env.remove(QStringLiteral("LANGUAGE"));
    command.setProcessEnvironment(env);
    command.start(QStringLiteral(MOSUAN_BACKTEST), arguments);
    if (!command.waitForFinished(60000) || command.exitCode() != 0)
        return {};
    // On Windows the command's standard output ends its lines with CR LF; the window's report
    // and its saved files end them with LF.
    return command.readAllStandardOutput().replace("\r\n", "\n");
}

QList<ReportWindow*> ReportWindows() {
    QList<ReportWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ReportWindow*>(widget))
            windows << window;
    }
    return windows;
}

// The report window of `path` once it shows its report, or null.
ReportWindow* WaitForReport() {
    ReportWindow* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (ReportWindow* window : ReportWindows()) {
                if (window->findChild<QTableWidget*>(QStringLiteral("kinds")) != nullptr)
                    found = window;
            }
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A history of `blocks` hundred thousand draws, read for a while.
void WriteLargeHistory(const QString& path, int blocks) {
    QByteArray block;
    for (int i = 0; i < 100000; ++i)
        block += QByteArray::number(100 + (i * 7919) % 900) + '\n';
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < blocks; ++i)
        QCOMPARE(file.write(block), block.size());
}

QString Percent(double fraction) {
    return QString::number(100 * fraction, 'f', 1) + QLatin1Char('%');
}

// Runs `act`, which opens a modal message box; returns the box's text after closing it with
// Enter, or nothing when no box came.
std::optional<QString> MessageBoxText(const std::function<void()>& act) {
    std::optional<QString> text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start(20);
    act();
    (void)QTest::qWaitFor([&] { return text.has_value(); }, 3000);
    return text;
}

// What a list question of the report (which column, which sheet) showed.
struct AskedList {
    QString name;  // the dialog's object name
    QString why;
    QStringList items;
};

// Opens `path` in a report of `owner`, answering every list question it asks as a user would by
// keyboard (the second entry: Down, then Return); what each one showed goes to `asked`, in order.
ReportWindow* OpenAnsweringLists(const QString& path, QWidget* owner, QList<AskedList>& asked) {
    QPointer<QWidget> answered;  // a question's dialog may reuse the last one's address
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* list =
            modal != nullptr ? modal->findChild<QListWidget*>(QStringLiteral("choices")) : nullptr;
        if (list == nullptr || modal == answered)
            return;
        answered = modal;
        AskedList shown{
            modal->objectName(), modal->findChild<QLabel*>(QStringLiteral("why"))->text(), {}};
        for (int row = 0; row < list->count(); ++row)
            shown.items << list->item(row)->text();
        asked << shown;
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    poll.start(20);
    report::OpenReport(path, owner);
    return WaitForReport();
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void droppedHistoryReportsAsTheCommand();
    void backgroundMenu_data();
    void backgroundMenu();
    void menuKey_data();
    void menuKey();
    void menuRemembersFolderAndRaisesOpenReport();
    void savesChartAndReport_data();
    void savesChartAndReport();
    void saveFailureIsShown_data();
    void saveFailureIsShown();
    void keyboardAndScreenReader();
    void largeHistoryCancelledWhileCalculatorAnswers();
    void newestFirstHistoryShowsProgressToTheEnd();
    void focusWhenReportComes_data();
    void focusWhenReportComes();
    void severalFilesDroppedOneReportAtATime();
    void droppedWebLinkIsNoFile_data();
    void droppedWebLinkIsNoFile();
    void badHistoryShowsErrorAndNoReport_data();
    void badHistoryShowsErrorAndNoReport();
    void columnChooserReadsTheChosenColumn();
    void sheetChooserReadsTheChosenSheet();
    void columnOfTheChosenSheetIsAskedNext();
    void everyMessageIsChineseWithoutOptions();

  private:
    // Drops `urls` on the calculator's background; whether it took the drag and the drop.
    std::pair<bool, bool> Drop(const QList<QUrl>& urls);
    // Right-clicks `at` in the calculator; returns the texts of the menu that opened (empty
    // when none did), after `onMenu` has dealt with it (by default Escape closes it).
    QStringList RightClick(QPoint at, const std::function<void(QMenu*)>& onMenu = {});
    QStringList MenuOpenedBy(const std::function<void()>& act,
                             const std::function<void(QMenu*)>& onMenu = {});

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
    QString history_;  // a copy of the sample history in dir_
};

void TestReport::init() {
    QVERIFY(dir_.isValid());
    history_ = dir_.filePath(QStringLiteral("sample.csv"));
    QFile::remove(history_);
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_HISTORY), history_));
    form_ = std::make_unique<TForm1>();
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestReport::cleanup() {
    report::SetFileChooser({});
    form_.reset();  // its report windows with it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ReportWindows().isEmpty());
}

QStringList TestReport::RightClick(QPoint at, const std::function<void(QMenu*)>& onMenu) {
    // Through the window, as the system delivers it: Qt makes the context-menu event of it.
    return MenuOpenedBy([&] { QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, at); },
                        onMenu);
}

QStringList TestReport::MenuOpenedBy(const std::function<void()>& act,
                                     const std::function<void(QMenu*)>& onMenu) {
    QStringList texts;
    bool answered = false;
    QTimer::singleShot(50, [&] {
        answered = true;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions())
            texts << action->text();
        if (onMenu)
            onMenu(menu);
        else
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    act();
    (void)QTest::qWaitFor([&] { return answered; }, 2000);
    return texts;
}

std::pair<bool, bool> TestReport::Drop(const QList<QUrl>& urls) {
    // On the background picture, below the banner and away from the controls.
    const QPoint where(20, 200);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

// As the README promises: the reports of several dropped files come one at a time, in the order
// dropped, each once the one before is closed.
void TestReport::severalFilesDroppedOneReportAtATime() {
    QList<QUrl> urls;
    QStringList files;
    for (const char* name : {"first.csv", "second.csv", "third.csv"}) {
        files << dir_.filePath(QString::fromLatin1(name));
        QFile::remove(files.constLast());
        QVERIFY(QFile::copy(history_, files.constLast()));
        urls << QUrl::fromLocalFile(files.constLast());
    }
    QCOMPARE(Drop(urls), std::make_pair(true, true));
    for (const QString& file : files) {
        ReportWindow* window = WaitForReport();
        QVERIFY(window != nullptr);
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("回测报告 - %1").arg(QFileInfo(file).fileName()));
        QTest::qWait(300);  // time enough for any other window to show
        QCOMPARE(ReportWindows().size(), 1);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTest::qWait(300);
    QVERIFY(ReportWindows().isEmpty());
}

void TestReport::droppedWebLinkIsNoFile_data() {
    QTest::addColumn<QUrl>("url");
    QTest::newRow("https") << QUrl(QStringLiteral("https://example.com/history.csv"));
    QTest::newRow("http") << QUrl(QStringLiteral("http://example.com/sample.csv"));
}

// A link dragged from a browser is no history file: neither the drag nor the drop is taken.
void TestReport::droppedWebLinkIsNoFile() {
    QFETCH(QUrl, url);
    QCOMPARE(Drop({url}), std::make_pair(false, false));
    QTest::qWait(100);
    QVERIFY(ReportWindows().isEmpty());
}

void TestReport::droppedHistoryReportsAsTheCommand() {
    QCOMPARE(Drop({QUrl::fromLocalFile(history_)}), std::make_pair(true, true));

    ReportWindow* window = WaitForReport();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    const QByteArray json = RunCommand({QStringLiteral("--json"), history_}, QStringLiteral("C"));
    const QJsonObject result = QJsonDocument::fromJson(json).object();
    QVERIFY(!result.isEmpty());

    auto* howRead = window->findChild<QLabel*>(QStringLiteral("howRead"));
    QVERIFY(howRead->text().contains(QStringLiteral("%1 期开奖").arg(result[u"draws"].toInt())));
    const QStringList kinds{QStringLiteral("gold"), QStringLiteral("silver"),
                            QStringLiteral("auxiliary"), QStringLiteral("gold_or_silver"),
                            QStringLiteral("any")};
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("kinds"));
    auto* halves = window->findChild<QTableWidget*>(QStringLiteral("halves"));
    QCOMPARE(table->rowCount(), kinds.size());
    QCOMPARE(halves->rowCount(), kinds.size());
    for (int row = 0; row < table->rowCount(); ++row) {
        const QJsonObject kind = result[u"kinds"].toObject()[kinds[row]].toObject();
        QVERIFY2(!kind.isEmpty(), qUtf8Printable(kinds[row]));
        QCOMPARE(table->item(row, 1)->text(), QString::number(kind[u"hits"].toInteger()));
        QCOMPARE(table->item(row, 2)->text(), Percent(kind[u"rate"].toDouble()));
        const QJsonObject interval = kind[u"rate_interval"].toObject();
        QCOMPARE(table->item(row, 3)->text(),
                 QString::number(100 * interval[u"low"].toDouble(), 'f', 1) + QStringLiteral("–") +
                     Percent(interval[u"high"].toDouble()));
        QCOMPARE(table->item(row, 4)->text(), Percent(kind[u"chance"].toDouble()));
        QCOMPARE(table->item(row, 5)->text(),
                 QString::number(kind[u"expected"].toDouble(), 'f', 2));
        QCOMPARE(table->item(row, 6)->text(), QString::number(kind[u"z"].toDouble(), 'f', 2));
        QCOMPARE(table->item(row, 8)->text(), QString::number(kind[u"holm_p"].toDouble(), 'f', 4));
        QCOMPARE(halves->item(row, 1)->text(),
                 Percent(kind[u"earlier_half"].toObject()[u"rate"].toDouble()));
        QCOMPARE(halves->item(row, 3)->text(),
                 Percent(kind[u"later_half"].toObject()[u"rate"].toDouble()));
        QCOMPARE(halves->item(row, 5)->text(),
                 QString::number(kind[u"longest_miss_run"].toInteger()));
        const QJsonObject reference = kind[u"miss_run_reference"].toObject();
        QCOMPARE(halves->item(row, 6)->text(), QStringLiteral("%1–%2")
                                                   .arg(reference[u"low"].toInteger())
                                                   .arg(reference[u"high"].toInteger()));
        // The smallest edge this history finds 80 % of the time, in points rounded up.
        const double edge = kind[u"power"].toObject()[u"detectable_edge"].toDouble();
        QCOMPARE(halves->item(row, 7)->text(),
                 QStringLiteral("+%1 个百分点").arg(std::ceil(1000 * edge - 1e-9) / 10, 0, 'f', 1));
    }
    // The verdict and its caveat in the command's own Chinese words; none of the sample's kinds
    // is better than chance.
    QVERIFY(result[u"better_than_chance"].toArray().isEmpty());
    const QString chinese =
        QString::fromUtf8(RunCommand({history_}, QStringLiteral("zh_CN.UTF-8")));
    const QString verdict = window->findChild<QLabel*>(QStringLiteral("verdict"))->text();
    const QString caveat = window->findChild<QLabel*>(QStringLiteral("caveat"))->text();
    QVERIFY2(verdict.startsWith(QStringLiteral("结论：没有一类预测")), qUtf8Printable(verdict));
    // A thousand draws are too short to say more, and the window says so, with what they could
    // have found.
    QVERIFY2(verdict.contains(QStringLiteral("这份历史太短")), qUtf8Printable(verdict));
    QVERIFY2(caveat.contains(QStringLiteral("有 80% 的把握发现的最小真实优势")),
             qUtf8Printable(caveat));
    QVERIFY(!caveat.contains(QStringLiteral("这正是随机的样子")));
    QVERIFY2(chinese.contains(QLatin1Char('\n') + verdict), qUtf8Printable(chinese));
    QVERIFY2(chinese.contains(caveat + QLatin1Char('\n')), qUtf8Printable(chinese));
    QVERIFY(QString::fromUtf8(RunCommand({history_}, QStringLiteral("C")))
                .contains(QStringLiteral("no kind did better")));
}

void TestReport::backgroundMenu_data() {
    QTest::addColumn<QString>("control");  // where the right click lands
    QTest::addColumn<bool>("ours");        // the report's entry is on the menu that opens
    QTest::addColumn<bool>("editing");     // the field's own editing entries are there too
    QTest::addColumn<bool>("anyMenu");
    QTest::newRow("background picture") << QStringLiteral("Image2") << true << false << true;
    QTest::newRow("banner") << QStringLiteral("Image1") << true << false << true;
    QTest::newRow("caption label") << QStringLiteral("Label3") << true << false << true;
    QTest::newRow("result label") << QStringLiteral("a1") << true << false << true;
    QTest::newRow("current-draw field") << QStringLiteral("s1") << true << true << true;
    QTest::newRow("previous-draw field") << QStringLiteral("s2") << true << true << true;
    QTest::newRow("button") << QStringLiteral("RzButton1") << false << false << false;
}

void TestReport::backgroundMenu() {
    QFETCH(QString, control);
    QFETCH(bool, ours);
    QFETCH(bool, editing);
    QFETCH(bool, anyMenu);
    auto* widget = form_->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    // A point of the control that no other control covers.
    QPoint at = widget->geometry().topLeft() + QPoint(2, 2);
    if (control == QLatin1String("Image2"))
        at = QPoint(20, 200);
    QVERIFY(form_->childAt(at) == widget);
    const QString s1 = form_->s1->text();
    const QStringList texts = RightClick(at);
    QCOMPARE(texts.contains(ReportEntry::kMenuText), ours);
    QCOMPARE(!texts.isEmpty(), anyMenu);
    // The fields' own menu keeps its editing entries (in Chinese: 全选 is Select All).
    QCOMPARE(texts.filter(QStringLiteral("全选")).size(), editing ? 1 : 0);
    if (ours && !editing)
        QCOMPARE(texts.size(), 1);
    // Nothing else happened: no report, no calculation.
    QVERIFY(ReportWindows().isEmpty());
    QCOMPARE(form_->a1->Caption(), QStringLiteral("8"));
    QCOMPARE(form_->s1->text(), s1);
}

void TestReport::menuKey_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("shiftF10");  // else the menu key
    for (const char* control : {"s2", "s1", "RzButton1"}) {
        QTest::addRow("%s, menu key", control) << QString::fromLatin1(control) << false;
        QTest::addRow("%s, Shift+F10", control) << QString::fromLatin1(control) << true;
    }
}

// The keyboard's way to the menu from every control that takes the focus: the menu key, and
// Shift+F10 on keyboards without one. Choosing the entry opens the file dialog.
void TestReport::menuKey() {
    QFETCH(QString, focus);
    QFETCH(bool, shiftF10);
    form_->findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    int asked = 0;
    report::SetFileChooser([&](QWidget*, const report::FileRequest&) {
        ++asked;
        return QString();
    });
    const QStringList texts = MenuOpenedBy(
        [&] {
            if (shiftF10) {
                QTest::keyClick(form_->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
                return;
            }
            // What the platform makes of the menu key (the offscreen platform makes nothing
            // of it).
            QWidget* focused = QApplication::focusWidget();
            const QPoint centre = focused->rect().center();
            QContextMenuEvent key(QContextMenuEvent::Keyboard, centre,
                                  focused->mapToGlobal(centre));
            QApplication::sendEvent(focused, &key);
        },
        [](QMenu* menu) {
            QAction* entry = menu->actions().constLast();
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    QVERIFY(texts.contains(ReportEntry::kMenuText));
    QCOMPARE(texts.constLast(), ReportEntry::kMenuText);
    QVERIFY(QTest::qWaitFor([&] { return asked > 0; }, 2000));
    QCOMPARE(asked, 1);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(form_->a1->Caption(), QStringLiteral("8"));  // the button was not pressed
}

void TestReport::menuRemembersFolderAndRaisesOpenReport() {
    QList<report::FileRequest> requests;
    QString answer = history_;
    report::SetFileChooser([&](QWidget*, const report::FileRequest& request) {
        requests << request;
        return answer;
    });
    const auto chooseFromMenu = [&] {
        RightClick(QPoint(20, 200), [](QMenu* menu) {
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions().constFirst()).center());
        });
    };
    chooseFromMenu();
    ReportWindow* first = WaitForReport();
    QVERIFY(first != nullptr);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].mode, report::FileRequest::Mode::kOpen);
    QVERIFY(requests[0].filter.contains(QStringLiteral("*.txt")));
    QVERIFY(requests[0].filter.contains(QStringLiteral("*.csv")));

    // The same file again, by another spelling of its path: its window comes to the front.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    answer = dir_.path() + QStringLiteral("/./sample.csv");
    chooseFromMenu();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].start, dir_.path());  // the folder of the last one chosen
    QVERIFY(QTest::qWaitForWindowActive(first));
    QCOMPARE(ReportWindows().size(), 1);

    // Cancelled: nothing opens.
    answer.clear();
    chooseFromMenu();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(ReportWindows().size(), 1);
}

void TestReport::savesChartAndReport_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");  // as the user types it
    QTest::addColumn<QString>("saved");
    QTest::newRow("PNG") << QStringLiteral("savePng") << QStringLiteral("chart.png")
                         << QStringLiteral("chart.png");
    if (kSvgCharts) {
        QTest::newRow("SVG, suffix added")
            << QStringLiteral("saveSvg") << QStringLiteral("chart") << QStringLiteral("chart.svg");
    }
    QTest::newRow("text") << QStringLiteral("saveText") << QStringLiteral("report.txt")
                          << QStringLiteral("report.txt");
    QTest::newRow("JSON") << QStringLiteral("saveJson") << QStringLiteral("report.json")
                          << QStringLiteral("report.json");
}

void TestReport::savesChartAndReport() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QList<report::FileRequest> requests;
    report::SetFileChooser([&](QWidget*, const report::FileRequest& request) {
        requests << request;
        return dir_.filePath(name);
    });
    report::OpenReport(history_, form_.get());
    ReportWindow* window = WaitForReport();
    QVERIFY(window != nullptr);
    // A build without SVG offers no SVG button, rather than one that can only fail.
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("saveSvg")) != nullptr, kSvgCharts);
    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].mode, report::FileRequest::Mode::kSave);
    QVERIFY(requests[0].start.startsWith(dir_.filePath(QStringLiteral("sample."))));

    QFile file(dir_.filePath(saved));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    file.remove();
    if (saved.endsWith(QLatin1String(".png"))) {
        QImage picture = QImage::fromData(bytes, "PNG");
        QCOMPARE(picture.size(), ReportWindow::kChartSize);
    } else if (saved.endsWith(QLatin1String(".svg"))) {
        QVERIFY(bytes.contains("<svg width=\"960\" height=\"540\""));
        QVERIFY(bytes.contains("</svg>"));
    } else if (saved.endsWith(QLatin1String(".json"))) {
        QCOMPARE(bytes, RunCommand({QStringLiteral("--json"), history_}, QStringLiteral("C")));
    } else {
        // The command's Chinese table word for word, after the file's name and how it was read.
        const QByteArray table = RunCommand({history_}, QStringLiteral("zh_CN.UTF-8"));
        QVERIFY(!table.isEmpty());
        QVERIFY(bytes.startsWith(QStringLiteral("文件：sample.csv\n").toUtf8()));
        QVERIFY2(bytes.contains(table), bytes.constData());
    }
}

void TestReport::saveFailureIsShown_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target");  // where the chooser says to save
    QTest::addColumn<QString>("reason");
    const QString missing = QStringLiteral("no-such-folder/out");
    // A file that opens but takes no byte: the failure comes while the chart or text is written.
    const QString full = QStringLiteral("full");
    QTest::newRow("chart, no folder")
        << QStringLiteral("savePng") << missing << QStringLiteral("文件夹不存在");
    QTest::newRow("JSON, no folder")
        << QStringLiteral("saveJson") << missing << QStringLiteral("文件夹不存在");
    QTest::newRow("chart, disk full")
        << QStringLiteral("savePng") << full << QStringLiteral("磁盘已满");
    QTest::newRow("text, disk full")
        << QStringLiteral("saveText") << full << QStringLiteral("磁盘已满");
}

void TestReport::saveFailureIsShown() {
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QString where = dir_.filePath(target);
    if (target == QLatin1String("full")) {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no device that is always full");
        where += QLatin1Char('.') + button;  // a link of its own for each row
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), where));
    }
    report::SetFileChooser([&](QWidget*, const report::FileRequest&) { return where; });
    report::OpenReport(history_, form_.get());
    ReportWindow* window = WaitForReport();
    QVERIFY(window != nullptr);
    const std::optional<QString> text = MessageBoxText(
        [&] { QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton); });
    QVERIFY(text.has_value());
    QVERIFY2(text->startsWith(QStringLiteral("无法")), qUtf8Printable(*text));
    // The path as the system writes it (backslashes on Windows).
    QVERIFY2(text->contains(QDir::toNativeSeparators(where)), qUtf8Printable(*text));
    // One language: the reason is Chinese too, in an English session.
    const QString shown = text->section(QStringLiteral("："), -1);
    QVERIFY2(!shown.isEmpty() && !shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
             qUtf8Printable(*text));
    QVERIFY2(shown.contains(reason), qUtf8Printable(*text));
    QVERIFY(window->isVisible());  // the report stays
}

void TestReport::keyboardAndScreenReader() {
    report::OpenReport(history_, form_.get());
    ReportWindow* window = WaitForReport();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* verdict = window->findChild<QLabel*>(QStringLiteral("verdict"));
    auto* caveat = window->findChild<QLabel*>(QStringLiteral("caveat"));
    auto* chart = window->findChild<QWidget*>(QStringLiteral("chart"));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("kinds"));
    // The report opens at its answer.
    QCOMPARE(QApplication::focusWidget(), verdict);

    // The report is a window with its title, not a blank area.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), window->windowTitle());
    // The chart is a chart, named, and says what it shows and what it comes to.
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(chart);
    QCOMPARE(picture->role(), QAccessible::Chart);
    QVERIFY(!picture->text(QAccessible::Name).isEmpty());
    QVERIFY2(picture->text(QAccessible::Description).contains(verdict->text()),
             qUtf8Printable(picture->text(QAccessible::Description)));
    // The table is a table with column headings, the verdict is read as it stands.
    QAccessibleInterface* tableView = QAccessible::queryAccessibleInterface(table);
    QCOMPARE(tableView->role(), QAccessible::Table);
    QVERIFY(!tableView->text(QAccessible::Name).isEmpty());
    QVERIFY(tableView->tableInterface() != nullptr);
    QCOMPARE(tableView->tableInterface()->columnCount(), 9);
    QCOMPARE(tableView->tableInterface()->rowCount(), 5);
    // Each column keeps its heading. (Asked of the table: Qt 6.4 makes a cell's heading anew on
    // each call, outside its cache, and never frees it.)
    for (int c = 0; c < table->columnCount(); ++c) {
        QAccessibleInterface* cell = tableView->tableInterface()->cellAt(0, c);
        QVERIFY(cell != nullptr && cell->tableCellInterface() != nullptr);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), c);
        QCOMPARE(tableView->tableInterface()->columnDescription(c),
                 table->horizontalHeaderItem(c)->text());
    }
    QAccessibleInterface* verdictText = QAccessible::queryAccessibleInterface(verdict);
    QCOMPARE(verdictText->text(QAccessible::Name), verdict->text());
    QCOMPARE(verdictText->text(QAccessible::Description), caveat->text());
    // Every control has a name.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisible())
            continue;
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(!named->text(QAccessible::Name).isEmpty(), qUtf8Printable(control->objectName()));
    }

    // Tab walks down the page, every button has its key, and Escape closes the window.
    for (QWidget* next : std::initializer_list<QWidget*>{
             chart, caveat, table, window->findChild<QTableWidget*>(QStringLiteral("halves")),
             window->findChild<QPushButton*>(QStringLiteral("savePng"))}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (QPushButton* button : window->findChildren<QPushButton*>())
        QVERIFY2(button->text().contains(QLatin1Char('&')), qUtf8Printable(button->text()));
    const QPointer<ReportWindow> alive(window);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    // The calculator is still there and its own keys unchanged.
    QVERIFY(form_->isVisible());
}

void TestReport::largeHistoryCancelledWhileCalculatorAnswers() {
    // Eight million draws: seconds of reading, long enough to act while it goes on.
    const QString large = dir_.filePath(QStringLiteral("large.txt"));
    WriteLargeHistory(large, 80);
    const int stoppedBefore = report::ReportJob::Count().stopped;
    const QPointer<ReportWindow> window = report::OpenReport(large, form_.get());
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return window && window->isVisible(); }, kWaitMs));
    auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progress"));
    QVERIFY(progress != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return progress->value() > 0; }, kWaitMs));

    // The calculator answers a press while the history is being read.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->s2->selectAll();
    TypeText(form_->s2, QStringLiteral("271"));
    form_->s1->selectAll();
    TypeText(form_->s1, QStringLiteral("946"));
    QTest::mouseClick(form_->RzButton1, Qt::LeftButton);
    const banker::BankerResult expected = banker::CalculateBankers("271", "946");
    QCOMPARE(form_->a1->Caption(), QString::fromStdString(expected.Gold));
    QCOMPARE(form_->a2->Caption(), QString::fromStdString(expected.Silver));
    QCOMPARE(form_->a3->Caption(), QString::fromStdString(expected.Auxiliary));
    QVERIFY(window);
    QVERIFY2(progress->value() < 100, "the history was read before the press: make it longer");

    const std::optional<QString> box = MessageBoxText([&] {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cancel")),
                          Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QVERIFY(!box.has_value());
    QVERIFY(window.isNull());
    QVERIFY(ReportWindows().isEmpty());
    // The reading thread stops too, cut short rather than reading on to the end unseen.
    QVERIFY(QTest::qWaitFor([&] { return report::ReportJob::Count().running == 0; }, kWaitMs));
    QCOMPARE(report::ReportJob::Count().stopped, stoppedBefore + 1);
}

void TestReport::focusWhenReportComes_data() {
    QTest::addColumn<bool>("typing");  // in the calculator, while the history is read
    QTest::newRow("the user types in the calculator") << true;
    QTest::newRow("the user waits for it") << false;
}

// A report that comes while the user types in the calculator leaves the keyboard there; one the
// user waits for takes it.
void TestReport::focusWhenReportComes() {
    QFETCH(bool, typing);
    // Six million draws: long enough, in the fastest build (Windows' release build), for the
    // user to go back to the calculator before the report comes; the slowest (the sanitizers')
    // takes tens of seconds to read them.
    constexpr int kReadMs = 180000;
    const QString large = dir_.filePath(QStringLiteral("large.txt"));
    WriteLargeHistory(large, 60);
    const QPointer<ReportWindow> window = report::OpenReport(large, form_.get());
    const auto hasReport = [&] {
        return window && window->findChild<QTableWidget*>(QStringLiteral("kinds")) != nullptr;
    };
    QVERIFY(QTest::qWaitFor([&] { return window && window->isVisible(); }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (typing) {
        // The user goes back to the calculator and types, key by key, as the report comes.
        // (The click activates the window where a window manager does it; offscreen, the test.)
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::mouseClick(form_->s1, Qt::LeftButton);
        QVERIFY2(!hasReport(), "the history was read before the typing: make it longer");
        QElapsedTimer typed;
        typed.start();
        while (!hasReport() && typed.elapsed() < kReadMs) {
            QTest::keyClick(form_->windowHandle(), Qt::Key_Backspace);
            QTest::keyClick(form_->windowHandle(), Qt::Key_5);
            QTest::qWait(10);
        }
        QVERIFY(hasReport());
        QTest::qWait(200);
        QVERIFY(window->isVisible());
        QCOMPARE(QApplication::activeWindow(), form_.get());
        QCOMPARE(QApplication::focusWidget(), form_->s1);
        // The next keys are the calculator's still.
        QTest::keyClick(form_->windowHandle(), Qt::Key_End);
        QTest::keyClick(form_->windowHandle(), Qt::Key_Backspace);
        QTest::keyClick(form_->windowHandle(), Qt::Key_7);
        QVERIFY2(form_->s1->text().endsWith(QLatin1Char('7')), qUtf8Printable(form_->s1->text()));
        QVERIFY(window);
    } else {
        QVERIFY(QTest::qWaitFor(hasReport, kReadMs));
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget(),
                 window->findChild<QLabel*>(QStringLiteral("verdict")));
    }
}

// A long history that runs newest first is scored as it is read, like one that runs oldest
// first: the bar fills as the lines are read, and never turns into one that only shows it works;
// the words above it say it reads until it has read everything.
void TestReport::newestFirstHistoryShowsProgressToTheEnd() {
    const QString large = dir_.filePath(QStringLiteral("newest-first.txt"));
    {
        constexpr int kDraws = 3000000;
        QByteArray text;
        for (int i = kDraws; i > 0; --i)
            text += QByteArray::number(1000000000 + i) + ',' +
                    QByteArray::number(100 + (qint64{i} * 7919) % 900) + '\n';
        WriteFile(large, text);
    }
    const QPointer<ReportWindow> window = report::OpenReport(large, form_.get());
    QVERIFY(window != nullptr);
    QList<int> values;
    bool busyOnly = false;
    QStringList wordsBeforeTheEnd;  // above the bar, while it is short of 100
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (!window)
                return true;
            if (auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progress"))) {
                busyOnly |= progress->maximum() == 0;
                if (values.isEmpty() || values.back() != progress->value())
                    values << progress->value();
                const auto* words = window->findChild<QLabel*>(QStringLiteral("reading"));
                if (words != nullptr && progress->value() < 100 &&
                    !wordsBeforeTheEnd.contains(words->text()))
                    wordsBeforeTheEnd << words->text();
            }
            return window->findChild<QTableWidget*>(QStringLiteral("kinds")) != nullptr;
        },
        kWaitMs * 3));
    QVERIFY(window);
    QVERIFY(!busyOnly);
    QVERIFY2(std::is_sorted(values.begin(), values.end()),
             qPrintable(QString::number(values.size())));
    // The bar was seen part of the way, while the lines were read and scored.
    QVERIFY2(
        std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }),
        qPrintable(QStringLiteral("%1 values, last %2").arg(values.size()).arg(values.back())));
    QCOMPARE(wordsBeforeTheEnd, QStringList{QStringLiteral("正在读取 newest-first.txt…")});
    window->close();
}

void TestReport::badHistoryShowsErrorAndNoReport_data() {
    QTest::addColumn<QByteArray>("content");  // empty: the name is a folder
    QTest::addColumn<QString>("where");       // after the file's path
    QTest::addColumn<QString>("words");       // what is wrong, in Chinese
    QTest::addColumn<QString>("quoted");      // the line, as the message quotes it
    QTest::newRow("no draw on a line")
        << QByteArray("期号,日期,开奖号码\n2024001,2024-01-01,123\n2024002,2024-01-02,12x\n")
        << QStringLiteral(":3: ") << QStringLiteral("没有三位数的开奖号码")
        << QStringLiteral("\"2024002,2024-01-02,12x\"");
    QTest::newRow("control characters quoted")
        << QByteArray("123\n456\n7\x1b[31m8\n") << QStringLiteral(":3: ")
        << QStringLiteral("没有三位数的开奖号码") << QStringLiteral("\"7\\x1B[31m8\"");
    QTest::newRow("too long a line")
        << QByteArray("123\n") + QByteArray(5000, '7') + '\n'
        << QStringLiteral(":2: ") << QStringLiteral("超过 4096 字节") << QStringLiteral("\"777");
    QTest::newRow("too few draws") << QByteArray("123\n456\n") << QStringLiteral(": ")
                                   << QStringLiteral("只有 2 期开奖") << QString();
    // What the command would fix with an option, the window says in words of its own.
    QTest::newRow("out of order") << QByteArray("2024001,123\n2024003,456\n2024002,789\n")
                                  << QStringLiteral(":3: ") << QStringLiteral("排好顺序")
                                  << QStringLiteral("2024002 排在 2024003 之后");
    // A workbook's first bytes and nothing more: read as one, and found damaged.
    QTest::newRow("workbook") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << QStringLiteral(": ")
                              << QStringLiteral("已损坏") << QString();
    // A folder is refused before it is read, on Linux and Windows alike.
    QTest::newRow("a folder") << QByteArray() << QStringLiteral(": ") << QStringLiteral("无法打开")
                              << QString();
}

void TestReport::badHistoryShowsErrorAndNoReport() {
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QFETCH(QString, words);
    QFETCH(QString, quoted);
    const QString bad = dir_.filePath(QStringLiteral("bad.csv"));
    QDir(bad).removeRecursively();
    QFile::remove(bad);
    if (content.isEmpty())
        QVERIFY(QDir().mkdir(bad));
    else
        WriteFile(bad, content);

    bool reportSeen = false;
    const std::optional<QString> text = MessageBoxText([&] {
        report::OpenReport(bad, form_.get());
        (void)QTest::qWaitFor(
            [&] {
                for (ReportWindow* window : ReportWindows())
                    reportSeen |= window->isVisible();
                return ReportWindows().isEmpty();
            },
            kWaitMs);
    });
    QVERIFY(text.has_value());
    // The path as the system writes it (backslashes on Windows).
    QVERIFY2(text->startsWith(QDir::toNativeSeparators(bad) + where), qUtf8Printable(*text));
    QVERIFY2(text->contains(words), qUtf8Printable(*text));
    QVERIFY2(text->contains(quoted), qUtf8Printable(*text));
    QVERIFY2(!text->contains(QLatin1String("--")), qUtf8Printable(*text));
    QVERIFY(!reportSeen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ReportWindows().isEmpty());
    QVERIFY(form_->isEnabled());
}

// Two columns of three digits and no header to tell: the window lists both with their first
// values, the user picks the second by keyboard, and the report is the command's with that
// column.
void TestReport::columnChooserReadsTheChosenColumn() {
    QFile sample(history_);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = sample.readAll().split('\n').mid(2);
    QByteArray text = "期号,甲,乙\n";
    int i = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() == 3)
            text +=
                fields[0] + ',' + QByteArray::number(100 + 7 * i++ % 900) + ',' + fields[2] + '\n';
    }
    const QString path = dir_.filePath(QStringLiteral("two-columns.csv"));
    WriteFile(path, text);

    QList<AskedList> asked;
    ReportWindow* window = OpenAnsweringLists(path, form_.get(), asked);
    QVERIFY(window != nullptr);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].name, QStringLiteral("columnChooser"));
    const QStringList& offered = asked[0].items;
    QCOMPARE(offered.size(), 2);
    QVERIFY2(offered[0].startsWith(QStringLiteral("第 2 列（甲）：100、107、114")),
             qUtf8Printable(offered[0]));
    QVERIFY2(offered[1].startsWith(QStringLiteral("第 3 列（乙）：") +
                                   QString::fromUtf8(lines[0].split(',')[2])),
             qUtf8Printable(offered[1]));

    const QJsonObject result =
        QJsonDocument::fromJson(RunCommand({QStringLiteral("--json"), QStringLiteral("--column"),
                                            QStringLiteral("3"), path},
                                           QStringLiteral("C")))
            .object();
    QVERIFY(!result.isEmpty());
    auto* howRead = window->findChild<QLabel*>(QStringLiteral("howRead"));
    QVERIFY2(howRead->text().contains(QStringLiteral("开奖号码取自第 3 \"乙\" 列，按所选")),
             qUtf8Printable(howRead->text()));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("kinds"));
    QCOMPARE(table->item(0, 1)->text(),
             QString::number(result[u"kinds"][u"gold"][u"hits"].toInt()));
}

// A workbook of two sheets, its notes first: the window lists both by name with their first
// rows, the user picks the second by keyboard, and the report is the command's of that sheet.
void TestReport::sheetChooserReadsTheChosenSheet() {
    QFile sample(history_);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    test_workbook::Rows draws{{"期号", "开奖号码"}};
    for (const QByteArray& line : sample.readAll().split('\n').mid(2)) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() == 3)
            draws.push_back({(QByteArray("#") + fields[0]).toStdString(), fields[2].toStdString()});
    }
    const std::string book =
        test_workbook::Workbook({{"说明", {{"本表说明：开奖号码在第二张表"}}}, {"开奖", draws}});
    const QString path = dir_.filePath(QStringLiteral("two-sheets.xlsx"));
    WriteFile(path, QByteArray::fromStdString(book));

    QList<AskedList> asked;
    ReportWindow* window = OpenAnsweringLists(path, form_.get(), asked);
    QVERIFY(window != nullptr);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].name, QStringLiteral("sheetChooser"));
    const QString& why = asked[0].why;
    const QStringList& offered = asked[0].items;
    QVERIFY2(why.contains(QStringLiteral("2 张工作表")), qUtf8Printable(why));
    QVERIFY2(!why.contains(QLatin1String("--")), qUtf8Printable(why));
    QCOMPARE(offered.size(), 2);
    // A sheet of one line shows that line, not "empty".
    QVERIFY2(offered[0].startsWith(QStringLiteral("说明：本表说明：开奖号码在第二张表")),
             qUtf8Printable(offered[0]));
    QVERIFY2(offered[1].startsWith(QStringLiteral("开奖：") +
                                   QString::fromStdString(draws[1][0]).mid(1) + QLatin1Char(' ') +
                                   QString::fromStdString(draws[1][1])),
             qUtf8Printable(offered[1]));

    const QJsonObject result =
        QJsonDocument::fromJson(RunCommand({QStringLiteral("--json"), QStringLiteral("--sheet"),
                                            QStringLiteral("2"), path},
                                           QStringLiteral("C")))
            .object();
    QCOMPARE(result[u"sheet"].toString(), QStringLiteral("开奖"));
    auto* howRead = window->findChild<QLabel*>(QStringLiteral("howRead"));
    QVERIFY2(howRead->text().contains(QStringLiteral("工作表“开奖”")),
             qUtf8Printable(howRead->text()));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("kinds"));
    QCOMPARE(table->item(0, 1)->text(),
             QString::number(result[u"kinds"][u"gold"][u"hits"].toInt()));
}

// The chosen sheet does not tell its draw's column either: the window asks that next, with the
// values of that sheet, and reads the sheet with the column chosen.
void TestReport::columnOfTheChosenSheetIsAskedNext() {
    test_workbook::Rows rows{{"期号", "甲", "乙"}};
    for (int i = 0; i < 200; ++i)
        rows.push_back({QByteArray::number(2024001 + i).prepend('#').toStdString(),
                        QByteArray::number(100 + 7 * i % 900).toStdString(),
                        QByteArray::number(100 + 13 * i % 900).toStdString()});
    const QString path = dir_.filePath(QStringLiteral("sheet-then-column.xlsx"));
    WriteFile(path, QByteArray::fromStdString(
                        test_workbook::Workbook({{"说明", {{"本表说明"}}}, {"开奖", rows}})));

    QList<AskedList> asked;
    ReportWindow* window = OpenAnsweringLists(path, form_.get(), asked);
    QVERIFY(window != nullptr);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].name, QStringLiteral("sheetChooser"));
    QCOMPARE(asked[1].name, QStringLiteral("columnChooser"));
    const QStringList& columns = asked[1].items;
    QCOMPARE(columns.size(), 2);
    QVERIFY2(columns[0].startsWith(QStringLiteral("第 2 列（甲）：100、107、114")),
             qUtf8Printable(columns[0]));
    QVERIFY2(columns[1].startsWith(QStringLiteral("第 3 列（乙）：100、113、126")),
             qUtf8Printable(columns[1]));

    const QJsonObject result =
        QJsonDocument::fromJson(
            RunCommand({QStringLiteral("--json"), QStringLiteral("--sheet"), QStringLiteral("开奖"),
                        QStringLiteral("--column"), QStringLiteral("3"), path},
                       QStringLiteral("C")))
            .object();
    QCOMPARE(result[u"draws"].toInt(), 200);
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("kinds"));
    QCOMPARE(table->item(0, 1)->text(),
             QString::number(result[u"kinds"][u"gold"][u"hits"].toInt()));
}

// Whatever stops a history, the window says it in Chinese and names no option it has not got.
void TestReport::everyMessageIsChineseWithoutOptions() {
    for (int kind = 0; kind < backtest::kProblemKindCount; ++kind) {
        const backtest::Problem problem{
            static_cast<backtest::ProblemKind>(kind), "h.csv", 2, {"a", "b", "c", "d"}};
        const QString text = report::WindowProblem(problem);
        QVERIFY2(!text.contains(QLatin1String("--")), qUtf8Printable(text));
        QVERIFY2(
            std::any_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }),
            qUtf8Printable(text));
    }
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    InitWindowResources();
    application.Initialize();
    TestReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_report.moc"
