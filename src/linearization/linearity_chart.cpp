/*
 * Turns the linearization table and its factor into the chart's curves, the report's summary and
 * its named values. LinearityPoints maps each of the 301 entries to a position on the measuring
 * length and a signed deviation, and pairs each with the tolerance lines at +B and -B.
 * LinearitySummaryOf reads those same points back. ReadLinearityData reads the factor before the
 * table. The axis range follows from the tolerance alone.
 */
#include "linearity_chart.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t MinimumTolerance = 40;
constexpr uint32_t LengthPerToleranceMicron = 10;
constexpr double AxisBeyondTolerance = 1.25;
constexpr int TableSteps = 300;
constexpr int FirstAddress = TSSICom::LinTableFirstAddress;
constexpr int LastAddress = FirstAddress + TableSteps;

constexpr std::array<const char*, SensorDataFieldCount> ReportValueNames{
    "Model", "Length", "Resolution", "Gradient", "FactoryNumber", "FirmwareVersion"};

}  // namespace

int32_t LinearityTolerance(uint32_t lengthMm)
{
    // The division truncates: 1000 mm gives 100 µm, and 250 mm gives 25, which is raised to 40.
    return std::max(static_cast<int32_t>(lengthMm / LengthPerToleranceMicron), MinimumTolerance);
}

double LinearityPosition(uint32_t lengthMm, int address)
{
    // The length is made a double before the product, so nothing is truncated: 600 mm at address
    // 350 gives 600 * 150 / 300 = 300.0 mm.
    return static_cast<double>(lengthMm) * (address - FirstAddress) / TableSteps;
}

int32_t PlottedNonLinearity(uint8_t entry, uint32_t factor)
{
    // The factor is cast to signed so that the product keeps the byte's sign: entry 0xFE with
    // factor 5 gives -2 * 5 = -10 µm.
    return static_cast<int8_t>(entry) * static_cast<int32_t>(factor);
}

LinearityCurves LinearityPoints(const LinTableMirror& table, uint32_t factor, uint32_t lengthMm)
{
    const auto tolerance = static_cast<double>(LinearityTolerance(lengthMm));
    LinearityCurves curves;
    for (int address = FirstAddress; address <= LastAddress; ++address) {
        const double x = LinearityPosition(lengthMm, address);
        // The table index runs from 0 at the first address to 300 at the last.
        const uint8_t entry = table[static_cast<std::size_t>(address - FirstAddress)];
        curves.nonLinearity.push_back({x, static_cast<double>(PlottedNonLinearity(entry, factor))});
        curves.upperTolerance.push_back({x, tolerance});
        curves.lowerTolerance.push_back({x, -tolerance});
    }
    return curves;
}

LinearitySummary LinearitySummaryOf(const LinearityCurves& curves, uint32_t lengthMm)
{
    const std::vector<ChartPoint>& points = curves.nonLinearity;
    const int32_t tolerance = LinearityTolerance(lengthMm);
    // max_element keeps the first of equal absolute values; an empty curve yields end, which
    // becomes the point (0, 0) below.
    const auto largest = std::max_element(points.begin(), points.end(),
        [](const ChartPoint& a, const ChartPoint& b) { return std::abs(a.y) < std::abs(b.y); });
    const auto within = std::count_if(
        points.begin(), points.end(), [tolerance](const ChartPoint& point) { return std::abs(point.y) <= tolerance; });
    return {tolerance, largest == points.end() ? ChartPoint{0, 0} : *largest, static_cast<std::size_t>(within),
        points.size()};
}

LinearityData ReadLinearityData(
    TSSICom& link, bool cached, const std::function<void(int address)>& entryRead, const std::function<bool()>& stop)
{
    const std::optional<uint32_t> factor = ReadLinFactor(link);
    // The table is not read without a factor; the factor reported is then 0.
    if (!factor)
        return {LinTableOutcome::Failed, 0};
    return {ReadLinTable(link, cached, entryRead, stop), *factor};
}

AxisRange LinearityAxisRange(int32_t tolerance)
{
    // A tolerance of 40 µm gives the range -50 to 50.
    const double reach = AxisBeyondTolerance * tolerance;
    return {-reach, reach};
}

SensorDataTexts SensorDataFieldTexts(const SensorInfoTexts& info, uint32_t lengthMm)
{
    return {info.type, std::to_string(lengthMm).append(" mm"), std::string(info.resolution).append(" µm"),
        info.ultrasonicSpeed, info.factoryNumber, info.firmwareVersion};
}

std::vector<NamedValue> LinearityReportValues(const SensorDataTexts& fields, const SensorDataTexts& labels)
{
    std::vector<NamedValue> values;
    // The six field texts come first under their names, then the six captions under the name +
    // "Label", as in "Model" and "ModelLabel": twelve values in all.
    for (std::size_t field = 0; field < SensorDataFieldCount; ++field)
        values.push_back({ReportValueNames[field], fields[field]});
    for (std::size_t field = 0; field < SensorDataFieldCount; ++field)
        values.push_back({std::string(ReportValueNames[field]).append("Label"), labels[field]});
    return values;
}
