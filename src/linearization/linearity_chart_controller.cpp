/*
 * Runs the linearity chart's read from the page's button and opens the chart window when the read
 * ends. The click starts a session operation that reads the factor and the table on the link. Each
 * address is reported as progress, which a watcher passes to the page's gauge. FinishRead gets the
 * future and how the job ended, reports errors, opens the window after a complete read and marks
 * the table cached. The window draws from the link's LinTable, so it relies on that read or on a
 * cached table.
 */
#include "linearity_chart_controller.h"

#include <QFutureWatcher>
#include <QProgressBar>
#include <QPushButton>

#include "dialog_service.h"
#include "linearity_chart_texts.h"
#include "linearity_form.h"
#include "sensor_session.h"
#include "session_dialogs.h"

LinearityChartController::LinearityChartController(
    SensorSession& session, DialogService& dialogs, TLinPage& page, LinearityFrame frame) :
    session_(session), dialogs_(dialogs), page_(page), frame_(std::move(frame))
{
    connect(page_.PrintLinFile, &QPushButton::clicked, this, &LinearityChartController::PrintLinFileClick);
}

// The gauge follows the addresses at most 25 times a second (the future's own pace of
// progress reports); a cancel (the main window closing) stops the read between two
// addresses and shows nothing.
void LinearityChartController::PrintLinFileClick()
{
    // A click while the link is busy is dropped, not queued.
    if (session_.LinkBusy())
        return;
    // The watcher belongs to the controller and is deleted later by the end handler.
    auto* progress = new QFutureWatcher<LinearityData>(this);
    connect(progress, &QFutureWatcherBase::progressValueChanged, page_.CGauge1, &QProgressBar::setValue);
    const QFuture<LinearityData> read = session_.StartOperation<LinearityData>(
        [cached = session_.LinTableCached()](TSSICom& link, QPromise<LinearityData>& promise) {
            // The range 0 to 300 matches address - LinTableFirstEntry, so address 350 sets the
            // gauge to 150.
            promise.setProgressRange(0, LinTableLastEntry - LinTableFirstEntry);
            promise.addResult(ReadLinearityData(
                link, cached, [&promise](int address) { promise.setProgressValue(address - LinTableFirstEntry); },
                [&promise] { return promise.isCanceled(); }));
        },
        [this, progress](const QFuture<LinearityData>& future, const LongJobEnd& end) {
            progress->deleteLater();
            FinishRead(future, end);
        });
    progress->setFuture(read);
}

void LinearityChartController::FinishRead(const QFuture<LinearityData>& read, const LongJobEnd& end)
{
    // Any end but Completed counts as Stopped, so a result is only taken from a finished future; a
    // Failed end is reported separately just below.
    const LinearityData data
        = end.kind == LongJobEnd::Kind::Completed ? read.result() : LinearityData{LinTableOutcome::Stopped, 0};
    if (end.kind == LongJobEnd::Kind::Failed)
        ReportJobFailure(dialogs_, page_.window(), session_.LanguageCode(), texts::LinearityDataNotRead, end);
    if (data.outcome == LinTableOutcome::Failed)
        ShowMessage(dialogs_, page_.window(), session_.LanguageCode(), texts::LinearityDataNotRead, DialogButtons::Ok,
            DialogIcon::Error);
    if (data.outcome == LinTableOutcome::Complete) {
        ShowLinearityWindow(data.factor);
        // The table is marked cached only after a complete read, so the next click reads it
        // without the table's entries.
        session_.SetLinTableCached(true);
    }
    // The gauge returns to 0 after every end, whether it succeeded, failed or stopped.
    page_.CGauge1->setValue(0);
    page_.CGauge1->repaint();
}

void LinearityChartController::ShowLinearityWindow(uint32_t factor)
{
    const uint8_t languageCode = session_.LanguageCode();
    const auto lengthMm = static_cast<uint32_t>(session_.Parameter().Length.Value);
    auto* window = new TLinearityForm(&frame_.owner, dialogs_);
    window->SetTexts(languageCode);
    window->ShowSensorData(SensorDataFieldTexts(frame_.sensorInfo(), lengthMm));
    window->ShowChart({LinearityPoints(session_.Link().LinTable, factor, lengthMm), lengthMm, languageCode});
    window->show();
}
