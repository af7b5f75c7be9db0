#include "test_window_texts.h"

#include <algorithm>
#include <charconv>

namespace {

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
    const char* minimum;
    const char* maximum;
    const char* mean;
    const char* deviation;
};
constexpr StatisticsLabels EnglishLabels{"records/s", "records", "min", "max", "mean", "std. dev."};
constexpr StatisticsLabels GermanLabels{"Datensätze/s", "Datensätze", "Min", "Max", "Mittel", "Std.-Abw."};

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
    return Pick(text, languageCode == 1 ? 1 : 0).value_or(text.english);
}

std::string StatisticsLine(const WindowStatistics& statistics, double recordsPerSecond, uint64_t records,
    uint8_t languageCode, char decimalSeparator)
{
    const StatisticsLabels& labels = languageCode == 1 ? GermanLabels : EnglishLabels;
    std::string line = std::to_string(static_cast<long long>(recordsPerSecond + 0.5)) + " " + labels.perSecond
        + "   " + std::to_string(records) + " " + labels.records;
    if (statistics.samples == 0)
        return line;
    const auto item = [&](const char* label, double value) {
        line += std::string("   ") + label + " " + Micrometres(value, decimalSeparator);
    };
    item(labels.minimum, statistics.minimumUm);
    item(labels.maximum, statistics.maximumUm);
    item(labels.mean, statistics.meanUm);
    item(labels.deviation, statistics.standardDeviationUm);
    return line;
}

std::string TestEndProblems(const TestModeExit& exit, uint8_t languageCode)
{
    std::string problems;
    if (!exit.portRestored)
        problems += WindowText(texts::PortNotRestored, languageCode);
    if (!exit.modeRestored) {
        if (!problems.empty())
            problems += '\n';
        problems += WindowText(texts::ModeNotRestored, languageCode);
    }
    return problems;
}
