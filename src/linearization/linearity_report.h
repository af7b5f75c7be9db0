#pragma once

#include "linearity_chart.h"
#include "report_engine.h"

// The linearity report: the chart as the picture "chart" and the twelve named values of
// the sensor data fields and their labels.
Report LinearityReport(
    const LinearityChartContent& chart, const SensorDataTexts& fields, const SensorDataTexts& labels);
