/*
 * Writes the sensor's linearization table as the linearity report PDF. It parses the --pdf target,
 * reads the complete parameter set, then reads the table while Ctrl-C is watched. The table is
 * turned into points with the read factor and the sensor length in millimetres. Those points are
 * joined with the texts of the window's sensor information box.
 */
#include "lin_chart_command.h"

#include "cli_error.h"
#include "file_commands.h"
#include "linearity_chart_texts.h"
#include "linearity_report.h"
#include "report_command.h"
#include "stop_signals.h"

namespace cli {

namespace {

// What the main window's sensor information box and Resolution edit show of the set.
SensorInfoTexts SensorInfoOf(const TSSICom::ParameterStruct& p, uint8_t languageCode)
{
    // Type, speed, firmware and resolution are taken as the window's controls show them, and the
    // factory number is taken as the sensor replied.
    const ShownControls shown = ShownParameterViewOf(p, languageCode).controls;
    return {shown.sensorType, p.FactoryNumber.Reply, shown.ultrasonicSpeed, shown.firmwareVersion, shown.resolution};
}

}  // namespace

// The table is read from the sensor whole; Ctrl-C stops between two addresses.
void RunLinChart(Session& session, Arguments arguments)
{
    const std::string target = ParsePdfTarget(arguments, "lin-chart");
    TSSICom& link = ReadCompleteSet(session);
    // The stop signals are watched only while this object lives, which covers the table read.
    const StopSignals stopSignals;
    const LinearityData data = ReadLinearityData(
        link, false, [](int) {}, [] { return StopSignals::Requested(); });
    if (data.outcome == LinTableOutcome::Stopped)
        FailLink("stopped before the linearization table was read");
    if (data.outcome == LinTableOutcome::Failed)
        FailLink("the linearization table could not be read");
    const uint8_t languageCode = session.LanguageCode();
    const auto lengthMm = static_cast<uint32_t>(link.Parameter.Length.Value);
    // Kept alive until the function ends, which covers building and writing the report.
    const auto gui = GuiWithoutScreen();
    const Report report
        = LinearityReport({LinearityPoints(link.LinTable, data.factor, lengthMm), lengthMm, languageCode},
            SensorDataFieldTexts(SensorInfoOf(link.Parameter, languageCode), lengthMm), SensorDataLabels(languageCode));
    WritePdfAndSaySo(session, report, target);
}

}  // namespace cli
