#pragma once

#include <QFuture>
#include <QPromise>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "input_deferral.h"
#include "sensor_link.h"

// How a long job ended: at its end, at the user's stop (a cancel), or with an error of the
// program, whose text it keeps.
struct LongJobEnd {
    enum class Kind { Completed, Stopped, Failed };
    Kind kind = Kind::Completed;
    std::string failure;  // what the job's exception said, when it failed
};

// A long job as its starter follows it: the future carries its progress and results, and
// once the future has finished, End() says how the job ended. Qt marks the future of a job
// that threw as cancelled and drops the exception of one cancelled before, so a finished
// job is judged here, never by isCanceled(): a job that failed is no stop of the user's.
template <class Result> struct LongJob {
    QFuture<Result> future;
    std::shared_ptr<std::optional<std::string>> failure = std::make_shared<std::optional<std::string>>();

    LongJobEnd End() const
    {
        if (*failure)
            return {LongJobEnd::Kind::Failed, **failure};
        return {future.isCanceled() ? LongJobEnd::Kind::Stopped : LongJobEnd::Kind::Completed, {}};
    }
};

// What an exception caught says, as a text.
std::string FailureText(const std::exception_ptr& failure);

// Runs the window's sensor jobs one at a time on a thread of their own. Run's caller waits
// for a job as for a plain call, so each handler keeps its order of steps on the wire,
// while the window's event loop goes on repainting. Start's caller gets a future at once
// and follows a long job through its progress and results.
class LinkThread {
public:
    // What becomes of the user's input while a Run job runs.
    enum class InputDuringJob {
        Held,             // carried out once the handler that waits for the job is done
        HeldAndAbandons,  // held, and the job gives up as failed between two transactions
    };

    explicit LinkThread(TSSICom& link);
    // Cancels the long jobs still running or queued, then waits for the thread.
    ~LinkThread();
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // A job that throws hands its exception to the caller; the thread goes on.
    template <class Job> auto Run(Job&& job, InputDuringJob input = InputDuringJob::Held)
    {
        using Result = std::invoke_result_t<Job&, TSSICom&>;
        if constexpr (std::is_void_v<Result>) {
            RunAndWait([&] { job(link_); }, input);
        } else {
            std::optional<Result> result;
            RunAndWait([&] { result.emplace(job(link_)); }, input);
            return std::move(*result);
        }
    }

    // Starts a long job on the link thread, after the jobs queued before it, and returns at once.
    // The job looks at promise.isCanceled() between two steps; meanwhile the link's
    // queries give up between two attempts once the future is cancelled. An exception
    // the job throws is kept as its failure and set on the promise. The user's input is
    // not held back.
    template <class Result> LongJob<Result> Start(std::function<void(TSSICom&, QPromise<Result>&)> job)
    {
        // Shared: the queue holds jobs that copy, and a promise only moves.
        auto promise = std::make_shared<QPromise<Result>>();
        const LongJob<Result> started{promise->future()};
        Track(QFuture<void>(started.future));
        Queue([this, promise, failure = started.failure, job = std::move(job)] {
            promise->start();
            if (!promise->isCanceled()) {
                link_.SetAbandonCheck([&canceled = *promise] { return canceled.isCanceled(); });
                try {
                    job(link_, *promise);
                } catch (...) {
                    *failure = FailureText(std::current_exception());
                    promise->setException(std::current_exception());
                }
                link_.SetAbandonCheck({});
            }
            longJobsEnded_.fetch_add(1, std::memory_order_release);
            promise->finish();
        });
        return started;
    }

    // Called in the window's thread once a long job's future has finished, before it takes
    // up what the job left in the link or asks how it ended: Qt passes the end on through
    // locks that the race-checking build cannot see, so the job's end is also handed over here.
    void TakeOverFromLongJob() const { (void)longJobsEnded_.load(std::memory_order_acquire); }

    // A Run caller waits for its job.
    bool Busy() const { return waitingCallers_ > 0; }
    // The user has acted while a job ran, and the window has not taken it up yet. Safe to
    // ask from the link thread.
    bool InputWaiting() const { return deferral_.InputWaiting(); }

private:
    void RunAndWait(const std::function<void()>& job, InputDuringJob input);
    void Queue(std::function<void()> job);
    void Track(QFuture<void> longJob);
    // The thread's own loop: the jobs in the order they came, until the end is asked for
    // and none is left.
    void Serve();

    TSSICom& link_;
    // A plain thread with a queue of its own rather than Qt's events: its locks and its join
    // are visible to the race-checking build of the tests, whereas those inside Qt are not.
    std::mutex queueMutex_;
    std::condition_variable jobQueued_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::thread thread_;
    InputDeferral deferral_;
    int waitingCallers_ = 0;
    // Long jobs not known to be finished; only the window's thread touches the list.
    std::vector<QFuture<void>> longJobs_;
    std::atomic<unsigned> longJobsEnded_ = 0;
};
