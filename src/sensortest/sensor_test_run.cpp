#include "sensor_test_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QChartView>
#include <QDateTime>
#include <QChart>
#include <QPainter>
#include <QFileInfo>
#include <QLocale>
#include <mutex>

#include "dialog_service.h"
#include "editing_rules.h"
#include "file_access.h"
#include "labeled_edit.h"
#include "sensor_session.h"
#include "sensor_test_dialog.h"
#include "session_dialogs.h"
#include "session_texts.h"
#include "test_window_texts.h"
#include "ui_sensor_test_dialog.h"

namespace {

// Only the window's thread reads or writes a run's handover after the link thread has
// written it; the lock makes the handover visible to the race-checking build, which does
// not see Qt's own.
template <class Value> void Put(std::mutex& mutex, std::optional<Value>& slot, const Value& value)
{
    const std::lock_guard lock(mutex);
    slot = value;
}
template <class Value> std::optional<Value> Get(std::mutex& mutex, const std::optional<Value>& slot)
{
    const std::lock_guard lock(mutex);
    return slot;
}

char DecimalSeparator() { return QLocale().decimalPoint().at(0).toLatin1(); }

bool HasNews(const StreamBatch& batch) { return !batch.records.empty() || batch.damaged > 0; }

}  // namespace

// The batches wait here for the window's next turn rather than as results of the future,
// which would keep every batch of a run of hours.
struct SensorTestRun::HandOver {
    std::mutex mutex;
    std::optional<TestModeRun> entered;
    std::optional<TestModeExit> exit;
    std::vector<StreamBatch> batches;
};

SensorTestRun::SensorTestRun(SensorSession& session, DialogService& dialogs, QWidget* owner, Ended ended) :
    session_(session),
    dialogs_(dialogs),
    ended_(std::move(ended)),
    window_(std::make_unique<TSensorTestDlg>(owner)),
    handOver_(std::make_shared<HandOver>())
{
    const Ui::TSensorTestDlg& ui = *window_->Controls();
    connect(window_.get(), &TSensorTestDlg::TestEnded, this, [this] { session_.CancelOperation(); });
    connect(ui.PauseButton, &QAbstractButton::clicked, this, &SensorTestRun::PauseClick);
    connect(ui.RecordButton, &QAbstractButton::clicked, this, &SensorTestRun::RecordClick);
    connect(ui.SavePictureButton, &QAbstractButton::clicked, this, &SensorTestRun::SavePictureClick);
    connect(&operation_, &QFutureWatcherBase::progressTextChanged, this, &SensorTestRun::EntryDone);
    repaintTimer_.setInterval(1000 / RepaintsPerSecond);
    connect(&repaintTimer_, &QTimer::timeout, this, &SensorTestRun::Repaint);
}

SensorTestRun::~SensorTestRun() = default;

void SensorTestRun::Start()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    const uint8_t code = session_.LanguageCode();
    window_->SetTexts(code, IsHalfMicronScale(p.Scale.Value));
    if (IsOlderTestFirmware(p.FirmwareVersion.Value))
        ShowMessage(dialogs_, window_.get(), code, texts::OlderFirmwareWarning, DialogButtons::Ok, DialogIcon::Warning);
    window_->show();
    window_->repaint();
    entering_ = std::make_unique<WaitCursor>();

    const QString running = QString::fromStdString(WindowText(texts::SensorTestRunning, code));
    operation_.setFuture(session_.StartOperation<void>(
        [handOver = handOver_, running](TSSICom& link, QPromise<void>& promise) {
            const TestModeRun run = EnterTestMode(link);
            Put(handOver->mutex, handOver->entered, run);
            promise.setProgressValueAndText(1, running);
            ReadStream(
                link, [&] { return promise.isCanceled(); },
                [&](StreamBatch&& batch) {
                    if (!HasNews(batch))
                        return;
                    const std::lock_guard lock(handOver->mutex);
                    handOver->batches.push_back(std::move(batch));
                });
            // Ending the test is a cancel; the way back runs whole all the same.
            link.SetAbandonCheck({});
            Put(handOver->mutex, handOver->exit, LeaveTestMode(link, run));
        },
        [this](const QFuture<void>&, const LongJobEnd& end) { Finish(end); }));
}

