#include <array>
#include <limits>
#include <optional>
#include <string>

#include "cli_error.h"
#include "editing_rules.h"
#include "editing_texts.h"
#include "element_output.h"
#include "parameter_change.h"
#include "range_points.h"
#include "sensor_test_commands.h"
#include "sensortest_texts.h"
#include "stop_signals.h"
#include "test_mode.h"

namespace cli {

namespace {

constexpr uint8_t kEnglish = 0;

enum class RangeEnd : uint8_t { Start, End };

RangeEnd RangeEndOf(std::string_view command, Arguments arguments)
{
    if (arguments[0] == "start")
        return RangeEnd::Start;
    if (arguments[0] == "end")
        return RangeEnd::End;
    FailBadInput(std::string(command) + ": expected start or end, not " + Quoted(arguments[0]));
}

bool WriteRangePoint(TSSICom& link, RangeEnd end, const char* startCode, const char* endCode)
{
    return end == RangeEnd::Start ? link.WriteStartPoint(startCode) : link.WriteEndPoint(endCode);
}

// A catalogue text on one line: its line breaks become spaces.
std::string OneLine(std::string_view text)
{
    std::string line;
    for (const char c : text) {
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    return line;
}

// The offset in µm as the Offset field shows it, from the elements read.
int32_t ShownOffsetOf(const TSSICom::ParameterStruct& p)
{
    return ShownOffset(p.FirmwareVersion.Value, p.Offset.Value, p.Resolution.Value, p.Filter.Value, p.Scale.Value);
}

// "StartPoint = 4660 (4.660 mm)", or the JSON member with the millimetres as "text".
std::string RangePointEntry(const TSSICom::ParameterStruct& p, int index, const std::string& millimetres, bool json)
{
    const std::string name(TSSICom::ElementName(index));
    const TSSICom::DataElement& element = p[index];
    if (json)
        return JsonString(name) + ": {\"value\": " + std::to_string(element.Value)
            + ", \"valid\": " + (element.Valid ? "true" : "false") + ", \"text\": " + JsonString(millimetres) + "}";
    return name + " = " + std::to_string(element.Value) + " (" + millimetres + ")\n";
}

// Reads and prints both points with their millimetres as the range's edits show them;
// a start not below the end is exit 1 with the range message, the points printed.
void PrintRangePoints(Session& session, TSSICom& link)
{
    ReadElements(link, {"StartPoint", "EndPoint", "Offset", "Resolution", "Filter", "Scale"});
    link.ReadProcessOptions();  // not every firmware has them; the linearization rule knows
    const TSSICom::ParameterStruct& p = link.Parameter;
    const std::string offset = std::to_string(ShownOffsetOf(p));
    const bool linearization
        = InternalLinearizationOn(p.ProcessOptions.Valid, p.ProcessOptions.Value, p.FirmwareVersion.Value);
    const auto text = [&](int32_t value, int32_t undefined) {
        return RangePointText(value, undefined, offset, linearization, p.Resolution.Value, kEnglish);
    };
    const std::string start = RangePointEntry(
        p, TSSICom::ElementIndex("StartPoint"), text(p.StartPoint.Value, UndefinedStartPoint), session.Json());
    const std::string end = RangePointEntry(
        p, TSSICom::ElementIndex("EndPoint"), text(p.EndPoint.Value, UndefinedEndPoint), session.Json());
    if (session.Json())
        session.Out() << JsonObject(std::array{start, end}) << '\n';
    else
        session.Out() << start << end;
    if (!RangeIsValid(p.StartPoint.Value, p.EndPoint.Value))
        FailLink(std::string(texts::RangeError.caption.english) + ": " + OneLine(texts::RangeError.text.english));
}

// The Offset register for the offset in µm, as the Offset field's change handler sets it;
// the firmware that keeps the offset in µm holds it as it is.
std::optional<int32_t> OffsetRegisterFor(const TSSICom::ParameterStruct& p, int64_t microns)
{
    if (microns < std::numeric_limits<int32_t>::min() || microns > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    const auto shown = static_cast<int32_t>(microns);
    if (!OffsetFollowsFilter(p.Resolution.Value, p.FirmwareVersion.Value))
        return OffsetRegisterRange.Contains(shown) ? std::optional(shown) : std::nullopt;
    return OffsetRegister(shown, p.Filter.Value, p.Resolution.Value, IsHalfMicronScale(p.Scale.Value));
}

// A stop signal waits until the sensor is out of its test mode again.
OriginReading ReadOriginWithoutInterruption(TSSICom& link)
{
    const StopSignals signals;
    return ReadOriginPosition(link);
}

}  // namespace

// A W-series sensor has no range to teach; a failed teach sends nothing more.
void RunTeach(Session& session, Arguments arguments)
{
    const RangeEnd end = RangeEndOf("teach", arguments);
    TSSICom& link = LinkWithFirmwareVersion(session);
    ReadElements(link, {"Model"});
    if (IsWSeriesModel(link.Parameter.Model.Value))
        FailLink(texts::WSeriesRefusal.text.english);
    if (!WriteRangePoint(link, end, SetStartPointCode, SetEndPointCode))
        FailLink(texts::MagnetError.text.english);
    PrintRangePoints(session, link);
}

void RunClear(Session& session, Arguments arguments)
{
    const RangeEnd end = RangeEndOf("clear", arguments);
    TSSICom& link = LinkWithFirmwareVersion(session);
    if (!WriteRangePoint(link, end, DeleteStartPointCode, DeleteEndPointCode))
        FailLink(texts::RangePointDeleteFailed.text.english);
    PrintRangePoints(session, link);
}

// The position read contains the offset, so the offset minus the position makes it read zero.
// Without a record, with a record that carries no position (no magnet or more than one), with
// the sensor's Mode not brought back, or after a stop signal, no offset is written.
void RunOrigin(Session& session, Arguments)
{
    TSSICom& link = MeasuringLink(session, "origin");
    ReadElements(link, {"Mode", "Resolution", "FrameOptions", "BitWidth", "Scale", "Filter", "Offset"});
    const int32_t shownOffset = ShownOffsetOf(link.Parameter);
    const OriginReading reading = ReadOriginWithoutInterruption(link);
    const std::string modeProblem = reading.modeRestored ? "" : "the sensor's Mode could not be restored";
    const std::string andModeProblem = modeProblem.empty() ? "" : " And " + modeProblem + ".";
    if (!reading.recordReceived)
        FailLink(std::string(texts::OriginNoRecord.text.english) + andModeProblem);
    if (!reading.positionUm)
        FailLink(std::string(texts::MagnetError.text.english) + andModeProblem);
    if (!modeProblem.empty())
        FailLink("origin: " + modeProblem + "; the offset was not written");
    if (StopSignals::Requested())
        FailLink("origin: stopped by a signal after the sensor was brought back; the offset was not written");
    const std::string newOffset = OriginOffsetText(std::to_string(shownOffset), *reading.positionUm);
    const std::optional<int32_t> offset = OffsetRegisterFor(link.Parameter, std::stoll(newOffset));
    if (!offset)
        FailLink("origin: the offset register cannot hold the new offset of " + newOffset
            + " micrometres; nothing was written");
    link.Parameter.Offset.Value = *offset;
    const std::array offsetIndex{TSSICom::ElementIndex("Offset")};
    WriteVerified(link, offsetIndex);
    session.Print(offsetIndex);
}

}  // namespace cli
