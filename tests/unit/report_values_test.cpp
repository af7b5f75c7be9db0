/*
 * Tests ParameterReportFor, which turns a parameter set, the control texts and selections, and a
 * ReportState into a layout name and ordered named values. The fixture holds all three inputs.
 * Each test edits them, rebuilds the report through Report() and reads entries by name with
 * Value(). The last test checks the report's file name from SensorFileName.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "report_values.h"
#include "sensor_file_name.h"

namespace {

class ParameterReportTest : public testing::Test {
protected:
    // Every element starts valid, so each "-----" fallback case must clear Valid itself. With
    // 3960105 the report leaves out Chiffre and ChiffreVal.
    ParameterReportTest()
    {
        link_.LoadDemoDefaults();
        for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index)
            p().operator[](index).Valid = 1;
        p().FirmwareVersion.Value = 3960105;
        // Several entries print these texts unchanged, such as Model from sensorType and EndPoint
        // from endPoint.
        shown_ = {.sensorType = "K-Series, H-Model",
            .length = "500 mm",
            .ultrasonicSpeed = "2830 m/s",
            .firmwareVersion = "396-01-05",
            .resolution = "5",
            .offset = "-20",
            .startPoint = "12.5 mm",
            .endPoint = "not defined",
            .ignoreSsiClkNum = "3",
            .blanking = "10"};
        // languageCode 0 selects English. The value-case loop restores exactly this state after
        // each pass.
        state_ = {.modelCode = "KH", .syncPeriodOffset = 33, .languageCode = 0, .programVersion = "SSI-Tesmira 5.3.10"};
    }

    // Writable access to the set that Report() reads.
    TSSICom::ParameterStruct& p() { return link_.Parameter; }
    ParameterReport Report() const { return ParameterReportFor(link_.Parameter, shown_, state_); }
    // Takes the first entry with that name. It returns nullopt when the report leaves the entry
    // out, which some cases expect.
    std::optional<std::string> Value(std::string_view name) const
    {
        const ParameterReport report = Report();
        const auto value = std::ranges::find(report.values, name, &NamedValues::value_type::first);
        return value == report.values.end() ? std::nullopt : std::optional(value->second);
    }

    TSSICom link_;
    ShownControls shown_;
    ReportState state_;
};

// Names only, in report order, so the whole sequence can be compared.
std::vector<std::string> Names(const ParameterReport& report)
{
    std::vector<std::string> names;
    for (const auto& value : report.values)
        names.push_back(value.first);
    return names;
}

// Comparing the full list catches an entry that is added or moved. On 3960610 Chiffre and
// ChiffreVal are included. On 3960105 exactly those two are missing and the rest keep their order.
TEST_F(ParameterReportTest, NamesComeInTheirOrderAndChiffreOnlyOnItsFamily)
{
    p().FirmwareVersion.Value = 3960610;
    const std::vector<std::string> all = {"IntLinearizationText", "SetsLinText", "FactoryNumber", "Model",
        "FirmwareVersion", "Length", "ErrorValue", "IndicationCounter", "SecErrorValue", "PowerfailTime", "Filter",
        "OutputCode", "BitWidth", "Measurement", "MonoflopTime", "JitterWindow", "SSISampleTime", "UARTCounter",
        "Chiffre", "ChiffreVal", "InitDelay", "Blanking", "Resolution", "CycleTime", "SyncTiming", "UltrasonicSpeed",
        "Chargepump", "Offset", "Mode", "Direction", "Scale", "ErrorAndParity", "Temperature", "IntLinearization",
        "Extrapolation", "ExtrapolationReal", "StartPoint", "EndPoint", "Versionsinfo"};
    EXPECT_EQ(Names(Report()), all);
    EXPECT_EQ(Report().layout, "Report_eng");

    p().FirmwareVersion.Value = 3960105;
    std::vector<std::string> withoutChiffre = all;
    std::erase_if(withoutChiffre, [](const std::string& name) { return name.starts_with("Chiffre"); });
    EXPECT_EQ(Names(Report()), withoutChiffre);
}

// setUp edits fresh copies of the fixture's inputs before the entry is read in both languages. A
// nullopt expectation requires the entry to be absent.
struct ValueCase {
    const char* description;
    std::function<void(TSSICom::ParameterStruct&, ShownControls&, ReportState&)> setUp;
    std::string_view name;
    std::optional<std::string_view> english;  // nullopt: not set
    std::optional<std::string_view> german;
};

// CycleTime 1001 gives 250 µs, a quarter rounded down. -4 read unsigned is 4294967292, giving
// 1073741823 µs; ErrorValue and ChiffreVal also print unsigned. Blanking is a quarter of the typed
// text with two decimals (10 gives 2.50, -3 gives -0.75), shown on 3960610 but not 3960609. A
// non-integer Blanking text drops that entry, and an empty one also drops InitDelay.
TEST_F(ParameterReportTest, ValuesFollowTheSetTheControlsAndTheLanguage)
{
    using P = TSSICom::ParameterStruct;
    using S = ShownControls;
    using R = ReportState;
    // For model WBF, Chargepump prints stage chargepumpIndex + 1 with a code. Other models name
    // index 1 "three stages" and print "-----" past three. Invalid elements mostly print "-----",
    // but invalid Mode, PosDifVel and Direction fall back to their first choice whatever the
    // controls hold. Versionsinfo keeps ".3.10" of the program version but prints "5.3" whole. The
    // factory number reply stays unescaped.
    const ValueCase cases[] = {
        {"WBF stage 6", [](P&, S& s, R& r) { r.modelCode = "WBF", s.chargepumpIndex = 5; }, "Chargepump",
            "stage 6 (0xA0)", "Stufe 6 (0xA0)"},
        {"other model, index 1", [](P&, S& s, R&) { s.chargepumpIndex = 1; }, "Chargepump", "three stages",
            "drei Stufen"},
        {"stage beyond the three", [](P&, S& s, R&) { s.chargepumpIndex = 5; }, "Chargepump", "-----", "-----"},
        {"charge pump invalid", [](P& p, S&, R&) { p.Chargepump.Valid = 0; }, "Chargepump", "-----", "-----"},
        // The factor decides, whatever table byte LinValue holds from the last read.
        {"factor 0", [](P& p, S&, R& r) { r.linFactor = 0, p.LinValue.Value = 3; }, "IntLinearizationText",
            "Exclude Reflection:", "erw. Zykluszeit:"},
        {"factor 10", [](P&, S&, R& r) { r.linFactor = 10; }, "IntLinearizationText",
            "Exclude Reflection:", "erw. Zykluszeit:"},
        {"factor 1", [](P& p, S&, R& r) { r.linFactor = 1, p.LinValue.Value = 0; }, "IntLinearizationText",
            "Internal Linearization:", "int. Linearisierung:"},
        {"factor 9", [](P&, S&, R& r) { r.linFactor = 9; }, "IntLinearizationText",
            "Internal Linearization:", "int. Linearisierung:"},
        {"no linearization memory", [](P& p, S&, R& r) { r.linFactor.reset(), p.LinValue.Value = 0; },
            "IntLinearizationText", "Internal Linearization:", "int. Linearisierung:"},
        {"filter 2 averaging slowly", [](P&, S& s, R&) { s.filterIndex = 2, s.slowAvarageFilter = true; }, "Filter",
            "grade 4 (SAVG)", "Grad 4 (SAVG)"},
        {"filter 3 moving average", [](P&, S& s, R&) { s.filterIndex = 3; }, "Filter", "grade 8 (MAVG)",
            "Grad 8 (MAVG)"},
        {"no filter", [](P&, S& s, R&) { s.filterIndex = 0, s.slowAvarageFilter = true; }, "Filter", "no filter",
            "kein Filter"},
        {"no filter item selected", [](P&, S& s, R&) { s.filterIndex = -1; }, "Filter", "-----", "-----"},
        {"MonoflopTime 7", [](P& p, S&, R&) { p.MonoflopTime.Value = 7; }, "MonoflopTime", "3 µs", "3 µs"},
        {"CycleTime 1001", [](P& p, S&, R&) { p.CycleTime.Value = 1001; }, "CycleTime", "250 µs", "250 µs"},
        {"CycleTime unsigned", [](P& p, S&, R&) { p.CycleTime.Value = -4; }, "CycleTime", "1073741823 µs",
            "1073741823 µs"},
        {"SyncTiming with offset", [](P& p, S&, R&) { p.SyncTiming.Value = 400; }, "SyncTiming", "133 µs", "133 µs"},
        {"ErrorValue unsigned", [](P& p, S&, R&) { p.ErrorValue.Value = -1; }, "ErrorValue", "4294967295",
            "4294967295"},
        {"PowerfailTime", [](P& p, S&, R&) { p.PowerfailTime.Value = 12; }, "PowerfailTime", "12 ms", "12 ms"},
        {"PowerfailTime invalid", [](P& p, S&, R&) { p.PowerfailTime.Valid = 0; }, "PowerfailTime", "-----", "-----"},
        {"second error value", [](P&, S& s, R&) { s.errorValue2 = true; }, "SecErrorValue", "yes", "ja"},
        {"second error value invalid", [](P& p, S&, R&) { p.SecErrorValue.Valid = 0; }, "SecErrorValue", "-----",
            "-----"},
        {"SSISampleTime 0", [](P& p, S&, R&) { p.SSISampleTime.Value = 0; }, "SSISampleTime", "-----", "-----"},
        {"SSISampleTime", [](P& p, S&, R&) { p.SSISampleTime.Value = 16; }, "SSISampleTime", "16 µs", "16 µs"},
        {"gray code", [](P& p, S&, R&) { p.OutputCode.Value = 1; }, "OutputCode", "gray", "gray"},
        {"binary code", [](P& p, S&, R&) { p.OutputCode.Value = 0; }, "OutputCode", "binary", "binär"},
        {"synchronous start", [](P& p, S& s, R&) { p.SyncStart.Value = 1, s.modeIndex = 1; }, "Measurement",
            "synchronous start", "synchron Start"},
        {"synchronous", [](P& p, S& s, R&) { p.SyncStart.Value = 0, s.modeIndex = 1; }, "Measurement", "SSI synchron",
            "SSI synchron"},
        {"mode invalid", [](P& p, S& s, R&) { p.Mode.Valid = 0, p.SyncStart.Value = 1, s.modeIndex = 1; },
            "Measurement", "SSI asynchron", "SSI asynchron"},
        {"velocity", [](P&, S& s, R&) { s.posDifVelIndex = 2; }, "Mode", "velocity", "Geschwindigkeit"},
        {"PosDifVel invalid", [](P& p, S& s, R&) { p.PosDifVel.Valid = 0, s.posDifVelIndex = 2; }, "Mode", "position",
            "Position"},
        {"reverse", [](P&, S& s, R&) { s.directionIndex = 1; }, "Direction", "reverse", "inverse"},
        {"Direction invalid", [](P& p, S& s, R&) { p.Direction.Valid = 0, s.directionIndex = 1; }, "Direction",
            "forward", "vorwärts"},
        {"resolution as typed", [](P&, S& s, R&) { s.resolution = "0.5"; }, "Resolution", "0.5 µm", "0.5 µm"},
        {"offset as typed", [](P&, S&, R&) {}, "Offset", "-20 µm", "-20 µm"},
        {"Blanking 10 on 3960610", [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960610; }, "Blanking", "2.50 us",
            "2.50 us"},
        {"Blanking -3 on 3960610", [](P& p, S& s, R&) { p.FirmwareVersion.Value = 3960610, s.blanking = "-3"; },
            "Blanking", "-0.75 us", "-0.75 us"},
        {"InitDelay on 3960610", [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960610; }, "InitDelay", "3", "3"},
        {"Blanking on 3960609", [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960609; }, "Blanking", "-----", "-----"},
        {"InitDelay on 3960609", [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960609; }, "InitDelay", "-----",
            "-----"},
        {"Blanking no integer", [](P& p, S& s, R&) { p.FirmwareVersion.Value = 3960610, s.blanking = "2.5"; },
            "Blanking", std::nullopt, std::nullopt},
        {"InitDelay beside a blanking that is no integer",
            [](P& p, S& s, R&) { p.FirmwareVersion.Value = 3960610, s.blanking = ""; }, "InitDelay", std::nullopt,
            std::nullopt},
        {"Chiffre on 39606", [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960601, p.OperatingTime.Value = -2; },
            "ChiffreVal", "4294967294", "4294967294"},
        {"operating time not read", [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960601, p.OperatingTime.Valid = 0; },
            "ChiffreVal", "-----", "-----"},
        {"family 39602 without process options",
            [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960205, p.ProcessOptions.Valid = 0; }, "Extrapolation", "yes",
            "ja"},
        {"family 39602: IntLinearization",
            [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960205, p.ProcessOptions.Valid = 0; }, "IntLinearization",
            "-----", "-----"},
        {"family 39602: ExtrapolationReal",
            [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960205, p.ProcessOptions.Valid = 0; }, "ExtrapolationReal",
            "-----", "-----"},
        {"family 39604 without process options",
            [](P& p, S&, R&) { p.FirmwareVersion.Value = 3960410, p.ProcessOptions.Valid = 0; }, "IntLinearization",
            "yes", "ja"},
        {"process options checked", [](P&, S& s, R&) { s.extrapolForward = true; }, "ExtrapolationReal", "yes", "ja"},
        {"frame options", [](P&, S& s, R&) { s.temperature = true; }, "Temperature", "yes", "ja"},
        {"frame options invalid", [](P& p, S& s, R&) { p.FrameOptions.Valid = 0, s.siemens = true; }, "ErrorAndParity",
            "-----", "-----"},
        {"range points shown", [](P&, S&, R&) {}, "EndPoint", "not defined", "not defined"},
        {"range points invalid", [](P& p, S&, R&) { p.EndPoint.Valid = 0; }, "StartPoint", "-----", "-----"},
        {"program version", [](P&, S&, R&) {}, "Versionsinfo", ".3.10", ".3.10"},
        {"short program version", [](P&, S&, R& r) { r.programVersion = "5.3"; }, "Versionsinfo", "5.3", "5.3"},
        {"factory number reply", [](P& p, S&, R&) { p.FactoryNumber.Reply = "AB<12>"; }, "FactoryNumber", "AB<12>",
            "AB<12>"},
        {"sensor identity", [](P&, S&, R&) {}, "Model", "K-Series, H-Model", "K-Series, H-Model"},
    };
    // The inputs are saved once so every row and language starts from them. setUp may also change
    // state_, which is reset at the end of each pass.
    const TSSICom::ParameterStruct initial = p();
    const ShownControls initialShown = shown_;
    for (const ValueCase& c : cases) {
        for (const uint8_t language : {uint8_t{0}, uint8_t{1}}) {
            p() = initial;
            shown_ = initialShown;
            c.setUp(p(), shown_, state_);
            // The language is set after setUp, so a row cannot choose it: 0 expects the English
            // text and 1 the German.
            state_.languageCode = language;
            EXPECT_EQ(Value(c.name), language == 0 ? c.english : c.german)
                << c.description << ", language " << +language;
            state_ = {
                .modelCode = "KH", .syncPeriodOffset = 33, .languageCode = 0, .programVersion = "SSI-Tesmira 5.3.10"};
        }
    }
}

// Any other language than German prints the English layout and texts.
TEST_F(ParameterReportTest, LayoutFollowsTheLanguage)
{
    for (const auto& [language, layout, yes] :
        {std::tuple{0, "Report_eng", "yes"}, std::tuple{1, "Report_deu", "ja"}, std::tuple{2, "Report_eng", "yes"}}) {
        // temperature is set in every pass so that Temperature always shows the yes word of that
        // language.
        state_.languageCode = static_cast<uint8_t>(language);
        shown_.temperature = true;
        EXPECT_EQ(Report().layout, layout);
        EXPECT_EQ(Value("Temperature"), yes);
    }
}

}  // namespace

// The PDF's extension comes with its dot, as the save dialog takes it; the name is the same.
TEST(SensorFileName, ExtensionWithOrWithoutItsDot)
{
    // Either spelling gives the factory number, a space, the date and exactly one dot before the
    // extension.
    for (const char* extension : {".pdf", "pdf"})
        EXPECT_EQ(SensorFileName("12345678", "2026-12-13", extension), "12345678 2026-12-13.pdf") << extension;
}
