// The report window and every dialog it opens on the screens our users have, run once per screen
// size and scale on a real X server under openbox (see CMakeLists.txt for the table), and in the
// Windows build under Wine at the desktop's DPI (tests/windows): each window wholly inside the
// available area of the calculator's screen, frame and all, as the window system has it, with
// every button inside it; the report's columns as wide as their contents, its verdict and the
// start of its chart in view. The report is opened by a drop, as a user does first, and its
// dialogs speak Chinese then too.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/frameextents.h"
#include "platform/tapplication.h"
#include "report/chart_view.h"
#include "report/file_chooser.h"
#include "report/open_report.h"
#include "report/placement.h"
#include "report/report_window.h"
#include "window/form1.h"

using report::ReportWindow;

namespace {

constexpr int kWaitMs = 20000;

// Only the X server knows where a window manager has put a window and its frame; elsewhere
// (Windows) Qt's own geometry is the window system's.
bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Where `window`'s client area is on the screen right now, with its frame around it; nothing
// while the window is not shown, or on X11 not yet framed.
std::optional<std::pair<QRect, QMargins>> ClientAndFrame(QWidget* window) {
    if (!window->isVisible())
        return std::nullopt;
    if (!OnX11()) {
        const QRect client = window->geometry();
        const QRect frame = window->frameGeometry();
        return std::pair(
            client, QMargins(client.left() - frame.left(), client.top() - frame.top(),
                             frame.right() - client.right(), frame.bottom() - client.bottom()));
    }
    const std::optional<QMargins> frame = FrameExtents(*window);
    const std::optional<QPoint> origin = ClientOrigin(*window);
    if (!frame || !origin)
        return std::nullopt;
    return std::pair(QRect(*origin, window->size()), *frame);
}

// Where the window system has `window` with its frame, once it has framed it and it has stood
// still for a moment; an empty rectangle when that never happened.
QRect SettledFrame(QWidget* window) {
    QRect last;
    int still = 0;
    (void)QTest::qWaitFor(
        [&] {
            const auto placed = ClientAndFrame(window);
            if (!placed)
                return false;
            const QRect now = placed->first.marginsAdded(placed->second);
            still = now == last ? still + 1 : 0;
            last = now;
            // Where the window ends up once our own watch on its frame is done: the first frame
            // may be a grip taller than its owner's, which that watch corrects.
            return still >= 5 && !report::StillSettling(*window);
        },
        kWaitMs);
    return still >= 5 ? last : QRect();
}

// Checks that `window` lies wholly inside `available` and so does every button it shows.
void CheckFits(QWidget* window, QRect available) {
    const QRect frame = SettledFrame(window);
    QVERIFY2(!frame.isEmpty(), qUtf8Printable(window->windowTitle()));
    QVERIFY2(available.contains(frame),
             qUtf8Printable(QStringLiteral("%1 at %2,%3 %4x%5, outside %6,%7 %8x%9; client %10x%11")
                                .arg(window->metaObject()->className())
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(available.x())
                                .arg(available.y())
                                .arg(available.width())
                                .arg(available.height())
                                .arg(window->width())
                                .arg(window->height())));
    const QPoint origin = ClientAndFrame(window)->first.topLeft();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || qobject_cast<QPushButton*>(button) == nullptr)
            continue;
        const QRect inWindow(button->mapTo(window, QPoint()), button->size());
        // Reachable: wholly on the window, none of it cut off by what holds it.
        QVERIFY2(window->rect().contains(inWindow), qUtf8Printable(button->text()));
        QCOMPARE(button->visibleRegion().boundingRect(), button->rect());
        QVERIFY2(available.contains(inWindow.translated(origin)), qUtf8Printable(button->text()));
    }
}

// With MOSUAN_SCREENSHOTS naming a folder, the whole screen as the window system shows it, for a
// person to look at: <what>-<width>x<height>-<scale>.png.
void Shoot(QScreen* screen, const QString& what) {
    const QString folder = qEnvironmentVariable("MOSUAN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    (void)screen->grabWindow(0).save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                         .arg(folder, what)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(screen->devicePixelRatio()));
}

// Runs `act`, which opens a modal window of class T; `onOpen` deals with it once it shows.
template <class T>
bool WithModal(const std::function<void()>& act, const std::function<void(T*)>& onOpen) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr || seen || !modal->isVisible())
            return;
        seen = true;
        poll.stop();
        const QPointer<T> open(modal);
        onOpen(modal);
        // Closed even when a check in `onOpen` failed and left it open, so that the test ends.
        if (open && open->isVisible())
            open->reject();
    });
    poll.start(50);
    act();
    (void)QTest::qWaitFor([&] { return seen; }, kWaitMs);
    return seen;
}

