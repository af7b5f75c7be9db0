#include "linearity_report.h"

#include "linearity_chart_view.h"

namespace {

// The chart's size on the page, in the report's pixels: the width of A4 within its margins.
constexpr QSize ReportChartSize{680, 480};

}  // namespace

Report LinearityReport(const LinearityChartContent& chart, const SensorDataTexts& fields, const SensorDataTexts& labels)
{
    Report report{
        QStringLiteral("Linearity"), {}, {{QStringLiteral("chart"), LinearityChartSvg(chart, ReportChartSize)}}};
    for (const auto& [name, text] : LinearityReportValues(fields, labels))
        report.values.emplace_back(QString::fromStdString(name), QString::fromStdString(text));
    return report;
}
