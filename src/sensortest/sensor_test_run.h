#pragma once

#include <QFile>
#include <QFutureWatcher>
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bilingual_text.h"
#include "stream_display.h"
#include "stream_records.h"
#include "test_mode.h"

class DialogService;
class QAbstractButton;
class SensorSession;
struct LongJobEnd;
class TSensorTestDlg;
class WaitCursor;

// One run of the sensor test, from the window's first showing to its end. The sensor's
// side runs as one long operation on the link thread: the entry into the test mode, the
// stream read in batches until the window ends the test, and the way back to command mode.
// The batches come to the window's thread, where every record is decoded at once (and
// written to the record file while recording); the chart, the value and the statistics are
// drawn from a timer, at most RepaintsPerSecond times a second.
class SensorTestRun : public QObject {
    Q_OBJECT

public:
    static constexpr int RepaintsPerSecond = 30;
    // Called once the sensor has been let go of, with what the way back achieved; the run
    // may be destroyed from within it.
    using Ended = std::function<void(const TestModeExit&)>;

    SensorTestRun(SensorSession& session, DialogService& dialogs, QWidget* owner, Ended ended);
    ~SensorTestRun() override;

    // Sets the window's texts, shows the older firmware's warning, shows the window under
    // the hourglass and starts the operation; the hourglass goes once the sensor streams.
    void Start();

    TSensorTestDlg& Window() const { return *window_; }
    // What the window shows; none until the sensor streams.
    const StreamDisplay* Display() const { return display_ ? &*display_ : nullptr; }
    bool Paused() const { return paused_; }
    bool Recording() const { return recordFile_.isOpen(); }
    // How often the chart has been drawn.
    uint64_t ChartRepaints() const { return chartRepaints_; }

    void PauseClick();
    void RecordClick();
    void SavePictureClick();

private:
    // What the link thread hands over beside the batches.
    struct HandOver;

    void EntryDone();
    void TakeBatches();
    void Repaint();
    void Finish(const LongJobEnd& end);
    void StartRecording();
    void WriteRecords(const std::vector<TimedSample>& samples);
    void StopRecording();
    void ShowWindowText(QAbstractButton* button, const BilingualText& text);
    QString DefaultFileName(const char* extension) const;
    QPixmap StampedPicture() const;

    SensorSession& session_;
    DialogService& dialogs_;
    Ended ended_;
    std::unique_ptr<TSensorTestDlg> window_;
    std::shared_ptr<HandOver> handOver_;
    QFutureWatcher<void> operation_;
    std::optional<StreamDisplay> display_;
    std::unique_ptr<WaitCursor> entering_;
    QTimer repaintTimer_;
    bool changed_ = false;
    bool paused_ = false;
    WindowStatistics shownStatistics_;
    uint64_t chartRepaints_ = 0;
    QFile recordFile_;
    std::optional<double> recordStart_;
    std::vector<TimedSample> taken_;
};
