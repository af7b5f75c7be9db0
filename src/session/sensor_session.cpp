/*
 * Owns the link and the thread that runs its jobs. Release queues the adapter's release pulse
 * once. EndOperation drops a finished operation's hold and its cancel callback. The Mark methods
 * set the unsaved flag and announce it.
 */
#include "sensor_session.h"

#include <utility>

namespace {

constexpr uint32_t ReleasePulseMs = 100;

}  // namespace

SensorSession::SensorSession(TSerialCom::Hooks linkHooks) : link_(std::make_unique<TSSICom>())
{
    link_->SetHooks(std::move(linkHooks));
    thread_ = std::make_unique<LinkThread>(*link_);
}

// Members are destroyed in reverse order, so thread_ is joined before link_, which its jobs use,
// goes away.
SensorSession::~SensorSession() = default;

void SensorSession::Release()
{
    // std::exchange sets released_ and returns the old value, so a second call returns before
    // queuing anything.
    if (std::exchange(released_, true))
        return;
    Run([](TSSICom& link) {
        link.SetRts();
        link.Sleep(ReleasePulseMs);
        link.ClearRts();
        link.Close();
    });
}

void SensorSession::CancelOperation()
{
    if (cancelOperation_)
        cancelOperation_();
}

void SensorSession::EndOperation()
{
    held_ = false;
    cancelOperation_ = {};
    emit LinkHeldChanged(false);
}

TSSICom::ParameterStruct& SensorSession::Parameter() { return link_->Parameter; }

const TSSICom& SensorSession::Link() const { return *link_; }

void SensorSession::MarkUnsaved()
{
    unsavedChanges_ = true;
    emit UnsavedChangesMarked(true);
}

void SensorSession::MarkSaved()
{
    unsavedChanges_ = false;
    emit UnsavedChangesMarked(false);
}
