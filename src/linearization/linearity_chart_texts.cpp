/*
 * Supplies the linearity window's texts in English or German: the six field captions, the chart
 * title and the summary values for the report. kRows serves both the control texts and
 * SensorDataLabels, so its order must stay that of the six sensor data fields. The summary values
 * are built from a LinearitySummary and formatted as the report shows them.
 */
#include "linearity_chart_texts.h"

#include <charconv>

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

// English for every code but German's.
std::string In(const BilingualText& text, uint8_t languageCode)
{
    // Unlike Pick, this always gives a text: code 1 gets German and every other code gets English.
    return languageCode == 1 ? text.german : text.english;
}

// A millimetre position with one decimal, with a point in either language as on the chart's axis.
std::string Millimetres(double position)
{
    // to_chars does not depend on the locale, and precision 1 turns 125.04 into "125.0".
    std::array<char, 32> digits{};
    const auto end
        = std::to_chars(digits.data(), digits.data() + digits.size(), position, std::chars_format::fixed, 1).ptr;
    return std::string(digits.data(), end).append(" mm");
}

}  // namespace

std::span<const ControlText> LinearityWindowTexts() { return kRows; }

std::vector<NamedValue> LinearitySummaryValues(const LinearitySummary& summary, uint8_t languageCode)
{
    const ChartPoint largest = summary.largestDeviation;
    // Equal counts mean "yes", including 0 of 0 points.
    const bool allWithin = summary.pointsWithin == summary.points;
    std::string within = In(allWithin ? texts::AllWithin : texts::NotAllWithin, languageCode);
    within.append(", ")
        .append(std::to_string(summary.pointsWithin))
        .append(In(texts::PointsOf, languageCode))
        .append(std::to_string(summary.points))
        .append(In(texts::Points, languageCode));
    return {{"ToleranceLabel", In(texts::ToleranceLabel, languageCode)},
        {"Tolerance", "±" + std::to_string(summary.tolerance) + " µm"},
        {"LargestDeviationLabel", In(texts::LargestDeviationLabel, languageCode)},
        {"LargestDeviation",
            std::to_string(static_cast<int32_t>(largest.y))
                .append(" µm")
                .append(In(texts::DeviationAt, languageCode))
                .append(Millimetres(largest.x))},
        {"WithinToleranceLabel", In(texts::WithinToleranceLabel, languageCode)}, {"WithinTolerance", within}};
}

std::string LinearityTitle(uint8_t languageCode) { return Pick(texts::LinearityChartTitle, languageCode).value_or(""); }

std::array<std::string, 6> SensorDataLabels(uint8_t languageCode)
{
    std::array<std::string, 6> labels;
    for (std::size_t field = 0; field < labels.size(); ++field)
        labels[field] = Pick(kRows[field].text, languageCode).value_or(kRows[field].text.english);
    return labels;
}
