#pragma once

#include <csignal>

namespace cli {

// While it lives, SIGINT and SIGTERM only note that a stop was asked for, so that a long
// command can bring the sensor back before it ends, and a reader that has gone away
// (SIGPIPE) shows as a failed write instead of ending the program. The former handlers
// come back with its end.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A stop was asked for since the latest StopSignals began (also after its end).
    static bool Requested();

private:
    struct sigaction formerInterrupt_ { };
    struct sigaction formerTerminate_ { };
    struct sigaction formerPipe_ { };
};

}  // namespace cli
