#pragma once

#include <QObject>
#include <functional>

#include "stop_signals.h"

// Takes a stop that SIGTERM, SIGINT or SIGHUP asks for up in the window's event loop, where
// `stop` may do what a signal handler must not: close the window through its close path.
// The signals are handled so while the watch lives.
class StopSignalWatch : public QObject {
public:
    explicit StopSignalWatch(std::function<void()> stop, QObject* parent = nullptr);

private:
    StopSignals stopSignals_;
    std::function<void()> stop_;
};
