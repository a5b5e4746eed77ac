#include "report/report_job.h"

#include <utility>

namespace report {

ReportJob::ReportJob(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

ReportJob::~ReportJob() {
    cancelled_ = true;
    if (thread_.joinable())
        thread_.join();
    // Calls the thread posted and that have not run yet are dropped with this object.
}

void ReportJob::Start() {
    thread_ = std::thread([this] { Run(); });
}

ReportOutcome ReportJob::TakeOutcome() {
    if (thread_.joinable())
        thread_.join();  // it has posted finished() as its last act
    ReportOutcome outcome = std::move(outcome_).value_or(Cancelled{});
    outcome_.reset();
    return outcome;
}

void ReportJob::Run() {
    int shown = -1;
    ReportOutcome outcome = RunBacktest(path_, [this, &shown](double done) {
        const int percent = static_cast<int>(done * 100);
        if (percent != shown) {
            shown = percent;
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progressed(percent); }, Qt::QueuedConnection);
        }
        return !cancelled_;
    });
    outcome_ = std::move(outcome);
    QMetaObject::invokeMethod(
        this, [this] { emit finished(); }, Qt::QueuedConnection);
}

}  // namespace report