// The sensor streams: the hourglass of the entry goes, the chart shows its first point.
void SensorTestRun::EntryDone()
{
    entering_.reset();
    if (display_)
        return;
    const std::optional<TestModeRun> run = Get(handOver_->mutex, handOver_->entered);
    display_.emplace(run->format, run->baudRate);
    changed_ = true;
    Repaint();
    repaintTimer_.start();
}

// Once the test has ended the batches still on their way are not taken.
void SensorTestRun::TakeBatches()
{
    if (!window_->TestRunning())
        return;
    std::vector<StreamBatch> batches;
    {
        const std::lock_guard lock(handOver_->mutex);
        batches.swap(handOver_->batches);
    }
    const auto arrival = StreamDisplay::Clock::now();
    taken_.clear();
    for (const StreamBatch& batch : batches)
        display_->Take(batch, arrival, taken_);
    changed_ = changed_ || !taken_.empty();
    if (Recording())
        WriteRecords(taken_);
}

void SensorTestRun::Repaint()
{
    TakeBatches();
    const StreamDisplay& display = *display_;
    Ui::TSensorTestDlg& ui = *window_->Controls();
    const uint8_t code = session_.LanguageCode();
    if (changed_ && !paused_) {
        window_->ShowChart(display.Window(), display.Axis());
        ++chartRepaints_;
        shownStatistics_ = Statistics(display.Window(), display.Format().halfMicron);
        if (const auto& latest = display.Latest()) {
            ui.Value->setText(
                QString::fromStdString(ValueText(*latest, display.Format().halfMicron, code, DecimalSeparator())));
            if (latest->temperatureC)
                ui.Temperature->setText(QString::fromStdString(TemperatureText(*latest->temperatureC)));
        }
        changed_ = false;
    }
    const auto now = StreamDisplay::Clock::now();
    const StreamCounts counts{
        display.RecordsPerSecond(now), display.RecordsDecoded(), display.Damaged(), display.Stale(now)};
    window_->ShowStale(counts.stale);
    ui.Statistics->setText(QString::fromStdString(StatisticsLine(shownStatistics_, counts, code, DecimalSeparator())));
}

// The chart, the value and the statistics stand still; the records are still counted and
// recorded, and Continue shows the window as it is by then.
void SensorTestRun::PauseClick()
{
    paused_ = !paused_;
    changed_ = true;
    ShowWindowText(window_->Controls()->PauseButton, paused_ ? texts::ContinueCaption : texts::PauseCaption);
}

void SensorTestRun::RecordClick() { Recording() ? StopRecording() : StartRecording(); }

void SensorTestRun::StartRecording()
{
    const uint8_t code = session_.LanguageCode();
    const QString path = dialogs_.SaveFileName(window_.get(), {}, texts::RecordFileFilter, texts::RecordFileExtension,
        DefaultFileName(texts::RecordFileExtension));
    if (path.isEmpty())
        return;
    QString refusal = RefusedTarget(path);
    if (refusal.isEmpty() && QFileInfo::exists(path) && !AskOverwrite(dialogs_, window_.get(), code))
        return;
    recordFile_.setFileName(path);
    if (refusal.isEmpty()
        && (!recordFile_.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || recordFile_.write(RecordFileHeader.data(), static_cast<qint64>(RecordFileHeader.size())) < 0
            || !recordFile_.flush()))
        refusal = recordFile_.errorString();
    if (!refusal.isEmpty()) {
        recordFile_.close();
        ShowMessage(dialogs_, window_.get(), code, texts::RecordNotStarted, DialogButtons::Ok, DialogIcon::Error,
            "\n" + path + "\n" + refusal);
        return;
    }
    recordStart_.reset();
    ShowWindowText(window_->Controls()->RecordButton, texts::StopRecordingCaption);
}

