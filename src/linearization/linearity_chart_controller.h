#pragma once

#include <QFuture>
#include <QObject>
#include <functional>

#include "lin_page.h"
#include "linearity_chart.h"

class DialogService;
class SensorSession;
struct LongJobEnd;
class QWidget;

// What the linearity chart needs of the frame around the page: the window that owns the
// chart's windows, and the sensor's data as the main window shows it.
struct LinearityFrame {
    QWidget& owner;
    std::function<SensorInfoTexts()> sensorInfo;
};

// The button PrintLinFile: the factor and the table are read as a long operation, with the
// page's gauge following the addresses, and shown as a chart in a window of its own.
class LinearityChartController : public QObject {
    Q_OBJECT

public:
    LinearityChartController(SensorSession& session, DialogService& dialogs, TLinPage& page, LinearityFrame frame);

    // Returns once the read has started; the window opens when it has ended.
    void PrintLinFileClick();

private:
    void FinishRead(const QFuture<LinearityData>& read, const LongJobEnd& end);
    void ShowLinearityWindow(uint32_t factor);

    SensorSession& session_;
    DialogService& dialogs_;
    TLinPage& page_;
    LinearityFrame frame_;
};
