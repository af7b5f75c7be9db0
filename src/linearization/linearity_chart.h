#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "linearization_table.h"

// The linearity chart: the sensor's linearization table as a non-linearity curve over the
// measuring length, between two tolerance lines at +B and -B.

// B in µm: a tenth of the measuring length in mm, truncated, and never below 40 µm.
int32_t LinearityTolerance(uint32_t lengthMm);
// Where the entry of an address (200 to 500) lies on the measuring length, in mm: the 301
// entries are spread evenly, address 200 at 0 and address 500 at the full length.
double LinearityPosition(uint32_t lengthMm, int address);
// The non-linearity an entry stands for, in µm: the entry as a signed byte times the factor.
int32_t PlottedNonLinearity(uint8_t entry, uint32_t factor);

struct ChartPoint {
    double x;
    double y;
};
struct LinearityCurves {
    std::vector<ChartPoint> nonLinearity;    // Series1
    std::vector<ChartPoint> upperTolerance;  // Series2
    std::vector<ChartPoint> lowerTolerance;  // Series3
};
using LinTableMirror = std::array<uint8_t, TSSICom::LinTableSize>;
// One point per address 200 to 500 on each of the three curves.
LinearityCurves LinearityPoints(const LinTableMirror& table, uint32_t factor, uint32_t lengthMm);

// What the report states under the chart: the tolerance B, the point of the largest
// deviation (the first of equal ones) and how many of the points lie within +-B (on the
// lines counts as within).
struct LinearitySummary {
    int32_t tolerance;
    ChartPoint largestDeviation;
    std::size_t pointsWithin;
    std::size_t points;
};
LinearitySummary LinearitySummaryOf(const LinearityCurves& curves, uint32_t lengthMm);

// What a chart shows: the curves, the measuring length they spread over and the language of
// its texts.
struct LinearityChartContent {
    LinearityCurves curves;
    uint32_t lengthMm;
    uint8_t languageCode;
};

// What the chart needs of the sensor: the factor at address 501, then the table as
// ReadLinTable reads it (nothing of it when cached). A factor that cannot be read ends the
// read (Failed) before the table.
struct LinearityData {
    LinTableOutcome outcome;
    uint32_t factor;
};
LinearityData ReadLinearityData(
    TSSICom& link, bool cached, const std::function<void(int address)>& entryRead, const std::function<bool()>& stop);

// The fixed range of the left axis: a quarter of the tolerance beyond each line.
struct AxisRange {
    double minimum;
    double maximum;
};
AxisRange LinearityAxisRange(int32_t tolerance);

// The six sensor data fields below the chart, in this order.
inline constexpr std::size_t SensorDataFieldCount = 6;
using SensorDataTexts = std::array<std::string, SensorDataFieldCount>;
inline constexpr std::array<const char*, SensorDataFieldCount> SensorDataControls{
    "SensorType", "SensorLength", "SensorResolution", "SensorGradient", "SensorFN", "SensorSW"};
inline constexpr std::size_t FactoryNumberField = 4;  // SensorFN

// What the main window shows of the sensor: its information labels and the Resolution edit.
struct SensorInfoTexts {
    std::string type;             // InfoLabel1
    std::string factoryNumber;    // InfoLabel3
    std::string ultrasonicSpeed;  // InfoLabel4
    std::string firmwareVersion;  // InfoLabel6
    std::string resolution;       // the Resolution edit
};
SensorDataTexts SensorDataFieldTexts(const SensorInfoTexts& info, uint32_t lengthMm);

// The named values the linearity report prints: each field's text under its name, and each
// field label's caption under the name + "Label".
struct NamedValue {
    std::string name;
    std::string text;
};
std::vector<NamedValue> LinearityReportValues(const SensorDataTexts& fields, const SensorDataTexts& labels);
