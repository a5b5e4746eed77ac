// One backtest run on a thread of its own, so that a history of millions of draws never holds up
// the calculator: the thread touches no widget and no Qt object of the GUI thread; what it finds
// comes back as queued calls, on the GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>
#include <thread>

#include "report/backtest_adapter.h"

namespace report {

class ReportJob : public QObject {
    Q_OBJECT
  public:
    explicit ReportJob(QString path, QObject* parent = nullptr);
    // Stops the run and waits for its thread, which stops at its next piece of the file.
    ~ReportJob() override;
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    void Start();
    void Cancel() { cancelled_ = true; }
    // The outcome, once finished() has come; taken once.
    ReportOutcome TakeOutcome();

  signals:
    void progressed(int percent);
    void finished();

  private:
    void Run();

    const QString path_;
    std::atomic<bool> cancelled_{false};
    std::optional<ReportOutcome> outcome_;  // written by the thread before it posts finished
    std::thread thread_;
};

}  // namespace report
