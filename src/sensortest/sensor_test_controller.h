#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "editing_pages.h"
#include "sensor_link.h"

class DialogService;
class QAction;
class QTimer;
class SensorSession;
class SensorTestRun;
struct TestModeExit;

// What the sensor test needs of the frame around it: the supervision's timer, which its
// handlers stop and restart, the menu item that starts the test, and the status display.
struct SensorTestFrame {
    QTimer& timer1;
    QAction& testSensorItem;
    std::function<void()> showNotConnected;  // red LED, status "not connected"
};

// The sensor test and the measuring range: the two range points taught into the sensor,
// shown in millimetres on the second measurement page.
class SensorTestController : public QObject {
    Q_OBJECT

public:
    SensorTestController(SensorSession& session, DialogService& dialogs, SensorTestFrame frame,
        TMeasurementPage& measurement, TMeasurement2Page& page);

    // Reads both range points, shows them and checks that the range is not empty.
    bool ShowRangePoints();
    // Shows the range points of the register set.
    void ShowRangePointFields();

private:
    std::string RangePointText(const TSSICom::DataElement& point, int32_t undefinedValue) const;

    SensorSession& session_;
    DialogService& dialogs_;
    SensorTestFrame frame_;
    TMeasurementPage& measurement_;
    TMeasurement2Page& page_;

    // The sensor test: the window beside the main window while the sensor streams.
public:
    ~SensorTestController() override;
    void TestSensorClick();
    // The test running now; none between tests.
    SensorTestRun* TestRun() const { return testRun_.get(); }

private:
    void EndTestRun(const TestModeExit& exit);
    std::unique_ptr<SensorTestRun> testRun_;
};
