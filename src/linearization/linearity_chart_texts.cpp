#include "linearity_chart_texts.h"

#include "catalogue.h"

namespace {

constexpr ControlText kRows[] = {
    {"SensorType", TextProperty::Label, {"Model:", "Modell:"}},
    {"SensorLength", TextProperty::Label, {"Length:", "Länge:"}},
    {"SensorResolution", TextProperty::Label, {"Resolution:", "Auflösung:"}},
    {"SensorGradient", TextProperty::Label, {"Ultrasonic speed:", "Ultraschallgeschw.:"}},
    {"SensorFN", TextProperty::Label, {"Serial Number:", "Seriennummer:"}},
    {"SensorSW", TextProperty::Label, {"Firmware Version:", "Firmware Version:"}},
};

}  // namespace

std::span<const ControlText> LinearityWindowTexts() { return kRows; }

std::string LinearityTitle(uint8_t languageCode) { return Pick(texts::LinearityChartTitle, languageCode).value_or(""); }

std::array<std::string, 6> SensorDataLabels(uint8_t languageCode)
{
    std::array<std::string, 6> labels;
    for (std::size_t field = 0; field < labels.size(); ++field)
        labels[field] = Pick(kRows[field].text, languageCode).value_or(kRows[field].text.english);
    return labels;
}
