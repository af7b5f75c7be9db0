/*
 * Watches for the sensor on a timer and keeps the window in step with it. Each timeout runs
 * IdleFunction, which purges the link, probes on the link thread and branches. When the sensor
 * answers, a session starts if none runs: a new factory number reads the whole set, while the same
 * sensor with unsaved edits gets them written again. The operating time is then refreshed. When it
 * does not answer, the session controls are switched off, the missed polls are counted and the
 * disconnect warning may be offered; otherwise the sensor is woken. Session state lives in
 * SensorSession, and status text and LED changes pass through UpdateStatusDisplay.
 */
#include "supervision.h"

#include <QApplication>
#include <QTimer>
#include <utility>

#include "control_colours.h"
#include "dialog_service.h"
#include "disconnect_warning_form.h"
#include "element_controls.h"
#include "parameter_view.h"
#include "sensor_session.h"
#include "session_rules.h"
#include "texts.h"
#include "ui_main_form.h"

namespace {

// The wait before the next probe after a missing sensor's wake-up burst. IdleFunction resets the
// interval to IntervalMs on every tick, so this longer wait lasts for one tick only.
constexpr int MissingSensorIntervalMs = 600;

// LedColourOf compares against exactly these QColors to find a colour back, so both must build it
// the same way.
QColor ColourOf(LedColour colour)
{
    const Rgb rgb = RgbOf(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// A new sensor's set carries no edits: no mark of the previous sensor's stays.
void ForgetChanges(TSSICom::ParameterStruct& set)
{
    // Only the Changed marks are cleared; the values stay until ReadAll overwrites them.
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index)
        set[index].Changed = 0;
}

// Gives back the enum whose ColourOf equals the LED's colour. A colour that matches none of the
// three counts as Red.
LedColour LedColourOf(const QColor& colour)
{
    for (LedColour candidate : {LedColour::Red, LedColour::Yellow, LedColour::Green})
        if (ColourOf(candidate) == colour)
            return candidate;
    return LedColour::Red;
}

}  // namespace

// The timer gets its interval and its handler here but is not started.
Supervision::Supervision(SensorSession& session, DialogService& dialogs, Ui::TMainForm& ui, QTimer& timer,
    ParameterView& view, QWidget* window) :
    session_(session), dialogs_(dialogs), ui_(ui), timer_(timer), view_(view), window_(window)
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &Supervision::IdleFunction);
}

// One tick of the supervision: is the sensor there, and what follows from it. A tick
// that comes while another handler's sensor job runs is not run; the next one follows.
void Supervision::IdleFunction()
{
    // Leaving before the timer is stopped keeps it running at its current interval, so the next
    // tick tries again.
    if (session_.LinkBusy())
        return;
    session_.Call(&TSSICom::Purge);
    // The timer stays stopped while the probe and any dialog run, so no timeout queues up behind
    // them. Resetting the interval undoes the 600 ms a missing sensor set on the previous tick.
    timer_.stop();
    timer_.setInterval(IntervalMs);
    switch (ProbeSensor()) {
    case Probe::Present:
        OnSensorPresent();
        break;
    case Probe::Missing:
        OnSensorMissing();
        break;
    // The user's input came first; nothing changes, and the next tick probes again.
    case Probe::Abandoned:
        break;
    }
    // The timer restarts with whatever interval the branch left, 200 or 600 ms.
    timer_.start();
}

// In demo mode the port check always fails and does not count. A probe of a missing
// sensor gives way to the user between two transactions; it then counts as not run.
Supervision::Probe Supervision::ProbeSensor()
{
    // Port number 0 is demo mode throughout this class.
    const bool demo = session_.ComPortNumber() == 0;
    // A probe succeeds only if the factory number can be read; ReadFactoryNumber also supplies the
    // number that StartSession compares.
    const bool answered
        = session_.Run([demo](TSSICom& link) { return (link.CheckPort() || demo) && link.ReadFactoryNumber(); },
            LinkThread::InputDuringJob::HeldAndAbandons);
    if (answered)
        return Probe::Present;
    // A failed probe while input waits is not counted as missing, so the missed polls and the
    // controls stay as they are.
    return session_.InputWaiting() ? Probe::Abandoned : Probe::Missing;
}

