/*
 * A process-wide atomic flag is cleared by each StopSignals constructor and set by SIGINT or
 * SIGTERM, while SIGPIPE is ignored. The destructor puts the saved handlers back and leaves the
 * flag as it stands.
 */
#include "stop_signals.h"

#include <atomic>

namespace cli {

namespace {

std::atomic<bool> stopRequested{false};
// The flag is written from a signal handler, which needs a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void NoteStop(int) { stopRequested.store(true); }

struct sigaction Action(void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return action;
}

}  // namespace

StopSignals::StopSignals()
{
    // The flag is cleared so that a stop from an earlier run does not end this one.
    stopRequested.store(false);
    const struct sigaction note = Action(NoteStop);
    const struct sigaction ignore = Action(SIG_IGN);
    sigaction(SIGINT, &note, &formerInterrupt_);
    sigaction(SIGTERM, &note, &formerTerminate_);
    sigaction(SIGPIPE, &ignore, &formerPipe_);
}

StopSignals::~StopSignals()
{
    sigaction(SIGINT, &formerInterrupt_, nullptr);
    sigaction(SIGTERM, &formerTerminate_, nullptr);
    sigaction(SIGPIPE, &formerPipe_, nullptr);
}

bool StopSignals::Requested() { return stopRequested.load(); }

}  // namespace cli
