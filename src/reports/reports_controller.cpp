/*
 * Builds the parameter report from the session's parameter set and from what the main window shows
 * now, and previews it when the Print menu item is triggered. The constructor connects that action
 * to PrintClick. PrintClick creates a ReportEngine, has ParameterReport gather the set, the shown
 * controls and the session's extra values into a Report, and hands Preview that report with the
 * PDF saving that PdfSavingOf builds from the dialogs, the window, the language, the engine and
 * the set's factory number.
 */
#include "reports_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include "labeled_edit.h"
#include "program_version.h"
#include "radio_group.h"
#include "report_engine.h"
#include "sensor_session.h"
#include "session_dialogs.h"

namespace {

// Both overloads turn a control's current text into a std::string, so labels and labeled edits
// fill the string fields of ShownControls alike; the edit overload dereferences its pointer, so
// each page edit it reads must exist.
std::string TextOf(const QLabel& label) { return label.text().toStdString(); }
std::string TextOf(const TLabeledEdit* edit) { return edit->text().toStdString(); }

}  // namespace

ReportsController::ReportsController(
    SensorSession& session, DialogService& dialogs, QAction& printItem, ReportWindow window) :
    session_(session), dialogs_(dialogs), printItem_(printItem), window_(std::move(window))
{
    connect(&printItem_, &QAction::triggered, this, &ReportsController::PrintClick);
}

// Takes a snapshot of the window at call time: label and edit texts as strings, radio groups as
// their selected item index and check boxes as their checked state, so the report follows what is
// on screen at the moment of printing.
ShownControls ReportsController::ShownControlsOfWindow() const
{
    const auto& measurement = window_.pages.measurement;
    const auto& measurement2 = window_.pages.measurement2;
    const auto& expert = window_.pages.expertSettings;
    return {.sensorType = TextOf(window_.sensorType),
        .length = TextOf(window_.length),
        .ultrasonicSpeed = TextOf(window_.ultrasonicSpeed),
        .firmwareVersion = TextOf(window_.firmwareVersion),
        .resolution = TextOf(measurement.Resolution),
        .offset = TextOf(measurement.Offset),
        .startPoint = TextOf(measurement2.StartPoint),
        .endPoint = TextOf(measurement2.EndPoint),
        .ignoreSsiClkNum = TextOf(measurement2.IgnoreSsiClkNum),
        .blanking = TextOf(expert.Blanking),
        .filterIndex = measurement.FilterS->itemIndex(),
        .modeIndex = window_.pages.ssiSettings.Mode->itemIndex(),
        .chargepumpIndex = expert.ChargepumpStages->itemIndex(),
        .posDifVelIndex = measurement.PosDifVel->itemIndex(),
        .directionIndex = measurement.Direction->itemIndex(),
        .errorValue2 = window_.pages.errorIndication.ErrorValue2->isChecked(),
        .slowAvarageFilter = measurement.SlowAvarageFilter->isChecked(),
        .siemens = measurement2.Siemens->isChecked(),
        .temperature = measurement2.Temperature->isChecked(),
        .linearisierung = measurement2.Linearisierung->isChecked(),
        .extrapolation = measurement2.Extrapolation->isChecked(),
        .extrapolForward = measurement2.ExtrapolForward->isChecked()};
}

Report ReportsController::ParameterReport() const
{
    // The leading :: names the global ParameterReport type, which this member function of the same
    // name would otherwise hide. The sync period offset and the linearization factor are asked for
    // here, so they too are current; the factor is empty without a linearization memory.
    const ::ParameterReport report = ParameterReportFor(session_.Parameter(), ShownControlsOfWindow(),
        {.modelCode = session_.ModelCode(),
            .syncPeriodOffset = window_.syncPeriodOffset(),
            .linFactor = window_.linFactor(),
            .languageCode = session_.LanguageCode(),
            .programVersion = ProgramVersionText});
    // The layout arrives as std::string and is converted for ReportOf; the values are passed on as
    // the report holds them.
    return ReportOf(QString::fromStdString(report.layout), report.values);
}

void ReportsController::PrintClick()
{
    // A new engine is built on each click with the user's layout folder, so it holds nothing over
    // from an earlier print.
    ReportEngine engine(UserLayoutFolder(), &dialogs_);
    const Report report = ParameterReport();
    engine.Preview(report, &window_.window,
        PdfSavingOf(dialogs_, &window_.window, session_.LanguageCode(), engine, report,
            session_.Parameter().FactoryNumber.Reply));
}