void Supervision::OnSensorPresent()
{
    // The count restarts with every answer, so the disconnect warning depends only on consecutive
    // misses.
    session_.SetMissedPolls(0);
    if (session_.ComPortNumber() == 0)
        UpdateStatusDisplay(static_cast<int>(StatusKind::Demo), "1");
    // When the start fails, this tick shows nothing more; the next tick tries again because the
    // session is still inactive.
    if (!session_.SessionActive() && !StartSession())
        return;
    // std::exchange clears the flag and returns its old value. The green LED and connected text
    // come back once after ShowNotConnected, not on every tick.
    if (std::exchange(notConnectedShown_, false))
        ShowConnected();
    session_.Call(&TSSICom::ReadOperatingTime);
    ShowOperatingTime();
}

// A new sensor is read whole; the same sensor back with pending edits gets them again.
bool Supervision::StartSession()
{
    // The session counts as active before the read, and StartSession turns it off again if ReadAll
    // fails.
    session_.SetSessionActive(true);
    WaitCursor hourglass;
    // Yellow stays on while the set is read or rewritten, and ShowConnected turns it green
    // afterwards.
    SetLedColour(ColourOf(LedColour::Yellow));
    const std::string port = std::to_string(session_.Link().PortNumber());
    UpdateStatusDisplay(static_cast<int>(StatusKind::Found), port);
    const std::string factoryNumber = session_.Parameter().FactoryNumber.Reply;
    // A factory number that differs from the last one means a new sensor: its set is read whole,
    // and the old sensor's marks and unsaved state are dropped.
    if (factoryNumber != session_.LastFactoryNumber()) {
        session_.SetLastFactoryNumber(factoryNumber);
        session_.MarkSaved();
        ForgetChanges(session_.Parameter());
        if (!session_.Call(&TSSICom::ReadAll)) {
            session_.SetSessionActive(false);
            // Forgetting the factory number makes the next tick treat this sensor as new again and
            // retry ReadAll.
            session_.SetLastFactoryNumber(SensorSession::NoFactoryNumber);
            return false;
        }
        session_.SetParameterSetRead();
    } else if (session_.UnsavedChanges()) {
        // The busy notice covers only the WriteAll, and ends with this block's scope.
        const BusyNotice busy(*ui_.StatusLine, TextOrEmpty(Pick(texts::RewritingStatus, session_.LanguageCode())));
        session_.Call(&TSSICom::WriteAll);
        session_.MarkUnsaved();
    }
    view_.ShowParameterSet();
    ShowConnected();
    const bool demo = session_.ComPortNumber() == 0;
    // SetSessionControls below sets the port selector's visibility again from
    // SessionStartControls, so that result is the one that stays.
    ui_.SelComPort->setVisible(demo);
    if (demo)
        UpdateStatusDisplay(static_cast<int>(StatusKind::Demo), "");
    SetSessionControls(true);
    return true;
}

void Supervision::OnSensorMissing()
{
    // The edit that has the focus gets its exit event while the session still counts.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The selector is shown here and SetSessionControls sets it again from SensorMissingControls.
    ui_.SelComPort->setVisible(true);
    session_.SetSessionActive(false);
    SetSessionControls(false);
    SetLedColour(ColourOf(LedColour::Red));
    UpdateStatusDisplay(static_cast<int>(StatusKind::NotConnected), "0");
    session_.SetMissedPolls(NextMissedPolls(session_.MissedPolls()));
    // When the warning is due, it takes the place of the wake-up burst and of the 600 ms wait.
    if (DisconnectWarningDue(session_.MissedPolls(), session_.UnsavedChanges())) {
        OfferDisconnectWarning();
        return;
    }
    timer_.setInterval(MissingSensorIntervalMs);
    // The burst, too, gives way to the user between two packets.
    session_.Run([](TSSICom& link) { link.WakeUp(); }, LinkThread::InputDuringJob::HeldAndAbandons);
}

