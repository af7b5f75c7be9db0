#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bilingual_text.h"
#include "dialog_service.h"
#include "editing_pages.h"
#include "sensor_link.h"

class QAction;
class QStatusBar;
class QTimer;
class SensorSession;
class SensorTestRun;
struct TestModeExit;
class TLabeledEdit;

// What the sensor test needs of the frame around it: the supervision's timer, which its
// handlers stop and restart, the menu item that starts the test, the status display, and
// the status line that tells what a long sensor sequence is doing.
struct SensorTestFrame {
    QTimer& timer1;
    QAction& testSensorItem;
    std::function<void()> showNotConnected;  // red LED, status "not connected"
    QStatusBar& statusLine;
};

// The sensor test and the measuring range: the two range points taught into the sensor,
// shown in millimetres on the second measurement page.
class SensorTestController : public QObject {
    Q_OBJECT

public:
    SensorTestController(SensorSession& session, DialogService& dialogs, SensorTestFrame frame,
        TMeasurementPage& measurement, TMeasurement2Page& page, TExpertSettingsPage& expertSettings);
    ~SensorTestController() override;

    // Reads both range points, shows them and checks that the range is not empty.
    bool ShowRangePoints();
    // Shows the range points of the register set.
    void ShowRangePointFields();

    // ---- The sensor test: the window beside the main window while the sensor streams ----
    void TestSensorClick();
    // The test running now; none between tests.
    SensorTestRun* TestRun() const { return testRun_.get(); }

    // A program that ended during the sensor test leaves the sensor streaming: once the port
    // is open, such a sensor is brought back to commands, and a stored Mode that would start
    // the stream again is offered to be restored.
    void BringBackLeftStream();

    // ---- The measuring range and the origin ----
    // Teach the point where the magnet stands; refused for the W series.
    void SetStartPointClick();
    void SetEndPointClick();
    void DelStartPointClick();
    void DelEndPointClick();
    // Makes the magnet's position the new zero through the offset.
    void OriginButtonClick();

private:
    void EndTestRun(const TestModeExit& exit);

    // ---- The measuring range and the origin ----
    using RangePointWrite = bool (TSSICom::*)(const std::string&);
    struct Notice {
        const BilingualMessage* message;
        DialogIcon icon;
    };
    void ConnectRangeButtons();
    void TeachRangePoint(TLabeledEdit* edit, RangePointWrite write, const char* code);
    void DeleteRangePoint(TLabeledEdit* edit, RangePointWrite write, const char* code);
    // Stops Timer1 and empties the point's edit at once.
    void BeginRangeCommand(TLabeledEdit* edit);
    bool WriteRangePoint(RangePointWrite write, const char* code);
    // The sensor steps of the origin and the new offset; what was left undone, said in order.
    std::vector<Notice> SetOrigin();
    std::optional<Notice> TakeOriginOffset(int32_t positionUm);
    void Show(const Notice& notice);

    std::string RangePointText(const TSSICom::DataElement& point, int32_t undefinedValue) const;

    SensorSession& session_;
    DialogService& dialogs_;
    SensorTestFrame frame_;
    TMeasurementPage& measurement_;
    TMeasurement2Page& page_;
    TExpertSettingsPage& expertSettings_;
    std::unique_ptr<SensorTestRun> testRun_;
};
