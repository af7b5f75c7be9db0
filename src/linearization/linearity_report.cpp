#include "linearity_report.h"

#include "linearity_chart_texts.h"
#include "linearity_chart_view.h"

namespace {

// The chart is drawn as on a screen and shown across the width of the page's text, as high
// as the page leaves room for under the sensor's data and above the summary: its texts
// then print at about 8 pt.
constexpr QSize DrawnChartSize{800, 686};
constexpr QSizeF ShownChartSizeMm{140.0, 120.0};

void AddValues(Report& report, const std::vector<NamedValue>& values)
{
    for (const auto& [name, text] : values)
        report.values.emplace_back(QString::fromStdString(name), QString::fromStdString(text));
}

}  // namespace

Report LinearityReport(const LinearityChartContent& chart, const SensorDataTexts& fields, const SensorDataTexts& labels)
{
    Report report{QStringLiteral("Linearity"), {},
        {{QStringLiteral("chart"), {LinearityChartPicture(chart, DrawnChartSize), ShownChartSizeMm}}}};
    AddValues(report, LinearityReportValues(fields, labels));
    AddValues(report, LinearitySummaryValues(LinearitySummaryOf(chart.curves, chart.lengthMm), chart.languageCode));
    return report;
}
