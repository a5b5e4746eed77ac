// The report window on a long history, beside the calculator it must not hold up:
//
//   report_bench [DRAWS]   (default 10,000,000; offscreen)
//
// Writes a seeded history of DRAWS draws to a temporary folder, opens its report as a drop does,
// and prints how long the report took, the longest time the calculator's GUI thread went without
// running a 5 ms timer meanwhile (what a press would have waited at most), the same with the
// report cancelled half-way, how long the cancel took to free the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/tapplication.h"
#include "report/open_report.h"
#include "report/report_window.h"
#include "window/form1.h"

namespace {

// The longest gap between two runs of a 5 ms timer on the GUI thread while `until` is false.
template <class Until>
qint64 LongestGap(Until until, qint64& elapsedMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(5);
    while (!until())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    elapsedMs = clock.elapsed();
    return longest;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    InitWindowResources();
    application.Initialize();
    const long long draws = argc > 1 ? std::atoll(argv[1]) : 10'000'000;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        std::mt19937 random(20240611);
        QByteArray block;
        for (long long i = 0; i < draws; ++i) {
            block += QByteArray::number(100 + static_cast<int>(random() % 900)) + '\n';
            if (block.size() > (1 << 20) || i + 1 == draws) {
                file.write(block);
                block.clear();
            }
        }
        std::printf("history: %lld draws, %.1f MB\n", draws,
                    static_cast<double>(file.size()) / 1e6);
    }

    TForm1 form;
    form.show();
    qint64 ms = 0;
    QPointer<report::ReportWindow> window = report::OpenReport(path, &form);
    // How long the bar stood at one value, or showed only that it works, once shown.
    QElapsedTimer still;
    still.start();
    int shown = -1;
    qint64 longestStill = 0;
    const qint64 gap = LongestGap(
        [&] {
            if (auto* bar = window ? window->findChild<QProgressBar*>() : nullptr) {
                const int value = bar->maximum() == 0 ? -1 : bar->value();
                if (value != shown || value == -1) {
                    if (shown != -1)
                        longestStill = std::max(longestStill, still.elapsed());
                    shown = value;
                    still.restart();
                }
            }
            return window && window->findChild<QTableWidget*>() != nullptr;
        },
        ms);
    std::printf(
        "report shown after %lld ms; longest GUI-thread gap meanwhile %lld ms; the bar "
        "stood still at most %lld ms\n",
        static_cast<long long>(ms), static_cast<long long>(gap),
        static_cast<long long>(std::max(longestStill, still.elapsed())));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window = report::OpenReport(path, &form);
    const qint64 gapToHalf = LongestGap(
        [&] {
            auto* bar = window->findChild<QProgressBar*>();
            return bar != nullptr && bar->value() >= 50;
        },
        ms);
    QElapsedTimer cancel;
    cancel.start();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("half read after %lld ms (longest gap %lld ms); cancelled and gone in %lld ms\n",
                static_cast<long long>(ms), static_cast<long long>(gapToHalf),
                static_cast<long long>(cancel.elapsed()));
    if (!window.isNull())
        return 1;

    // Closed once read, while the verdict is worked out, which can't be stopped half-way: the
    // window goes at once all the same, and its thread ends on its own.
    window = report::OpenReport(path, &form);
    const qint64 gapToScoring = LongestGap(
        [&] {
            auto* bar = window->findChild<QProgressBar*>();
            return bar != nullptr && bar->value() >= 90;
        },
        ms);
    cancel.restart();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("read after %lld ms (longest gap %lld ms); closed while scoring, gone in %lld ms\n",
                static_cast<long long>(ms), static_cast<long long>(gapToScoring),
                static_cast<long long>(cancel.elapsed()));
    return window.isNull() ? 0 : 1;
}