// Written as the records come and flushed with each batch, so that the file holds every
// record up to the last batch whatever becomes of the program.
void SensorTestRun::WriteRecords(const std::vector<TimedSample>& samples)
{
    std::string lines;
    for (const TimedSample& record : samples) {
        if (!recordStart_)
            recordStart_ = record.seconds;
        lines += RecordFileLine(record.seconds - *recordStart_, record.sample, display_->Format().halfMicron);
    }
    if (recordFile_.write(lines.data(), static_cast<qint64>(lines.size())) >= 0 && recordFile_.flush())
        return;
    const QString detail = "\n" + recordFile_.fileName() + "\n" + recordFile_.errorString();
    StopRecording();
    ShowMessage(dialogs_, window_.get(), session_.LanguageCode(), texts::RecordStopped, DialogButtons::Ok,
        DialogIcon::Error, detail);
}

void SensorTestRun::StopRecording()
{
    recordFile_.close();
    ShowWindowText(window_->Controls()->RecordButton, texts::RecordCaption);
}

void SensorTestRun::SavePictureClick()
{
    const uint8_t code = session_.LanguageCode();
    const QString path = dialogs_.SaveFileName(
        window_.get(), {}, texts::PictureFilter, texts::PictureExtension, DefaultFileName(texts::PictureExtension));
    if (path.isEmpty())
        return;
    QString failure = RefusedTarget(path);
    if (failure.isEmpty()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        failure = StampedPicture().save(&buffer, "PNG") ? WriteFileSafely(path, png) : QStringLiteral("PNG");
    }
    ShowMessage(dialogs_, window_.get(), code, failure.isEmpty() ? texts::PictureSaved : texts::PictureNotSaved,
        DialogButtons::Ok, failure.isEmpty() ? DialogIcon::Information : DialogIcon::Error,
        "\n" + (failure.isEmpty() ? path : path + "\n" + failure));
}

// The name offered for a file of this run: the sensor's factory number and today's date.
QString SensorTestRun::DefaultFileName(const char* extension) const
{
    return TodaysSensorFileName(session_.Parameter().FactoryNumber.Reply, extension);
}

// The chart as it is shown, with the sensor's factory number and the time in its top right
// corner, white on the chart's background above the plot, so that a picture says whose and
// when it is.
QPixmap SensorTestRun::StampedPicture() const
{
    QPixmap picture = window_->Controls()->Diagramm->grab();
    const QString stamp = QString::fromStdString(PictureStampText(session_.Parameter().FactoryNumber.Reply,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString()));
    const QRectF plot = window_->Chart().plotArea();
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(plot.left(), 0, plot.width(), plot.top()), Qt::AlignBottom | Qt::AlignRight, stamp);
    return picture;
}

void SensorTestRun::ShowWindowText(QAbstractButton* button, const BilingualText& text)
{
    button->setText(QString::fromStdString(WindowText(text, session_.LanguageCode())));
}

// The operation ends when the window has ended the test, or when its job failed; either way
// the batches still on their way are not taken. The entry stored the working registers: the
// set counts as saved from here, once the link is let go of, so that the Update button the
// operation had disabled takes the state that follows from it.
void SensorTestRun::Finish(const LongJobEnd& end)
{
    repaintTimer_.stop();
    entering_.reset();
    recordFile_.close();
    if (Get(handOver_->mutex, handOver_->entered))
        session_.MarkSaved();
    const TestModeExit exit = Get(handOver_->mutex, handOver_->exit).value_or(TestModeExit{});
    window_->hide();
    if (end.kind == LongJobEnd::Kind::Failed)
        ReportJobFailure(dialogs_, window_->parentWidget(), session_.LanguageCode(), texts::OperationFailed, end);
    const Ended ended = std::move(ended_);
    ended(exit);
}
