#include <QPushButton>
#include <QTimer>

#include "catalogue.h"
#include "editing_rules.h"
#include "editing_texts.h"
#include "element_controls.h"
#include "labeled_edit.h"
#include "radio_group.h"
#include "sensor_session.h"
#include "sensor_test_controller.h"
#include "sensortest_texts.h"
#include "session_dialogs.h"
#include "test_mode.h"

namespace {

// After a delete the supervision looks at the sensor again soon.
constexpr int TimerIntervalAfterDeleteMs = 200;

}  // namespace

void SensorTestController::ConnectRangeButtons()
{
    connect(page_.SetStartPoint, &QPushButton::clicked, this, &SensorTestController::SetStartPointClick);
    connect(page_.SetEndPoint, &QPushButton::clicked, this, &SensorTestController::SetEndPointClick);
    connect(page_.DelStartPoint, &QPushButton::clicked, this, &SensorTestController::DelStartPointClick);
    connect(page_.DelEndPoint, &QPushButton::clicked, this, &SensorTestController::DelEndPointClick);
    connect(measurement_.OriginButton, &QPushButton::clicked, this, &SensorTestController::OriginButtonClick);
}

void SensorTestController::SetStartPointClick()
{
    TeachRangePoint(page_.StartPoint, &TSSICom::WriteStartPoint, SetStartPointCode);
}

void SensorTestController::SetEndPointClick()
{
    TeachRangePoint(page_.EndPoint, &TSSICom::WriteEndPoint, SetEndPointCode);
}

void SensorTestController::DelStartPointClick()
{
    DeleteRangePoint(page_.StartPoint, &TSSICom::WriteStartPoint, DeleteStartPointCode);
}

void SensorTestController::DelEndPointClick()
{
    DeleteRangePoint(page_.EndPoint, &TSSICom::WriteEndPoint, DeleteEndPointCode);
}

// The sensor refuses a teach when it finds no magnet or more than one; the status then
// shows the sensor as not connected until the supervision finds it again.
void SensorTestController::TeachRangePoint(TLabeledEdit* edit, RangePointWrite write, const char* code)
{
    BeginRangeCommand(edit);
    if (IsWSeriesModelIndex(expertSettings_.Model->itemIndex())) {
        Show({&texts::WSeriesRefusal, DialogIcon::Error});
        ShowRangePoints();
    } else if (WriteRangePoint(write, code)) {
        ShowRangePoints();
    } else {
        frame_.showNotConnected();
        Show({&texts::MagnetError, DialogIcon::Error});
    }
    frame_.timer1.start();
}

void SensorTestController::DeleteRangePoint(TLabeledEdit* edit, RangePointWrite write, const char* code)
{
    BeginRangeCommand(edit);
    if (WriteRangePoint(write, code))
        ShowRangePoints();
    else
        Show({&texts::RangePointDeleteFailed, DialogIcon::Error});
    frame_.timer1.start(TimerIntervalAfterDeleteMs);
}

void SensorTestController::BeginRangeCommand(TLabeledEdit* edit)
{
    frame_.timer1.stop();
    edit->setText({});
    edit->repaint();
}

bool SensorTestController::WriteRangePoint(RangePointWrite write, const char* code)
{
    const WaitCursor hourglass;
    return session_.Call(write, std::string(code));
}

void SensorTestController::OriginButtonClick()
{
    frame_.timer1.stop();
    for (const Notice& notice : SetOrigin())
        Show(notice);
    frame_.timer1.start();
}

// The sensor stores its working registers on the way into the stream and again when the
// origin has put its Mode back; only that second store leaves the EEPROM as the window's
// set, so only then is the set saved.
std::vector<SensorTestController::Notice> SensorTestController::SetOrigin()
{
    const BusyNotice busy(frame_.statusLine, TextOrEmpty(Pick(texts::OriginStatus, session_.LanguageCode())));
    const OriginReading reading = session_.Run(ReadOriginPosition);
    std::vector<Notice> notices;
    if (reading.modeRestored)
        session_.MarkSaved();
    if (!reading.recordReceived)
        notices.push_back({&texts::OriginNoRecord, DialogIcon::Error});
    else if (!reading.positionUm)
        notices.push_back({&texts::MagnetError, DialogIcon::Error});
    else if (const std::optional<Notice> undone = TakeOriginOffset(*reading.positionUm))
        notices.push_back(*undone);
    if (!reading.modeRestored)
        notices.push_back({&texts::OriginModeNotRestored, DialogIcon::Error});
    return notices;
}

// The Offset edit's change handler converts the new text, writes it to the sensor and reads
// it back; it marks the set unsaved when that succeeded, and ends the session with its own
// message when the sensor did not take it. It leaves a text it cannot convert unwritten
// without a word, and an unchanged text does not run it at all.
std::optional<SensorTestController::Notice> SensorTestController::TakeOriginOffset(int32_t positionUm)
{
    TLabeledEdit* offset = measurement_.Offset;
    const QString shown = offset->text();
    const QString moved = QString::fromStdString(OriginOffsetText(shown.toStdString(), positionUm));
    if (moved == shown)
        return Notice{&texts::OriginAtMagnet, DialogIcon::Information};
    std::optional<bool> unsavedMarked;
    const QMetaObject::Connection watch = connect(
        &session_, &SensorSession::UnsavedChangesMarked, this, [&](bool unsaved) { unsavedMarked = unsaved; });
    offset->setText(moved);
    disconnect(watch);
    if (unsavedMarked)
        return std::nullopt;
    const SensorSession::ViewUpdate view = session_.UpdateView();
    offset->setText(shown);
    return Notice{&texts::OriginOffsetRefused, DialogIcon::Error};
}

void SensorTestController::Show(const Notice& notice)
{
    ShowMessage(dialogs_, page_.window(), session_.LanguageCode(), *notice.message, DialogButtons::Ok, notice.icon);
}
