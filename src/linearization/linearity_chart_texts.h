#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bilingual_text.h"
#include "linearity_chart.h"
#include "linearization_texts.h"

namespace texts {

// The linearity window's chart. The window's design carries the German axis titles and the
// title "Linearity"; other language codes leave the axis titles as designed.
inline constexpr const char* LinearityDesignTitle = "Linearity";
inline constexpr BilingualText LinearityChartTitle{"Linearity chart", "Linearitätsdiagramm"};
inline constexpr BilingualText NonLinearityAxisTitle{"non-linearity [µm]", "Nichtlinearität [µm]"};
inline constexpr BilingualText MeasurementLengthAxisTitle{"measurement length [mm]", "Messlänge [mm]"};

// The summary under the chart in the report.
inline constexpr BilingualText ToleranceLabel{"Tolerance B:", "Toleranz B:"};
inline constexpr BilingualText LargestDeviationLabel{"Largest deviation:", "Größte Abweichung:"};
inline constexpr BilingualText WithinToleranceLabel{"Within ±B:", "Innerhalb ±B:"};
inline constexpr BilingualText DeviationAt{" at ", " bei "};
inline constexpr BilingualText PointsOf{" of ", " von "};
inline constexpr BilingualText Points{" points", " Punkten"};
inline constexpr BilingualText AllWithin{"yes", "ja"};
inline constexpr BilingualText NotAllWithin{"no", "nein"};

// The table read failed: the same message as the export's.
inline constexpr BilingualMessage LinearityDataNotRead = LinExportReadFailed;

}  // namespace texts

// The texts of the linearity window's controls: the labels of its six sensor data fields.
std::span<const ControlText> LinearityWindowTexts();

// The captions of the six field labels by language: the design captions (English) for codes
// other than 0 and 1.
std::array<std::string, 6> SensorDataLabels(uint8_t languageCode);

// The report's named values of the summary under the chart, each with its label (name +
// "Label"): "Tolerance" ("±40 µm"), "LargestDeviation" ("-37 µm at 125.0 mm") and
// "WithinTolerance" ("no, 289 of 301 points"). Codes other than 0 and 1 get English.
std::vector<NamedValue> LinearitySummaryValues(const LinearitySummary& summary, uint8_t languageCode);

// The chart's title by language: empty for codes other than 0 and 1.
std::string LinearityTitle(uint8_t languageCode);
