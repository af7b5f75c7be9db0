/*
 * Builds the sensor test window's changing texts in English or German: the control rows, the value
 * and temperature fields, the statistics line under the chart, a saved picture's corner stamp and
 * what the test's end left undone. Code 1 selects German throughout; every other code gives
 * English.
 */
#include "test_window_texts.h"

#include <algorithm>
#include <charconv>

namespace {

// Each row names a control, the property its text goes to, and its English and German text; the
// three button rows take their pair from the texts namespace.
constexpr ControlText kWindowRows[] = {
    {"TSensorTestDlg", TextProperty::Caption, {"Sensor Test", "Sensor Test"}},
    {"Value", TextProperty::Label, {"Measured Value:", "Messwert:"}},
    {"Temperature", TextProperty::Label, {"Temperature: ", "Temperatur: "}},
    {"Quit", TextProperty::Caption, {"Quit", "Beenden"}},
    {"PauseButton", TextProperty::Caption, texts::PauseCaption},
    {"RecordButton", TextProperty::Caption, texts::RecordCaption},
    {"SavePictureButton", TextProperty::Caption, texts::SavePictureCaption},
};

struct StatisticsLabels {
    const char* perSecond;
    const char* records;
    const char* damaged;
    const char* minimum;
    const char* maximum;
    const char* mean;
    const char* deviation;
};
constexpr StatisticsLabels EnglishLabels{"records/s", "records", "damaged", "min", "max", "mean", "std. dev."};
constexpr StatisticsLabels GermanLabels{
    "Datensätze/s", "Datensätze", "beschädigt", "Min", "Max", "Mittel", "Std.-Abw."};
constexpr const char* ItemGap = "   ";

std::string Micrometres(double value, char decimalSeparator)
{
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 1);
    std::string micrometres(text, result.ptr);
    std::replace(micrometres.begin(), micrometres.end(), '.', decimalSeparator);
    return micrometres + " µm";
}

}  // namespace

std::span<const ControlText> SensorTestWindowTexts() { return kWindowRows; }

std::string WindowText(const BilingualText& text, uint8_t languageCode)
{
    // Index 1 for code 1, index 0 for every other code; when Pick yields nothing the English text
    // stands in.
    return Pick(text, languageCode == 1 ? 1 : 0).value_or(text.english);
}

std::string ValueText(const StreamSample& sample, bool halfMicron, uint8_t languageCode, char decimalSeparator)
{
    return sample.y ? MillimetreText(*sample.y, halfMicron, decimalSeparator)
                    : WindowText(texts::NoValidMagnet, languageCode);
}

std::string TemperatureText(int32_t celsius) { return std::to_string(celsius) + " °C"; }

std::string StatisticsLine(
    const WindowStatistics& statistics, const StreamCounts& counts, uint8_t languageCode, char decimalSeparator)
{
    const StatisticsLabels& labels = languageCode == 1 ? GermanLabels : EnglishLabels;
    // The stale mark leads the line, set off by the same three-space gap as every other item.
    std::string line = counts.stale ? WindowText(texts::StaleReading, languageCode) + ItemGap : "";
    // Adding 0.5 before the cast rounds a non-negative rate to the nearest whole number: 426.6
    // gives 427.
    line += std::to_string(static_cast<long long>(counts.recordsPerSecond + 0.5)) + " " + labels.perSecond + ItemGap
        + std::to_string(counts.records) + " " + labels.records + ItemGap + std::to_string(counts.damaged) + " "
        + labels.damaged;
    // With no samples the min, max, mean and deviation items are left off, so the line ends after
    // the damaged count.
    if (statistics.samples == 0)
        return line;
    const auto item = [&](const char* label, double value) {
        line += std::string(ItemGap) + label + " " + Micrometres(value, decimalSeparator);
    };
    item(labels.minimum, statistics.minimumUm);
    item(labels.maximum, statistics.maximumUm);
    item(labels.mean, statistics.meanUm);
    item(labels.deviation, statistics.standardDeviationUm);
    return line;
}

std::string PictureStampText(std::string_view factoryNumber, std::string_view localTime)
{
    // Spaces are trimmed from both ends of the factory number: "  12345678 " gives "12345678" and
    // the gap before the time; an empty or all-blank number leaves the time alone.
    const std::size_t first = factoryNumber.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::string(localTime);
    const std::size_t last = factoryNumber.find_last_not_of(' ');
    return std::string(factoryNumber.substr(first, last - first + 1)).append(ItemGap).append(localTime);
}

std::string TestEndProblems(const TestModeExit& exit, uint8_t languageCode)
{
    std::string problems;
    if (!exit.portRestored)
        problems += WindowText(texts::PortNotRestored, languageCode);
    // When both steps failed, the two messages are separated by a newline, the port's first.
    if (!exit.modeRestored) {
        if (!problems.empty())
            problems += '\n';
        problems += WindowText(texts::ModeNotRestored, languageCode);
    }
    return problems;
}
