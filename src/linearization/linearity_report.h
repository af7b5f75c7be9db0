#pragma once

#include "linearity_chart.h"
#include "report_engine.h"

// The linearity report: the chart as the picture "chart", the twelve named values of the
// sensor data fields and their labels, and the summary of the curve under the chart.
Report LinearityReport(
    const LinearityChartContent& chart, const SensorDataTexts& fields, const SensorDataTexts& labels);
