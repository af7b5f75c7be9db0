#include "stop_signal_watch.h"

#include <QSocketNotifier>
#include <utility>

StopSignalWatch::StopSignalWatch(std::function<void()> stop, QObject* parent) : QObject(parent), stop_(std::move(stop))
{
    const int descriptor = StopSignals::WakeDescriptor();
    if (descriptor < 0)
        return;
    StopSignals::TakeWakeUps();  // a stop before this watch began is no stop for it
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        StopSignals::TakeWakeUps();
        stop_();
    });
}