void Supervision::OfferDisconnectWarning()
{
    UpdateStatusDisplay(static_cast<int>(StatusKind::UpdateHint), "0");
    TDisconnectWarningForm warning(session_, dialogs_, window_);
    // Accepting the warning makes the window show the sensor as connected and read the whole set
    // strictly into the view, with the unsaved mark cleared.
    if (dialogs_.ShowForm(warning) == QDialog::Accepted) {
        SetLedColour(ColourOf(LedColour::Green));
        UpdateStatusDisplay(static_cast<int>(StatusKind::Connected), std::to_string(session_.Link().PortNumber()));
        session_.MarkSaved();
        session_.Call(&TSSICom::ReadAllStrict);
        view_.ShowParameterSet();
    }
    // The count rises once more after NextMissedPolls whether or not the warning was accepted.
    session_.SetMissedPolls(session_.MissedPolls() + 1);
    timer_.setInterval(IntervalMs);
}

// With the session inactive, the next tick that finds the sensor runs StartSession, and a zero
// count holds off the disconnect warning.
void Supervision::ResetSession()
{
    session_.SetSessionActive(false);
    ui_.ParameterPage->setEnabled(false);
    session_.SetMissedPolls(0);
}

void Supervision::SetSessionControls(bool sessionRunning)
{
    // SessionStartControls gets the firmware version and the demo flag to decide enabling and
    // visibility; a missing sensor has one fixed set of states.
    const SupervisionControls state = sessionRunning
        ? SessionStartControls(session_.Parameter().FirmwareVersion.Value, session_.ComPortNumber() == 0)
        : SensorMissingControls();
    ui_.ParameterPage->setEnabled(state.parameterPageEnabled);
    ui_.RestoreFactorySettings1->setEnabled(state.restoreFactoryEnabled);
    for (QAction* item : {ui_.FileOpenItem, ui_.FileSaveAsItem, ui_.TestSensor, ui_.Print})
        item->setEnabled(state.fileAndTestItemsEnabled);
    // N4 is shown and hidden together with FirmwareUpdate.
    ui_.FirmwareUpdate->setVisible(state.firmwareUpdateVisible);
    ui_.N4->setVisible(state.firmwareUpdateVisible);
    ui_.SelComPort->setVisible(state.selComPortVisible);
}

void Supervision::ShowOperatingTime()
{
    // OperatingTimeFor splits the raw counter into the five units shown.
    const OperatingTimeDisplay time = OperatingTimeFor(static_cast<uint32_t>(session_.Parameter().OperatingTime.Value));
    ui_.ErrorIndication->OpTimeMinutes->setText(QString::number(time.minutes));
    ui_.ErrorIndication->OpTimeMinutes->repaint();
    ui_.ErrorIndication->OpTimeHours->setText(QString::number(time.hours));
    ui_.ErrorIndication->OpTimeDays->setText(QString::number(time.days));
    ui_.ErrorIndication->OpTimeMonth->setText(QString::number(time.months));
    ui_.ErrorIndication->OpTimeYears->setText(QString::number(time.years));
}

void Supervision::ShowNotConnected()
{
    SetLedColour(ColourOf(LedColour::Red));
    UpdateStatusDisplay(static_cast<int>(StatusKind::NotConnected), "0");
    // The flag is set only during an active session. Without one, StartSession shows the sensor
    // connected anyway.
    notConnectedShown_ = session_.SessionActive();
}

void Supervision::ShowConnected()
{
    SetLedColour(ColourOf(LedColour::Green));
    UpdateStatusDisplay(static_cast<int>(StatusKind::Connected), std::to_string(session_.Link().PortNumber()));
}

void Supervision::SetLedColour(const QColor& colour) { ui_.StatusLED->setColour(colour); }

void Supervision::UpdateStatusDisplay(int kind, const std::string& text)
{
    // UpdateStatus decides from the kind, the text, the language, the port and the text now shown.
    // No value leaves the text as it is, and toggleLed flips the LED between colours through
    // ToggledLed.
    const std::optional<StatusUpdate> update = UpdateStatus(
        kind, text, session_.LanguageCode(), session_.ComPortNumber(), ui_.StatusText->text().toStdString());
    if (update) {
        ui_.StatusText->setText(QString::fromStdString(update->text));
        if (update->toggleLed)
            SetLedColour(ColourOf(ToggledLed(LedColourOf(ui_.StatusLED->colour()))));
    }
    // The repaint runs even when nothing changed, so the box is drawn at once without waiting for
    // the event loop.
    ui_.StatusText->repaint();
}