// The button of a file dialog that accepts its choice.
QPushButton* AcceptButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (box == nullptr)
        return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

}  // namespace

class TestReportScreens : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void reportFits();
    void fileDialogsFit();
    void errorBoxFits();
    void columnChooserFits();
    void cleanupTestCase();

  private:
    QRect Available() const { return form_->screen()->availableGeometry(); }

    std::unique_ptr<TForm1> form_;
    QPointer<ReportWindow> window_;
    QTemporaryDir dir_;
};

void TestReportScreens::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_HISTORY), dir_.filePath(QStringLiteral("a.csv"))));
    form_ = std::make_unique<TForm1>();
    form_->show();
    form_->activateWindow();
    // Exposed is enough: the test's keys and clicks go to their widgets, whichever window the
    // window manager has made active.
    QVERIFY2(QTest::qWaitForWindowExposed(form_.get(), kWaitMs),
             qUtf8Printable(QStringLiteral("on %1, visible %2, window 0x%3")
                                .arg(qEnvironmentVariable("DISPLAY"))
                                .arg(form_->windowHandle()->isVisible())
                                .arg(form_->winId(), 0, 16)));
    QVERIFY(!SettledFrame(form_.get()).isEmpty());
    // The screen the row asks for (MOSUAN_SCREEN=WIDTHxHEIGHT@SCALE, in device pixels), as the
    // calculator's: a setting of the window system that did not arrive fails here.
    if (const QString wanted = qEnvironmentVariable("MOSUAN_SCREEN"); !wanted.isEmpty()) {
        const QStringList parts = wanted.split(QRegularExpression(QStringLiteral("[x@]")));
        QCOMPARE(parts.size(), 3);
        const QScreen* screen = form_->screen();
        const qreal scale = screen->devicePixelRatio();
        QCOMPARE(scale, parts[2].toDouble());
        // Within a device pixel: the logical size is rounded.
        const QSizeF size = QSizeF(screen->geometry().size()) * scale;
        QVERIFY2(
            std::abs(size.width() - parts[0].toDouble()) < scale &&
                std::abs(size.height() - parts[1].toDouble()) < scale,
            qUtf8Printable(
                QStringLiteral("%1x%2 at %3").arg(size.width()).arg(size.height()).arg(scale)));
    }
    // On the two monitors (MOSUAN_MONITORS=2) the calculator opens on the one that is neither
    // primary nor of the primary's scale: a window placed by the primary screen, or at its scale,
    // shows there.
    if (const int monitors = qEnvironmentVariableIntValue("MOSUAN_MONITORS"); monitors > 1) {
        QCOMPARE(QGuiApplication::screens().size(), monitors);
        const QScreen* primary = QGuiApplication::primaryScreen();
        QVERIFY(form_->screen() != primary);
        QVERIFY(form_->screen()->devicePixelRatio() != primary->devicePixelRatio());
    }
}

void TestReportScreens::cleanupTestCase() {
    report::SetFileChooser({});
    form_.reset();
}

void TestReportScreens::reportFits() {
    const QString history = dir_.filePath(QStringLiteral("a.csv"));
    // Dropped on the calculator's background, the way a user first meets the report.
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(history)});
        const QPoint where(20, 200);
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &enter);
        QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &drop);
        QVERIFY(drop.isAccepted());
    }
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* report = qobject_cast<ReportWindow*>(top);
                if (report != nullptr && report->findChild<QTableWidget*>(QStringLiteral("kinds")))
                    window_ = report;
            }
            return window_ != nullptr;
        },
        kWaitMs));
    ReportWindow* window = window_;
    CheckFits(window, Available());
    QCOMPARE(window->screen(), form_->screen());
    Shoot(form_->screen(), QStringLiteral("report"));

    // Every column as wide as its contents: no number or name cut short.
    for (const char* name : {"kinds", "halves"}) {
        auto* table = window->findChild<QTableWidget*>(QString::fromLatin1(name));
        const QAbstractItemView* view = table;
        for (int c = 0; c < table->columnCount(); ++c) {
            QVERIFY2(table->horizontalHeader()->sectionSize(c) >= view->sizeHintForColumn(c),
                     qUtf8Printable(QStringLiteral("%1 column %2").arg(name).arg(c)));
            QVERIFY2(table->horizontalHeader()->sectionSize(c) >=
                         table->horizontalHeader()->sectionSizeHint(c),
                     qUtf8Printable(QStringLiteral("%1 heading %2").arg(name).arg(c)));
        }
    }
    // The verdict in view without scrolling, and the chart begins in view.
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("reportArea"));
    const QRect viewport = area->viewport()->rect();
    const auto inView = [&](const QWidget* part) {
        return QRect(part->mapTo(area->viewport(), QPoint()), part->size());
    };
    auto* verdict = window->findChild<QLabel*>(QStringLiteral("verdict"));
    QVERIFY(viewport.contains(inView(verdict)));
    const QRect chart = inView(window->findChild<report::ChartView*>()).intersected(viewport);
    QVERIFY2(chart.height() >= std::min(100, viewport.height() / 3),
             qUtf8Printable(QString::number(chart.height())));
}

