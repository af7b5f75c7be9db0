#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "linearity_chart.h"

class DialogService;
class TLinearityChart;
class TLabeledEdit;
namespace Ui {
class TLinearityForm;
}

// The linearity window: the chart of the sensor's linearization table over the measuring
// length and the sensor's data below it, shown beside the main window, maximised and white.
// Each chart gets its own window; closing it releases it. Print hides it and shows the
// linearity report in a print preview; the window is released after it.
class TLinearityForm : public QWidget {
    Q_OBJECT

public:
    // The report's preview goes through dialogs, which must outlive the window.
    TLinearityForm(QWidget* owner, DialogService& dialogs);
    ~TLinearityForm() override;

    Ui::TLinearityForm* Controls() const { return ui.get(); }
    TLinearityChart& Chart() const { return *chart_; }

    // The texts of the language; codes other than 0 and 1 empty the title and keep the
    // design captions.
    void SetTexts(uint8_t languageCode);
    void ShowSensorData(const SensorDataTexts& texts);
    // The chart of the moment: it is not refreshed afterwards.
    void ShowChart(const LinearityChartContent& content);
    // What the sensor data fields and their labels show now.
    SensorDataTexts FieldTexts() const;
    SensorDataTexts LabelTexts() const;

    void PrintClick();
    void CloseLinClick();

private:
    std::array<TLabeledEdit*, SensorDataFieldCount> Fields() const;

    std::unique_ptr<Ui::TLinearityForm> ui;
    DialogService& dialogs_;
    LinearityChartContent content_{};
    TLinearityChart* chart_;
};
