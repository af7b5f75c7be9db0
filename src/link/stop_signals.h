#pragma once

#include <memory>

// While it lives, the signals that ask a program to end (SIGINT, SIGTERM and, where the
// system has it, SIGHUP) only note that a stop was asked for, so that a long operation can
// bring the sensor back before the program ends, and a reader that has gone away (SIGPIPE)
// shows as a failed write instead of ending the program. The former handlers come back with
// its end. The command line asks Requested() between two steps; the window watches
// WakeDescriptor() in its event loop, since a signal handler may do next to nothing.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A stop was asked for since the latest StopSignals began (also after its end).
    static bool Requested();
    // Turns readable with each stop asked for; -1 where the system offers no such descriptor.
    static int WakeDescriptor();
    // Reads what the stops wrote to WakeDescriptor(), so that it waits for the next one.
    static void TakeWakeUps();

private:
    struct FormerHandlers;
    std::unique_ptr<FormerHandlers> former_;
};
