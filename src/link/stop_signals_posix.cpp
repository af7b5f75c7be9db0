#include "stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The self-pipe: the handler writes a byte, the window's loop reads it. Made once per run
// and never closed, so that a handler never writes to a descriptor that has gone.
std::array<int, 2> wakePipe{-1, -1};

constexpr std::array<int, 3> EndSignals{SIGINT, SIGTERM, SIGHUP};

void NoteStop(int)
{
    const int savedErrno = errno;
    stopRequested.store(true);
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

struct sigaction Action(void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return action;
}

// Neither end blocks: a full pipe already holds a stop, and the reader takes what is there.
void MakeWakePipe()
{
    if (wakePipe[0] >= 0 || pipe(wakePipe.data()) != 0)
        return;
    for (const int descriptor : wakePipe) {
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
        fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    }
}

}  // namespace

struct StopSignals::FormerHandlers {
    std::array<struct sigaction, EndSignals.size()> ends{};
    struct sigaction pipe { };
};

StopSignals::StopSignals() : former_(std::make_unique<FormerHandlers>())
{
    MakeWakePipe();
    stopRequested.store(false);
    const struct sigaction note = Action(NoteStop);
    const struct sigaction ignore = Action(SIG_IGN);
    for (std::size_t i = 0; i < EndSignals.size(); ++i)
        sigaction(EndSignals[i], &note, &former_->ends[i]);
    sigaction(SIGPIPE, &ignore, &former_->pipe);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < EndSignals.size(); ++i)
        sigaction(EndSignals[i], &former_->ends[i], nullptr);
    sigaction(SIGPIPE, &former_->pipe, nullptr);
}

bool StopSignals::Requested() { return stopRequested.load(); }

int StopSignals::WakeDescriptor() { return wakePipe[0]; }

void StopSignals::TakeWakeUps()
{
    std::array<char, 64> bytes{};
    while (wakePipe[0] >= 0 && read(wakePipe[0], bytes.data(), bytes.size()) > 0) { }
}
