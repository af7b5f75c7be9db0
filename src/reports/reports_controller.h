#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "editing_controller.h"
#include "report_values.h"

class DialogService;
class QAction;
class QLabel;
class SensorSession;
struct Report;

// What the parameter report reads of the main window: the sensor information labels, the
// parameter pages, the parameter view's SSI period offset and the linearization page's
// factor (none without a linearization memory).
struct ReportWindow {
    QWidget& window;
    const QLabel& sensorType;       // InfoLabel1
    const QLabel& length;           // InfoLabel2
    const QLabel& ultrasonicSpeed;  // InfoLabel4
    const QLabel& firmwareVersion;  // InfoLabel6
    EditingPages pages;
    std::function<int32_t()> syncPeriodOffset;
    std::function<std::optional<int32_t>()> linFactor;
};

// The parameter report, printed or written as PDF from the Print item of the file menu.
class ReportsController : public QObject {
    Q_OBJECT

public:
    ReportsController(SensorSession& session, DialogService& dialogs, QAction& printItem, ReportWindow window);

    // The report of the set with the controls as they are shown now, in the session's language.
    Report ParameterReport() const;
    void PrintClick();

private:
    ShownControls ShownControlsOfWindow() const;

    SensorSession& session_;
    DialogService& dialogs_;
    QAction& printItem_;
    ReportWindow window_;
};
