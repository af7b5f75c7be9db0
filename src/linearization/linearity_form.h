#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "linearity_chart.h"

class TLinearityChart;
class TLabeledEdit;
namespace Ui {
class TLinearityForm;
}

// The linearity window: the chart of the sensor's linearization table over the measuring
// length and the sensor's data below it, shown beside the main window, maximised and white.
// Each chart gets its own window; closing it releases it.
class TLinearityForm : public QWidget {
    Q_OBJECT

public:
    explicit TLinearityForm(QWidget* owner);
    ~TLinearityForm() override;

    Ui::TLinearityForm* Controls() const { return ui.get(); }
    TLinearityChart& Chart() const { return *chart_; }

    // The texts of the language; codes other than 0 and 1 empty the title and keep the
    // design captions.
    void SetTexts(uint8_t languageCode);
    void ShowSensorData(const SensorDataTexts& texts);
    // What the sensor data fields and their labels show now.
    SensorDataTexts FieldTexts() const;
    SensorDataTexts LabelTexts() const;

    void CloseLinClick();

private:
    std::array<TLabeledEdit*, SensorDataFieldCount> Fields() const;

    std::unique_ptr<Ui::TLinearityForm> ui;
    TLinearityChart* chart_;
};
