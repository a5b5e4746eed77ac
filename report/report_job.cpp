#include "report/report_job.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace report {

struct ReportJob::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    ReportJob* job = nullptr;  // null once the job is gone
    std::optional<ReportOutcome> outcome;

    // Queues `call` on the GUI thread for the job, if it is still there; Qt drops it if the job
    // goes before it runs.
    template <class Call>
    void Post(Call call) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (job != nullptr)
            QMetaObject::invokeMethod(job, std::bind(call, job), Qt::QueuedConnection);
    }
};

namespace {

// The threads of jobs that went before their run ended: joined once they have, and all of them
// when the program ends (asked to stop first).
class Reaper {
  public:
    ~Reaper() {
        for (Run& run : runs_) {
            run.state->cancelled = true;
            run.thread.join();
        }
    }

    void Adopt(std::thread thread, std::shared_ptr<ReportJob::State> state) {
        std::erase_if(runs_, [](Run& run) {
            if (!run.state->done)
                return false;
            run.thread.join();
            return true;
        });
        runs_.push_back({std::move(thread), std::move(state)});
    }

  private:
    struct Run {
        std::thread thread;
        std::shared_ptr<ReportJob::State> state;
    };
    std::vector<Run> runs_;
};

std::atomic<int> running{0};
std::atomic<int> stopped{0};

Reaper& Reaped() {
    static Reaper reaper;
    return reaper;
}

}  // namespace

ReportJob::ReportJob(QString path, QObject* parent, ReadChoices chosen)
    : QObject(parent),
      path_(std::move(path)),
      chosen_(std::move(chosen)),
      state_(std::make_shared<State>()) {
    state_->job = this;
    Reaped();  // made before any thread, so it is destroyed after them
}

ReportJob::~ReportJob() {
    state_->cancelled = true;
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->job = nullptr;
    }
    if (thread_.joinable())
        Reaped().Adopt(std::move(thread_), state_);
}

void ReportJob::Start() {
    ++running;
    thread_ = std::thread([state = state_, path = path_, chosen = chosen_] {
        int shown = -1;
        ReportOutcome outcome = RunBacktest(
            path,
            [&](double done) {
                const int percent = static_cast<int>(done * 100);
                if (percent != shown) {
                    shown = percent;
                    state->Post([percent](ReportJob* job) { emit job->progressed(percent); });
                }
                return !state->cancelled;
            },
            chosen);
        const bool wasStopped = std::holds_alternative<Cancelled>(outcome);
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->outcome = std::move(outcome);
        }
        state->done = true;
        state->Post([](ReportJob* job) { emit job->finished(); });
        if (wasStopped)
            ++stopped;
        --running;
    });
}

ReportJob::Threads ReportJob::Count() {
    return {running.load(), stopped.load()};
}

ReportOutcome ReportJob::TakeOutcome() {
    if (thread_.joinable())
        thread_.join();  // it has posted finished() as its last act
    const std::lock_guard<std::mutex> lock(state_->mutex);
    ReportOutcome outcome = std::move(state_->outcome).value_or(Cancelled{});
    state_->outcome.reset();
    return outcome;
}

}  // namespace report
