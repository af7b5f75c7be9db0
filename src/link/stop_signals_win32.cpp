#include "stop_signals.h"

#include <atomic>
#include <csignal>

// Windows knows SIGINT (Ctrl-C) and SIGTERM as C signals, has no SIGHUP or SIGPIPE, and no
// descriptor an event loop could watch.

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void NoteStop(int signal)
{
    stopRequested.store(true);
    std::signal(signal, NoteStop);  // the handler is reset to the default before each call
}

}  // namespace

struct StopSignals::FormerHandlers {
    void (*interrupt)(int) = SIG_DFL;
    void (*terminate)(int) = SIG_DFL;
};

StopSignals::StopSignals() : former_(std::make_unique<FormerHandlers>())
{
    stopRequested.store(false);
    former_->interrupt = std::signal(SIGINT, NoteStop);
    former_->terminate = std::signal(SIGTERM, NoteStop);
}

StopSignals::~StopSignals()
{
    std::signal(SIGINT, former_->interrupt);
    std::signal(SIGTERM, former_->terminate);
}

bool StopSignals::Requested() { return stopRequested.load(); }

int StopSignals::WakeDescriptor() { return -1; }

void StopSignals::TakeWakeUps() { }
