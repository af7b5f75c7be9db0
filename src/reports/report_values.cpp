/*
 * Turns the register set, the main window's shown controls and some program state into the named
 * text values of the parameter report. ParameterReportFor builds a short-lived ReportTexts, whose
 * Form appends the values group by group in a fixed order and picks the German or English layout.
 * Values the sensor did not answer and selections out of range print as a placeholder, and numbers
 * are formatted with integer arithmetic rather than through the locale.
 */
#include "report_values.h"

#include <charconv>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>

#include "page_rules.h"
#include "reports_texts.h"
#include "wire_format.h"

namespace {

constexpr std::string_view kNotAvailable = "-----";
constexpr int32_t kChiffreFamily = 39606;
// Passed to PassesFamily39606Test to decide whether the blanking values are printed.
constexpr int32_t kBlankingThreshold = 3960609;

// Prints the raw 32 bits as unsigned, so a Value of -1 prints as 4294967295.
std::string Unsigned(const TSSICom::DataElement& element)
{
    return std::to_string(static_cast<uint32_t>(element.Value));
}

// Accepts only text that is one whole decimal integer within int32: "12 ", "+12", an empty string
// and too large a number give no value.
std::optional<int32_t> IntegerOf(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A quarter of the value with two decimals, "2.50 us"; exact, and free of the locale's comma.
std::string QuarterMicroseconds(int32_t quarters)
{
    // Hundredths of a microsecond, 25 per quarter, in 64 bits so no int32 input overflows: 10
    // quarters give 250, printed "2.50 us"; -3 give -75, printed "-0.75 us"; 4 give 100, whose
    // cents "0" are padded to "00".
    const int64_t hundredths = int64_t{quarters} * 25;
    const uint64_t magnitude = static_cast<uint64_t>(std::llabs(hundredths));
    const std::string cents = std::to_string(magnitude % 100);
    return std::string(hundredths < 0 ? "-" : "")
        .append(std::to_string(magnitude / 100))
        .append(".")
        .append(cents.size() == 1 ? "0" : "")
        .append(cents)
        .append(" us");
}

// Holds references to its three inputs, so it must not outlive them; ParameterReportFor uses it
// only as a temporary. Language code 1 selects German, any other English.
class ReportTexts {
public:
    ReportTexts(const TSSICom::ParameterStruct& p, const ShownControls& shown, const ReportState& state) :
        p_(p), shown_(shown), state_(state), german_(state.languageCode == 1)
    {
    }

    ParameterReport Form()
    {
        // Setting a value cannot fail here: a layout without the first two names leaves them
        // unused, as it does every other name.
        Set("IntLinearizationText", LinearizationCaption());
        Set("SetsLinText", "DynText");
        SetIdentity();
        SetErrorIndication();
        SetSsiSettings();
        SetNewerFirmware();
        SetMeasurement();
        return {german_ ? "Report_deu" : "Report_eng", std::move(values_)};
    }

private:
    // Appends without checking for an earlier value of the same name, so the order of the calls is
    // the order of the values.
    void Set(std::string_view name, std::string text) { values_.emplace_back(name, std::move(text)); }
    void Set(std::string_view name, const BilingualText& text) { Set(name, Text(text)); }
    std::string Text(const BilingualText& text) const { return german_ ? text.german : text.english; }
    std::string YesNo(bool yes) const { return Text(yes ? texts::report::Yes : texts::report::No); }
    // A group with no item selected, or one beyond the texts, prints the placeholder.
    std::string Item(std::span<const BilingualText> items, int index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= items.size())
            return std::string(kNotAvailable);
        return Text(items[static_cast<size_t>(index)]);
    }
    std::string IfValid(const TSSICom::DataElement& element, std::string text) const
    {
        return element.Valid ? std::move(text) : std::string(kNotAvailable);
    }
    int32_t Family() const { return FirmwareFamily(p_.FirmwareVersion.Value); }

    // The caption the option has on its page: by the factor, and as designed on a sensor
    // without a linearization memory.
    const BilingualText& LinearizationCaption() const
    {
        return !state_.linFactor || MeansInternalLinearization(*state_.linFactor)
            ? texts::report::LinearizationCaption
            : texts::report::ExcludeReflectionCaption;
    }

    void SetIdentity()
    {
        Set("FactoryNumber", p_.FactoryNumber.Reply);
        Set("Model", shown_.sensorType);
        Set("FirmwareVersion", shown_.firmwareVersion);
        Set("Length", shown_.length);
    }

    void SetErrorIndication()
    {
        Set("ErrorValue", Unsigned(p_.ErrorValue));
        Set("IndicationCounter", Unsigned(p_.IndicationCounter));
        Set("SecErrorValue", IfValid(p_.SecErrorValue, YesNo(shown_.errorValue2)));
        Set("PowerfailTime", IfValid(p_.PowerfailTime, std::to_string(p_.PowerfailTime.Value).append(" ms")));
    }

    std::string FilterText() const
    {
        std::string text = Item(texts::report::Filter, shown_.filterIndex);
        // Only an item in range past the first gets the averaging suffix; item 0 and the
        // placeholder print without it.
        if (shown_.filterIndex > 0 && static_cast<size_t>(shown_.filterIndex) < std::size(texts::report::Filter))
            text.append(shown_.slowAvarageFilter ? " (SAVG)" : " (MAVG)");
        return text;
    }

    // An unanswered Mode prints the first start text and a nonzero SyncStart the third; otherwise
    // the selection chooses between the first two, and index 2 or more prints the placeholder.
    std::string MeasurementText() const
    {
        if (!p_.Mode.Valid)
            return Text(texts::report::Start[0]);
        if (p_.SyncStart.Value != 0)
            return Text(texts::report::Start[2]);
        return Item(std::span(texts::report::Start).first(2), shown_.modeIndex);
    }

    void SetSsiSettings()
    {
        Set("Filter", IfValid(p_.Filter, FilterText()));
        Set("OutputCode", Item(texts::report::OutputCode, p_.OutputCode.Value));
        Set("BitWidth", Unsigned(p_.BitWidth));
        Set("Measurement", MeasurementText());
        // The register value is halved by integer division, so 7 prints as "3 µs".
        Set("MonoflopTime",
            IfValid(p_.MonoflopTime, std::to_string(static_cast<uint32_t>(p_.MonoflopTime.Value) / 2).append(" µs")));
        Set("JitterWindow", IfValid(p_.JitterWindow, std::to_string(p_.JitterWindow.Value).append(" µs")));
        // A sample time of 0 prints the placeholder rather than "0 µs".
        Set("SSISampleTime",
            p_.SSISampleTime.Value != 0 ? std::to_string(p_.SSISampleTime.Value).append(" µs")
                                        : std::string(kNotAvailable));
        Set("UARTCounter", Unsigned(p_.UARTCounter));
    }

    // "Chiffre" exists on one family only; elsewhere the two names stay unset. An operating
    // time the sensor did not answer prints as not available, never as 0. A blanking text
    // that is no integer leaves both "InitDelay" and "Blanking" unset.
    void SetNewerFirmware()
    {
        if (Family() == kChiffreFamily) {
            Set("Chiffre", "Chiffre:");
            Set("ChiffreVal", IfValid(p_.OperatingTime, Unsigned(p_.OperatingTime)));
        }
        if (!PassesFamily39606Test(p_.FirmwareVersion.Value, kBlankingThreshold)) {
            Set("InitDelay", std::string(kNotAvailable));
            Set("Blanking", std::string(kNotAvailable));
        } else if (const std::optional<int32_t> blanking = IntegerOf(shown_.blanking)) {
            Set("InitDelay", shown_.ignoreSsiClkNum);
            Set("Blanking", QuarterMicroseconds(*blanking));
        }
    }

    // With a readable ProcessOptions register the shown checkbox decides; without it the given
    // family prints Yes and any other family the placeholder, as 39604 does for IntLinearization.
    std::string LinearizationOption(bool checked, int32_t family) const
    {
        if (p_.ProcessOptions.Valid)
            return YesNo(checked);
        return Family() == family ? Text(texts::report::Yes) : std::string(kNotAvailable);
    }

    void SetMeasurement()
    {
        Set("Resolution", std::string(shown_.resolution).append(" µm"));
        // Shifting right by 2 divides the unsigned value by 4 and drops the rest: 1003 prints "250
        // µs".
        Set("CycleTime", std::to_string(static_cast<uint32_t>(p_.CycleTime.Value) >> 2).append(" µs"));
        // The offset is added in 64 bits after the shift, so register and offset cannot overflow;
        // a negative offset can make the printed time negative.
        const int64_t syncTiming = int64_t{static_cast<uint32_t>(p_.SyncTiming.Value) >> 2} + state_.syncPeriodOffset;
        Set("SyncTiming", std::to_string(syncTiming).append(" µs"));
        Set("UltrasonicSpeed", shown_.ultrasonicSpeed);
        // Model code "WBF" takes its own chargepump texts; any other code the general ones.
        const std::span<const BilingualText> chargepump = state_.modelCode == "WBF"
            ? std::span<const BilingualText>(texts::report::ChargepumpWbf)
            : std::span<const BilingualText>(texts::report::Chargepump);
        Set("Chargepump", IfValid(p_.Chargepump, Item(chargepump, shown_.chargepumpIndex)));
        Set("Offset", std::string(shown_.offset).append(" µm"));
        // An unanswered PosDifVel, like an unanswered Direction below, prints the first item
        // instead of the selection.
        Set("Mode",
            p_.PosDifVel.Valid ? Item(texts::report::Measuring, shown_.posDifVelIndex)
                               : Text(texts::report::Measuring[0]));
        Set("Direction",
            p_.Direction.Valid ? Item(texts::report::Direction, shown_.directionIndex)
                               : Text(texts::report::Direction[0]));
        Set("Scale", Unsigned(p_.Scale));
        Set("ErrorAndParity", IfValid(p_.FrameOptions, YesNo(shown_.siemens)));
        Set("Temperature", IfValid(p_.FrameOptions, YesNo(shown_.temperature)));
        Set("IntLinearization", LinearizationOption(shown_.linearisierung, 39604));
        Set("Extrapolation", LinearizationOption(shown_.extrapolation, 39602));
        Set("ExtrapolationReal", IfValid(p_.ProcessOptions, YesNo(shown_.extrapolForward)));
        Set("StartPoint", IfValid(p_.EndPoint, shown_.startPoint));
        Set("EndPoint", IfValid(p_.EndPoint, shown_.endPoint));
        const std::string_view version = state_.programVersion;
        // Keeps the last five characters: "1.2.345" prints "2.345", and a version of five or fewer
        // characters prints whole.
        Set("Versionsinfo", std::string(version.substr(version.size() > 5 ? version.size() - 5 : 0)));
    }

    const TSSICom::ParameterStruct& p_;
    const ShownControls& shown_;
    const ReportState& state_;
    const bool german_;
    NamedValues values_;
};

}  // namespace

ParameterReport ParameterReportFor(
    const TSSICom::ParameterStruct& p, const ShownControls& shown, const ReportState& state)
{
    return ReportTexts(p, shown, state).Form();
}
