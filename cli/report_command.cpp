/*
 * Builds the PDF parameter report from the sensor's complete register set. RunReport checks the
 * "--pdf FILE" arguments before it touches the sensor, then reads the whole set and the operating
 * time. It turns the set into the values the main window's controls show, adds the linearization
 * factor where the sensor has one, and hands the result to the report engine under a GUI
 * application without a screen. WritePdfAndSaySo writes the file and prints its path as plain text
 * or JSON. Argument and file problems go through FailBadInput, sensor problems through FailLink.
 */
#include "report_command.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <array>
#include <memory>
#include <optional>

#include "cli_error.h"
#include "editing_rules.h"
#include "element_output.h"
#include "file_access.h"
#include "file_commands.h"
#include "linearization_table.h"
#include "page_rules.h"
#include "presentation.h"
#include "program_version.h"
#include "range_points.h"
#include "report_engine.h"
#include "texts.h"
#include "wire_format.h"

namespace cli {

namespace {

std::string ResolutionText(const TSSICom::ParameterStruct& p)
{
    // In half-micron scale the field shows the fixed half-micron text instead of the stored
    // resolution number.
    return IsHalfMicronScale(p.Scale.Value) ? texts::HalfMicronResolution : std::to_string(p.Resolution.Value);
}

// The fields of the newer firmware show their element only where it exists.
std::string NewerFirmwareText(const TSSICom::ParameterStruct& p, const TSSICom::DataElement& element)
{
    // An older firmware or an unanswered element gives an empty field, so no stale or default
    // number is shown.
    return PassesFamily39606Test(p.FirmwareVersion.Value, BlankingThreshold) && element.Valid
        ? std::to_string(element.Value)
        : std::string();
}

void ShowCheckBoxes(const TSSICom::ParameterStruct& p, ShownControls& shown)
{
    // An option that the frame or process view leaves unset (nullopt) shows as unchecked.
    const FrameOptionsView frame = FrameOptionsFor(p.Model.Value, p.FirmwareVersion.Value, p.FrameOptions.Value);
    shown.siemens = frame.siemensChecked.value_or(false);
    shown.temperature = frame.temperatureChecked.value_or(false);
    const ProcessOptionsView process
        = ProcessOptionsFor(p.ProcessOptions.Valid, p.ProcessOptions.Value, p.FirmwareVersion.Value);
    // ShowRangePoints reads linearisierung, and ModeFor reads extrapolation, so this function must
    // run before both.
    shown.linearisierung = process.linearisierung;
    shown.extrapolation = process.extrapolation;
    shown.extrapolForward = process.extrapolForward.value_or(false);
    shown.errorValue2 = SecondErrorValueActive(p.SecErrorValue.Value);
    shown.slowAvarageFilter = p.SlowAvarageFilter.Value != 0;
}

void ShowRangePoints(const TSSICom::ParameterStruct& p, uint8_t languageCode, ShownControls& shown)
{
    // The range point texts take the offset text and linearisierung already stored in shown, so
    // the offset initializer and ShowCheckBoxes must have run first.
    shown.startPoint = RangePointText(
        p.StartPoint.Value, UndefinedStartPoint, shown.offset, shown.linearisierung, p.Resolution.Value, languageCode);
    shown.endPoint = RangePointText(
        p.EndPoint.Value, UndefinedEndPoint, shown.offset, shown.linearisierung, p.Resolution.Value, languageCode);
}

int32_t SyncPeriodOffsetOf(const TSSICom::ParameterStruct& p)
{
    // The temperature compensation flag is taken from the process options in the same way
    // ShowCheckBoxes reads them, because the cycle time display depends on it.
    const bool tempComp = ProcessOptionsFor(p.ProcessOptions.Valid, p.ProcessOptions.Value, p.FirmwareVersion.Value)
                              .tempComp.value_or(false);
    return CycleTimeDisplayFor({p.Mode.Value, p.FrameOptions.Value, p.OutputCode.Value, p.MagnetCount.Value,
                                   p.JitterWindow.Value, p.SyncTiming.Value, p.CycleTime.Value, tempComp})
        .syncPeriodOffset;
}

// None on a sensor without a linearization memory (the set's read of address 200 failed).
std::optional<int32_t> LinFactorOf(TSSICom& link)
{
    if (!link.Parameter.LinValue.Valid)
        return std::nullopt;
    const std::optional<uint32_t> factor = ReadLinFactor(link);
    // A sensor that has the memory but does not answer the factor read is a link failure, not an
    // absent factor.
    if (!factor)
        FailLink("the linearization factor (address 501) could not be read");
    // The unsigned factor is stored as a signed 32-bit value.
    return static_cast<int32_t>(*factor);
}

}  // namespace

std::string ParsePdfTarget(Arguments arguments, std::string_view command)
{
    // Exactly two arguments are accepted, "--pdf" and then the file. The folder must exist, and
    // RefusedTarget must return an empty reason. The path returned is absolute.
    if (arguments.size() != 2 || arguments[0] != "--pdf")
        FailBadInput(std::string(command).append(" needs --pdf FILE"));
    const QFileInfo target(QString::fromStdString(arguments[1]));
    if (!target.absoluteDir().exists())
        FailBadInput(arguments[1] + ": no such folder");
    if (const QString refusal = RefusedTarget(target.absoluteFilePath()); !refusal.isEmpty())
        FailBadInput(arguments[1] + ": " + refusal.toStdString());
    return target.absoluteFilePath().toStdString();
}

std::unique_ptr<QGuiApplication> GuiWithoutScreen()
{
    if (QGuiApplication::instance())
        return nullptr;
    // The offscreen platform has to be chosen before the QApplication is constructed, because Qt
    // picks its platform plugin at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes (such as a missing XDG_RUNTIME_DIR) are no output of the command, whose
    // standard error carries its one-line error alone.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "ssi-tesmira-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

ShownParameterView ShownParameterViewOf(const TSSICom::ParameterStruct& p, uint8_t languageCode)
{
    const ModelInfo model = ModelFor(p.Model.Value);
    // chargepumpIndex is -1 when ChargepumpItem finds no item for the stored value.
    ShownControls shown{.sensorType = model.sensorType,
        .length = LengthText(p.Length.Value),
        .ultrasonicSpeed = UltrasonicSpeedText(p.UltrasonicSpeed.Value),
        .firmwareVersion = FirmwareVersionText(p.FirmwareVersion.Reply),
        .resolution = ResolutionText(p),
        .offset = std::to_string(
            ShownOffset(p.FirmwareVersion.Value, p.Offset.Value, p.Resolution.Value, p.Filter.Value, p.Scale.Value)),
        .ignoreSsiClkNum = NewerFirmwareText(p, p.InitDelay),
        .blanking = NewerFirmwareText(p, p.Blanking),
        .filterIndex = p.Filter.Value,
        .chargepumpIndex = ChargepumpItem(p.Chargepump.Value, IsWbf(model.modelCode)).value_or(-1),
        .posDifVelIndex = PosDifVelIndex(p.PosDifVel.Value),
        .directionIndex = p.Direction.Value};
    ShowCheckBoxes(p, shown);
    // The mode index depends on the extrapolation flag that ShowCheckBoxes has just set.
    shown.modeIndex = ModeFor(p.Model.Value, shown.extrapolation, p.Mode.Value).index;
    ShowRangePoints(p, languageCode, shown);
    return {shown,
        {.modelCode = model.modelCode,
            .syncPeriodOffset = SyncPeriodOffsetOf(p),
            .languageCode = languageCode,
            .programVersion = ProgramVersionText}};
}

// Beyond the set, the report reads what the window has read by the time it prints: the
// operating time, as the supervision reads it, and the linearization factor, as the
// linearization page reads it.
void RunReport(Session& session, Arguments arguments)
{
    // The arguments are checked first, and the port opens only inside ReadCompleteSet, so bad
    // arguments fail without a transfer.
    const std::string target = ParsePdfTarget(arguments, "report");
    TSSICom& link = ReadCompleteSet(session);
    link.ReadOperatingTime();
    ShownParameterView view = ShownParameterViewOf(link.Parameter, session.LanguageCode());
    // This is nullopt when the sensor has no linearization memory.
    view.state.linFactor = LinFactorOf(link);
    // gui is kept until the function returns, so the application lives while the report is laid
    // out and written; it is destroyed on return.
    const auto gui = GuiWithoutScreen();
    const ParameterReport report = ParameterReportFor(link.Parameter, view.controls, view.state);
    WritePdfAndSaySo(session, ReportOf(QString::fromStdString(report.layout), report.values), target);
}

void WritePdfAndSaySo(Session& session, const Report& report, const std::string& target)
{
    // An empty error string from WritePdf means the file was written.
    if (const QString error = ReportEngine(UserLayoutFolder()).WritePdf(report, QString::fromStdString(target));
        !error.isEmpty())
        FailBadInput(target + ": " + error.toStdString());
    if (session.Json())
        session.Out() << JsonObject(std::array{PathMember("file", target)}) << '\n';
    else
        session.Out() << PrintableText(target, Encoding::Utf8) << '\n';
}

}  // namespace cli
