// One backtest run on a thread of its own, so that a history of millions of draws never holds up
// the calculator: the thread touches no widget and no Qt object of the GUI thread; what it finds
// comes back as queued calls, on the GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <thread>

#include "report/backtest_adapter.h"

namespace report {

class ReportJob : public QObject {
    Q_OBJECT
  public:
    // `chosen` as RunBacktest takes it.
    explicit ReportJob(QString path, QObject* parent = nullptr, ReadChoices chosen = {});
    // Asks the run to stop and returns at once: a run that can't stop yet ends on its own, and
    // the thread is joined then or when the program ends.
    ~ReportJob() override;
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    void Start();
    // The outcome, once finished() has come; taken once.
    ReportOutcome TakeOutcome();

    // What the run and the job share; the job may go first.
    struct State;

    // The reading threads of all jobs: how many still run, and how many of those that ended
    // did so because they were asked to stop.
    struct Threads {
        int running = 0;
        int stopped = 0;
    };
    static Threads Count();

  signals:
    // Percent of the file read; at 100 the draws are being scored.
    void progressed(int percent);
    void finished();

  private:
    const QString path_;
    const ReadChoices chosen_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace report
