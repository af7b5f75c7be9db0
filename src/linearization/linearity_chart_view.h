#pragma once

#include <QPicture>
#include <QChart>
#include <QSize>
#include <cstdint>

#include "linearity_chart.h"

class QLineSeries;
class QValueAxis;

// The chart of the linearity window and of its report: the non-linearity curve (Series1,
// navy) between the upper (Series2) and lower (Series3, black) tolerance lines, with a
// left and a bottom axis only and no legend. The window shows it; the report and the
// command line draw it without a window.
class TLinearityChart : public QChart {
    Q_OBJECT

public:
    TLinearityChart();

    QLineSeries& Series1() const { return *series1_; }
    QLineSeries& Series2() const { return *series2_; }
    QLineSeries& Series3() const { return *series3_; }
    QValueAxis& LeftAxis() const { return *leftAxis_; }
    QValueAxis& BottomAxis() const { return *bottomAxis_; }

    // The three curves over the measuring length, the left axis fixed to the tolerance's
    // range, and the texts of the language.
    void Show(const LinearityChartContent& content);
    // The title by language (empty for codes other than 0 and 1) and the axis titles (as
    // designed for those codes).
    void SetTexts(uint8_t languageCode);

private:
    void ShowCurves(const LinearityCurves& curves, uint32_t lengthMm);

    QLineSeries* series1_;
    QLineSeries* series2_;
    QLineSeries* series3_;
    QValueAxis* leftAxis_;
    QValueAxis* bottomAxis_;
};

// The chart drawn without a window at drawnSize, recorded as lines and text: the curves
// are clipped to the plot area as in the window.
QPicture LinearityChartPicture(const LinearityChartContent& content, QSize drawnSize);