void TestReportScreens::fileDialogsFit() {
    QVERIFY(window_ != nullptr);
    ReportWindow* window = window_;
    // The save dialog, in Chinese after the drop, and its question whether to overwrite.
    const QString existing = dir_.filePath(QStringLiteral("a.txt"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString acceptText;
    bool overwriteAsked = false;
    // A file dialog of the system's own (Windows') shows none of Qt's widgets, and the system
    // places it.
    bool systems = false;
    QVERIFY(WithModal<QFileDialog>(
        [&] {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("saveText")),
                              Qt::LeftButton);
        },
        [&](QFileDialog* dialog) {
            if (dialog->testAttribute(Qt::WA_DontShowOnScreen)) {
                systems = true;
                return;
            }
            CheckFits(dialog, Available());
            Shoot(dialog->screen(), QStringLiteral("save"));
            QPushButton* accept = AcceptButton(dialog);
            QVERIFY(accept != nullptr);
            acceptText = accept->text();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("a.txt"));
            QVERIFY(WithModal<QMessageBox>(
                [&] { QTest::keyClick(name, Qt::Key_Return); },
                [&](QMessageBox* question) {
                    overwriteAsked = true;
                    CheckFits(question, Available());
                    Shoot(question->screen(), QStringLiteral("overwrite"));
                    QVERIFY(question->button(QMessageBox::No));
                    QCOMPARE(question->button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
                    question->button(QMessageBox::No)->click();
                }));
            QTest::keyClick(dialog, Qt::Key_Escape);
        }));
    if (systems)
        QSKIP("the system's own file dialogs");
    QCOMPARE(acceptText, QStringLiteral("保存(&S)"));
    QVERIFY(overwriteAsked);

    // The open dialog, from the calculator's menu.
    QVERIFY(WithModal<QFileDialog>([&] { report::ChooseAndOpenReport(form_.get()); },
                                   [&](QFileDialog* dialog) {
                                       CheckFits(dialog, Available());
                                       QTest::keyClick(dialog, Qt::Key_Escape);
                                   }));
}

void TestReportScreens::errorBoxFits() {
    QVERIFY(window_ != nullptr);
    // A message box for a file that can't be saved.
    report::SetFileChooser([&](QWidget*, const report::FileRequest&) {
        return dir_.filePath(QStringLiteral("no-such-folder/out.json"));
    });
    QVERIFY(WithModal<QMessageBox>(
        [&] {
            QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("saveJson")),
                              Qt::LeftButton);
        },
        [&](QMessageBox* box) {
            CheckFits(box, Available());
            Shoot(box->screen(), QStringLiteral("error"));
            QTest::keyClick(box, Qt::Key_Return);
        }));
}

void TestReportScreens::columnChooserFits() {
    // A history whose draws may be in either of two columns: the report asks which.
    QByteArray text = "期号,甲,乙\n";
    for (int i = 0; i < 60; ++i) {
        text += QByteArray::number(2021001 + i) + ',' + QByteArray::number(100 + 7 * i % 900) +
                ',' + QByteArray::number(100 + 13 * i % 900) + '\n';
    }
    const QString path = dir_.filePath(QStringLiteral("two-columns.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    QString name;
    QVERIFY(WithModal<QDialog>([&] { report::OpenReport(path, form_.get()); },
                               [&](QDialog* dialog) {
                                   name = dialog->objectName();
                                   CheckFits(dialog, Available());
                                   Shoot(dialog->screen(), QStringLiteral("column"));
                               }));
    QCOMPARE(name, QStringLiteral("columnChooser"));
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    InitWindowResources();
    application.Initialize();
    TestReportScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_report_screens.moc"
