/*
 * Runs the sensor test and shows the measuring range on the second measurement page.
 * TestSensorClick stops the supervision timer and starts a SensorTestRun whose exit callback leads
 * to EndTestRun, which drops the run and restarts the timer. ShowRangePoints reads both points
 * from the sensor, shows them and marks them valid. ShowRangePointFields only shows what the
 * register set already holds. BringBackLeftStream deals with a sensor that is still streaming when
 * the port opens.
 */
#include "sensor_test_controller.h"

#include <QAction>
#include <QTimer>
#include <utility>

#include "range_points.h"
#include "sensor_session.h"
#include "session_dialogs.h"
#include "sensor_test_run.h"
#include "sensortest_texts.h"
#include "test_mode.h"
#include "test_window_texts.h"

SensorTestController::SensorTestController(SensorSession& session, DialogService& dialogs, SensorTestFrame frame,
    TMeasurementPage& measurement, TMeasurement2Page& page, TExpertSettingsPage& expertSettings) :
    session_(session),
    dialogs_(dialogs),
    frame_(std::move(frame)),
    measurement_(measurement),
    page_(page),
    expertSettings_(expertSettings)
{
    // The menu item and the range buttons are wired once, here; nothing disconnects them later.
    connect(&frame_.testSensorItem, &QAction::triggered, this, &SensorTestController::TestSensorClick);
    ConnectRangeButtons();
}

// The destructor is defaulted in this file because the header only forward-declares SensorTestRun,
// and the unique_ptr needs the complete type to destroy it.
SensorTestController::~SensorTestController() = default;

// The supervision rests while the sensor streams; the run holds the link until the window
// has ended the test and the sensor is back in command mode.
void SensorTestController::TestSensorClick()
{
    // Only one run at a time: a click while a run exists, or while the link is busy with something
    // else, does nothing.
    if (testRun_ || session_.LinkBusy())
        return;
    frame_.timer1.stop();
    // The exit callback captures this, so the run reports back to the controller that owns it.
    testRun_ = std::make_unique<SensorTestRun>(
        session_, dialogs_, page_.window(), [this](const TestModeExit& exit) { EndTestRun(exit); });
    testRun_->Start();
}

void SensorTestController::EndTestRun(const TestModeExit& exit)
{
    // The run is moved into a local first, so testRun_ is already null for the rest of this call,
    // while the run object itself lives on until this function returns.
    const std::unique_ptr<SensorTestRun> run = std::move(testRun_);
    frame_.timer1.start();
    // An empty problems text means the test ended cleanly and nothing is shown; otherwise the
    // problems follow the message on a new line.
    const std::string problems = TestEndProblems(exit, session_.LanguageCode());
    if (!problems.empty())
        ShowMessage(dialogs_, page_.window(), session_.LanguageCode(), texts::TestEndIncomplete, DialogButtons::Ok,
            DialogIcon::Warning, "\n" + QString::fromStdString(problems));
}

// The outcome of a restore is the sensor's own answer, read back after its next start.
void SensorTestController::BringBackLeftStream()
{
    const LeftStream left = session_.Run([](TSSICom& link) { return BringBackFromStream(link); });
    const uint8_t code = session_.LanguageCode();
    // Thanks to short-circuiting, the question is asked only when test mode was stored, and any
    // answer other than Yes leaves the sensor as it is.
    if (!left.testModeStored
        || ShowMessage(dialogs_, page_.window(), code, texts::TestModeStoredQuestion, DialogButtons::YesNo,
               DialogIcon::Question)
            != DialogAnswer::Yes)
        return;
    const bool restored = session_.Run([](TSSICom& link) { return RestoreNormalOutput(link); });
    ShowMessage(dialogs_, page_.window(), code, restored ? texts::NormalOutputRestored : texts::NormalOutputNotRestored,
        DialogButtons::Ok, restored ? DialogIcon::Information : DialogIcon::Error);
}

bool SensorTestController::ShowRangePoints()
{
    TSSICom::ParameterStruct& p = session_.Parameter();
    // Shows the read error, clears the point's Valid flag and returns false; a failed start point
    // read therefore returns before the end point is read at all.
    const auto fail = [&](TSSICom::DataElement& point, const BilingualMessage& message) {
        ShowMessage(dialogs_, page_.window(), session_.LanguageCode(), message, DialogButtons::Ok, DialogIcon::Error);
        point.Valid = 0;
        return false;
    };
    if (!session_.Call(&TSSICom::ReadStartPoint))
        return fail(p.StartPoint, texts::StartPointReadError);
    page_.StartPoint->setText(QString::fromStdString(RangePointText(p.StartPoint, UndefinedStartPoint)));
    // The point is marked valid only after it has been read and shown.
    p.StartPoint.Valid = 1;
    if (!session_.Call(&TSSICom::ReadEndPoint))
        return fail(p.EndPoint, texts::EndPointReadError);
    page_.EndPoint->setText(QString::fromStdString(RangePointText(p.EndPoint, UndefinedEndPoint)));
    p.EndPoint.Valid = 1;
    // An invalid range still leaves both points marked valid and shown; only the warning tells the
    // user.
    if (RangeIsValid(p.StartPoint.Value, p.EndPoint.Value))
        return true;
    ShowMessage(
        dialogs_, page_.window(), session_.LanguageCode(), texts::RangeError, DialogButtons::Ok, DialogIcon::Warning);
    return false;
}

void SensorTestController::ShowRangePointFields()
{
    // Groups each point's stored element, its undefined value and its three controls, so one loop
    // can handle both points the same way.
    struct RangePoint {
        const TSSICom::DataElement& element;
        int32_t undefinedValue;
        TLabeledEdit* edit;
        QWidget* setButton;
        QWidget* deleteButton;
    };
    const TSSICom::ParameterStruct& p = session_.Parameter();
    for (const RangePoint& point :
        {RangePoint{p.StartPoint, UndefinedStartPoint, page_.StartPoint, page_.SetStartPoint, page_.DelStartPoint},
            RangePoint{p.EndPoint, UndefinedEndPoint, page_.EndPoint, page_.SetEndPoint, page_.DelEndPoint}}) {
        // An invalid point keeps its old text, but its edit and both of its buttons are disabled.
        if (point.element.Valid)
            point.edit->setText(QString::fromStdString(RangePointText(point.element, point.undefinedValue)));
        for (QWidget* control : {static_cast<QWidget*>(point.edit), point.setButton, point.deleteButton})
            control->setEnabled(point.element.Valid);
    }
}

// The shown offset and the Linearisierung option decide how a point reads in millimetres.
std::string SensorTestController::RangePointText(const TSSICom::DataElement& point, int32_t undefinedValue) const
{
    // The leading :: calls the free function of the same name. The offset is taken as the text now
    // shown in the edit, not as a stored value.
    return ::RangePointText(point.Value, undefinedValue, measurement_.Offset->text().toStdString(),
        page_.Linearisierung->isChecked(), session_.Parameter().Resolution.Value, session_.LanguageCode());
}
