#include "linearity_report.h"

#include "linearity_chart_view.h"

namespace {

// The chart is drawn as on a large screen and shown at the width of A4 within its margins.
constexpr QSize DrawnChartSize{1000, 700};
constexpr QSize ShownChartSize{420, 294};

}  // namespace

Report LinearityReport(const LinearityChartContent& chart, const SensorDataTexts& fields, const SensorDataTexts& labels)
{
    Report report{QStringLiteral("Linearity"), {},
        {{QStringLiteral("chart"), LinearityChartSvg(chart, DrawnChartSize, ShownChartSize)}}};
    for (const auto& [name, text] : LinearityReportValues(fields, labels))
        report.values.emplace_back(QString::fromStdString(name), QString::fromStdString(text));
    return report;
}
